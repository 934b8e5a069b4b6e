#pragma once
// The game's state in the words a web page shows it in (the "data-status" attribute of its root), for tests
// and for the player's own tools:
//   "start"    a level's start screen shows
//   "playing"  the player has started the level
//   "win"      the level's battle is won; "lose" lost
//   "saved"    on the start screen, with all the game has written (level, money, settings) in the browser's
//              storage, so that a reload opens this level
// The page itself says "loading" until the first level shows. Each change goes to the sink as it happens.

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace haul::app {

class PageStatus {
public:
    using Sink = std::function<void(std::string_view status)>;

    // Watches the engine's scenes and every scene's signal bus (through a tap of the engine's).
    PageStatus(engine::Engine& engine, Sink sink);
    ~PageStatus();
    PageStatus(const PageStatus&) = delete;
    PageStatus& operator=(const PageStatus&) = delete;

    // Everything written so far is stored. Shown on the start screen; while playing or on a result the game's
    // own state matters more.
    void Saved() {
        if (_status == "start") Set("saved");
    }
    const std::string& Current() const { return _status; }

private:
    void Set(std::string_view status);

    engine::Engine& _engine;
    Sink _sink;
    std::string _status;
    int _sceneHook = 0;
    int _tap = 0;
};

}  // namespace haul::app

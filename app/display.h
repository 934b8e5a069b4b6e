#pragma once
// The window (or offscreen context) a run draws into; a window also plays the game's sounds.

#include <memory>
#include <string>

#include "app/cli.h"
#include "platform/engine/engine.h"

namespace haul::app {

class Display {
public:
    virtual ~Display() = default;
    // Handles window events; false once the window was closed.
    virtual bool PumpEvents() = 0;
    virtual engine::IInputSource* Input() = 0;
    virtual bool SaveScreenshot(const std::string& file, std::string& error) = 0;
    // Called before frame `frame` (1-based) runs.
    virtual void BeforeFrame(uint64_t frame) { (void)frame; }
    // Real time since the previous frame, after honouring the engine's target frame rate.
    virtual double FrameTime() = 0;
};

// nullptr (and `problem` set) when no window or offscreen context can be made.
std::unique_ptr<Display> MakeDisplay(engine::Engine& engine, const Options& options, std::string& problem);

}  // namespace haul::app

#pragma once
// An OpenGL 3.3 core context without any window or display: EGL on Mesa's surfaceless platform. The renderer
// draws into its own framebuffers, so the context needs no surface of its own.

#include <memory>
#include <string>

namespace haul::render {

class OffscreenContext {
public:
    // Throws std::runtime_error saying what is missing when no context can be made.
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent();
    // Whether this machine can make one (tries and releases a context).
    static bool Available(std::string* reason = nullptr);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace haul::render

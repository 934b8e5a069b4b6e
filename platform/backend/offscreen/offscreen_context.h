#pragma once
// An OpenGL 3.3 core context (or an OpenGL ES 3.0 one, what browsers give) without any window or display: EGL
// on Mesa's surfaceless platform. The renderer draws into its own framebuffers, so the context needs no
// surface of its own.

#include <memory>
#include <string>

namespace haul::backend {

class OffscreenContext {
public:
    enum class Api { Gl33, Es30 };

    // Throws std::runtime_error saying what is missing when no context can be made.
    explicit OffscreenContext(Api api = Api::Gl33);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent();
    // Whether this machine can make one (tries and releases a context).
    static bool Available(std::string* reason = nullptr, Api api = Api::Gl33);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace haul::backend

#include "platform/backend/offscreen/offscreen_context.h"

#include <epoxy/egl.h>

#include <stdexcept>

namespace haul::backend {

struct OffscreenContext::State {
    EGLenum api = EGL_OPENGL_API;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

EGLDisplay OpenDisplay() {
    // The surfaceless platform needs no X server or GPU device; fall back to the default display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) {
            EGLint major = 0, minor = 0;
            if (eglInitialize(d, &major, &minor)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY) return d;
    EGLint major = 0, minor = 0;
    return eglInitialize(d, &major, &minor) ? d : EGL_NO_DISPLAY;
}

}  // namespace

OffscreenContext::OffscreenContext(Api api) : _state(std::make_unique<State>()) {
    const bool es = api == Api::Es30;
    _state->api = es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
    _state->display = OpenDisplay();
    if (_state->display == EGL_NO_DISPLAY) throw std::runtime_error("no EGL display (install libegl-mesa0)");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const char* const name = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    if (!eglChooseConfig(_state->display, configAttributes, &config, 1, &count) || count < 1) {
        throw std::runtime_error(std::string("no EGL configuration for an ") + name + " context");
    }
    if (!eglBindAPI(_state->api)) {
        throw std::runtime_error(std::string("EGL cannot bind the API of ") + name);
    }
    const EGLint glAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    _state->context =
        eglCreateContext(_state->display, config, EGL_NO_CONTEXT, es ? esAttributes : glAttributes);
    if (_state->context == EGL_NO_CONTEXT) {
        throw std::runtime_error(std::string("EGL cannot create an ") + name + " context");
    }
    MakeCurrent();
}

OffscreenContext::~OffscreenContext() {
    if (!_state) return;
    if (_state->display != EGL_NO_DISPLAY) {
        eglBindAPI(_state->api);
        eglMakeCurrent(_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_state->context != EGL_NO_CONTEXT) eglDestroyContext(_state->display, _state->context);
        // The display stays initialised: EGL displays are shared per process and another context may use it.
    }
}

void OffscreenContext::MakeCurrent() {
    // The API is the thread's: another context may have bound the other one since.
    eglBindAPI(_state->api);
    if (!eglMakeCurrent(_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _state->context))
        throw std::runtime_error("EGL cannot make the offscreen context current");
}

bool OffscreenContext::Available(std::string* reason, Api api) {
    try {
        OffscreenContext probe(api);
        return true;
    } catch (const std::exception& e) {
        if (reason) *reason = e.what();
        return false;
    }
}

}  // namespace haul::backend

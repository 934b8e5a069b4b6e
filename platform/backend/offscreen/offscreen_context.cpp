/*
 * Creates a GL context through EGL with no surface bound to it. The EGL functions are loaded at
 * run time into one table that the contexts of the process share. The constructor opens a display,
 * chooses a configuration, binds the API, creates the context and makes it current, and throws at
 * the step that fails. MakeCurrent also gives the renderer its lookup of GL functions, which goes
 * through the same table.
 */
#include "platform/backend/offscreen/offscreen_context.h"

// The EGL headers without the X11 ones: the surfaceless platform needs no display.
#define EGL_NO_X11 1
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <stdexcept>

#include "platform/backend/system_library.h"
#include "platform/render/gl_loader.h"

// Every EGL function the offscreen context calls (from libEGL, opened with the first context).
// clang-format off
#define HAUL_EGL_FUNCTIONS(X)                                                                                \
    X(eglBindAPI) X(eglChooseConfig) X(eglCreateContext) X(eglDestroyContext) X(eglGetDisplay)               \
    X(eglGetProcAddress) X(eglInitialize) X(eglMakeCurrent)
// clang-format on

namespace haul::backend {
namespace {

// Has its members from the list in HAUL_EGL_FUNCTIONS, which LoadEgl expands again to fill them,
// so a newly needed EGL function is added to that list.
struct EglLibrary {
    HAUL_EGL_FUNCTIONS(HAUL_LIBRARY_SLOT)
};

// The system's libEGL, opened once; nullptr, and `problem` set, when it cannot be.
const EglLibrary* LoadEgl(std::string& problem) {
    static EglLibrary table;
    static std::string failure;
    // A static's initialiser runs once, even when threads arrive together, so a failed opening is
    // not tried again. The reason stays in failure, and later callers get it too.
    static const bool opened = OpenLibrary("libEGL.so.1", table, failure, [](EglLibrary& table, auto&& find) {
        HAUL_EGL_FUNCTIONS(HAUL_LIBRARY_FIND)
    });
    if (!opened) problem = "no EGL (install libegl1): " + failure;
    return opened ? &table : nullptr;
}

// EGL's lookup of GL functions, for the renderer's entry points (EGL is open once a context exists).
void* EglGlFunction(const char* name) {
    std::string problem;
    return reinterpret_cast<void*>(LoadEgl(problem)->eglGetProcAddress(name));
}

// Turns a failed load into an exception. The reference may outlive a context, because the table
// behind it is static.
const EglLibrary& OpenEgl() {
    std::string problem;
    const EglLibrary* egl = LoadEgl(problem);
    if (!egl) throw std::runtime_error(problem);
    return *egl;
}

EGLDisplay OpenDisplay(const EglLibrary& egl) {
    // The surfaceless platform needs no X server or GPU device; fall back to the default display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl.eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // A missing entry point, no surfaceless display or a failed initialisation is not an error
    // yet: each falls through to the default display below.
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) {
            EGLint major = 0, minor = 0;
            if (egl.eglInitialize(d, &major, &minor)) return d;
        }
    }
    EGLDisplay d = egl.eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // Both ways to fail return EGL_NO_DISPLAY, so the caller needs one test, and a display that
    // does come back is already initialised.
    if (d == EGL_NO_DISPLAY) return d;
    EGLint major = 0, minor = 0;
    return egl.eglInitialize(d, &major, &minor) ? d : EGL_NO_DISPLAY;
}

}  // namespace

// The EGL_NO_ values stand for what has not been obtained yet; the destructor tests them before it
// releases anything.
struct OffscreenContext::State {
    const EglLibrary& egl;
    EGLenum api = EGL_OPENGL_API;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

// The library is opened while the state is being built, so a machine without EGL throws before any
// display is touched.
OffscreenContext::OffscreenContext(Api api) : _state(std::make_unique<State>(State{.egl = OpenEgl()})) {
    const EglLibrary& egl = _state->egl;
    const bool es = api == Api::Es30;
    _state->api = es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
    _state->display = OpenDisplay(egl);
    if (_state->display == EGL_NO_DISPLAY) throw std::runtime_error("no EGL display (install libegl-mesa0)");
    // Attribute and value pairs, ended by EGL_NONE. The colour and depth sizes are minimums to
    // EGL, not exact matches.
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
    // The call can succeed with no matching configuration, so the count is tested as well.
    if (!egl.eglChooseConfig(_state->display, configAttributes, &config, 1, &count) || count < 1) {
        throw std::runtime_error(std::string("no EGL configuration for an ") + name + " context");
    }
    // Must come before eglCreateContext, which makes a context for whichever API the thread has
    // bound.
    if (!egl.eglBindAPI(_state->api)) {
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
        egl.eglCreateContext(_state->display, config, EGL_NO_CONTEXT, es ? esAttributes : glAttributes);
    if (_state->context == EGL_NO_CONTEXT) {
        throw std::runtime_error(std::string("EGL cannot create an ") + name + " context");
    }
    // The destructor does not run for an object whose constructor throws, so the context is
    // destroyed here before the exception goes on.
    try {
        MakeCurrent();
    } catch (...) {
        egl.eglDestroyContext(_state->display, _state->context);
        throw;
    }
}

OffscreenContext::~OffscreenContext() {
    if (!_state) return;
    const EglLibrary& egl = _state->egl;
    if (_state->display != EGL_NO_DISPLAY) {
        egl.eglBindAPI(_state->api);
        // Released before it is destroyed: EGL only marks a context for deletion while it is still
        // current.
        egl.eglMakeCurrent(_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_state->context != EGL_NO_CONTEXT) egl.eglDestroyContext(_state->display, _state->context);
        // The display stays initialised: EGL displays are shared per process and another context may use it.
    }
}

void OffscreenContext::MakeCurrent() {
    const EglLibrary& egl = _state->egl;
    // The API is the thread's: another context may have bound the other one since.
    egl.eglBindAPI(_state->api);
    if (!egl.eglMakeCurrent(_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _state->context))
        throw std::runtime_error("EGL cannot make the offscreen context current");
    // Handed over only once the context is current; a refusal by the renderer becomes an
    // exception, as the EGL failures do.
    if (std::string problem; !render::UseGlLookup(&EglGlFunction, problem)) throw std::runtime_error(problem);
}

bool OffscreenContext::Available(std::string* reason, Api api) {
    try {
        // Runs the whole constructor, so success covers the library, the display, the
        // configuration and the renderer's lookup. The probe's destructor leaves the thread with
        // no current context for that API, so a caller that already has a context calls
        // MakeCurrent on it again afterwards.
        OffscreenContext probe(api);
        return true;
    } catch (const std::exception& e) {
        if (reason) *reason = e.what();
        return false;
    }
}

}  // namespace haul::backend

#include "platform/render/gl.h"

#include <cstdio>
#include <cstring>

namespace haul::render {

#ifdef __EMSCRIPTEN__
bool UseGlLookup(GlProcLookup, std::string&) {
    return true;  // the page's own functions
}
bool GlIsEs() {
    return true;
}
bool GlHasNeededVersion() {
    return true;  // the canvas gives a WebGL 2 context or none
}
#else

#define HAUL_GL_DEFINE(name) decltype(&::name) name = nullptr;
HAUL_GL_FUNCTIONS(HAUL_GL_DEFINE)
#undef HAUL_GL_DEFINE

bool UseGlLookup(GlProcLookup lookup, std::string& problem) {
    // The entry points are the process's, as the driver's library is; GL is used from one thread.
    static GlProcLookup current = nullptr;
    if (lookup == current) return true;
    current = nullptr;
    const char* missing = nullptr;
#define HAUL_GL_LOOK_UP(name)                               \
    name = reinterpret_cast<decltype(name)>(lookup(#name)); \
    if (!name && !missing) missing = #name;
    HAUL_GL_FUNCTIONS(HAUL_GL_LOOK_UP)
#undef HAUL_GL_LOOK_UP
    if (missing) {
        problem = std::string("the GL driver has no ") + missing;
        return false;
    }
    current = lookup;
    return true;
}

namespace {

// The current context's version as 10 * major + minor (33 for 3.3), and whether it is OpenGL ES, from its
// version text: "OpenGL ES 3.0 Mesa ..." or "4.5 (Core Profile) Mesa ...".
struct GlVersion {
    int number = 0;
    bool es = false;
};

GlVersion CurrentVersion() {
    GlVersion version;
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!text) return version;
    static constexpr char kEs[] = "OpenGL ES ";
    version.es = std::strncmp(text, kEs, sizeof kEs - 1) == 0;
    if (version.es) text += sizeof kEs - 1;
    int major = 0, minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) == 2) version.number = major * 10 + minor;
    return version;
}

}  // namespace

bool GlIsEs() {
    return CurrentVersion().es;
}
bool GlHasNeededVersion() {
    const GlVersion version = CurrentVersion();
    return version.number >= (version.es ? 30 : 33);
}
#endif

}  // namespace haul::render

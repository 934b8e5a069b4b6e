#include "platform/render/gl.h"

namespace haul::render {

#ifdef __EMSCRIPTEN__
bool GlIsEs() {
    return true;
}
bool GlHasNeededVersion() {
    return true;  // the canvas gives a WebGL 2 context or none
}
#else
bool GlIsEs() {
    return !epoxy_is_desktop_gl();
}
bool GlHasNeededVersion() {
    return epoxy_gl_version() >= (GlIsEs() ? 30 : 33);
}
#endif

}  // namespace haul::render

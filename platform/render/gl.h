#pragma once
// The GL the renderer is written against: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 in
// a browser (WebGL 2). The renderer keeps to what both have; where they differ (the shading language's first
// lines), the context in use decides.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace haul::render {

// True on an OpenGL ES context (every browser context, or an ES context asked for on the desktop).
bool GlIsEs();
// The current context is OpenGL 3.3 or newer, or OpenGL ES 3.0 or newer.
bool GlHasNeededVersion();

}  // namespace haul::render

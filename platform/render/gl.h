#pragma once
// The GL loader, for the renderer's own sources: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0
// in a browser (WebGL 2). The renderer keeps to what both have; where they differ (the shading language's
// first lines), the context in use decides. Public headers name GL objects with the fixed-width types below,
// so that their users never compile the loader's header.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <type_traits>

static_assert(std::is_same_v<GLuint, uint32_t> && std::is_same_v<GLint, int32_t> &&
                  std::is_same_v<GLsizei, int32_t>,
              "the render headers name GL objects as uint32_t and GL sizes as int32_t");

namespace haul::render {

// True on an OpenGL ES context (every browser context, or an ES context asked for on the desktop).
bool GlIsEs();
// The current context is OpenGL 3.3 or newer, or OpenGL ES 3.0 or newer.
bool GlHasNeededVersion();

}  // namespace haul::render

#pragma once
// The GL loader, for the renderer's own sources. Public headers name GL objects with the fixed-width types
// below, so that their users never compile the loader's header.

#include <epoxy/gl.h>

#include <cstdint>
#include <type_traits>

static_assert(std::is_same_v<GLuint, uint32_t> && std::is_same_v<GLint, int32_t> &&
                  std::is_same_v<GLsizei, int32_t>,
              "the render headers name GL objects as uint32_t and GL sizes as int32_t");

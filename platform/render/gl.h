#pragma once
// The GL functions, for the renderer's own sources: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 in a
// browser (WebGL 2). The renderer keeps to what both have; where they differ (the shading language's first
// lines), the context in use decides. Public headers name GL objects with the fixed-width types below, so
// that their users never compile this header.
//
// On the desktop the names below are pointers in haul::render, filled by UseGlLookup (gl_loader.h) when a
// backend makes its context current; the prototypes of the system's header are there only for their types,
// so a call from outside haul::render fails to link rather than reaching a library the program never loads.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <cstdint>
#include <type_traits>

#include "platform/render/gl_loader.h"

static_assert(std::is_same_v<GLuint, uint32_t> && std::is_same_v<GLint, int32_t> &&
                  std::is_same_v<GLsizei, int32_t>,
              "the render headers name GL objects as uint32_t and GL sizes as int32_t");

// Every GL function the renderer, its host and their tests call. A new call needs its name here.
// clang-format off
#define HAUL_GL_FUNCTIONS(X)                                                                                 \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)          \
    X(glBindTexture) X(glBindVertexArray) X(glBlendFuncSeparate) X(glBlitFramebuffer) X(glBufferData)        \
    X(glBufferSubData) X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glColorMask)                 \
    X(glCompileShader) X(glCreateProgram) X(glCreateShader) X(glCullFace) X(glDeleteBuffers)                 \
    X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteRenderbuffers) X(glDeleteShader)                    \
    X(glDeleteTextures) X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDisable)                   \
    X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawArraysInstanced) X(glDrawBuffers)                  \
    X(glDrawElements) X(glDrawElementsInstanced) X(glEnable) X(glEnableVertexAttribArray) X(glFinish)        \
    X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers)                    \
    X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays) X(glGenerateMipmap)     \
    X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv)         \
    X(glGetString) X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glPolygonOffset)              \
    X(glReadBuffer) X(glReadPixels) X(glRenderbufferStorageMultisample) X(glShaderSource)                    \
    X(glTexImage2D) X(glTexParameteri) X(glTexSubImage2D) X(glUniform1f) X(glUniform1i) X(glUniform2f)       \
    X(glUniform3f) X(glUniform4f) X(glUniform4fv) X(glUniformMatrix4fv) X(glUseProgram)                      \
    X(glVertexAttrib4f) X(glVertexAttribDivisor) X(glVertexAttribPointer) X(glViewport)
// clang-format on

namespace haul::render {

#ifndef __EMSCRIPTEN__
#define HAUL_GL_DECLARE(name) extern decltype(&::name) name;
HAUL_GL_FUNCTIONS(HAUL_GL_DECLARE)
#undef HAUL_GL_DECLARE
#endif

// True on an OpenGL ES context (every browser context, or an ES context asked for on the desktop).
bool GlIsEs();
// The current context is OpenGL 3.3 or newer, or OpenGL ES 3.0 or newer.
bool GlHasNeededVersion();

}  // namespace haul::render

/*
 * Compiles a vertex and a fragment shader, links them into one GL program that the object owns,
 * and sets its uniforms by name. Each source passes through shaders::ForContext before compiling,
 * and a failed compile or link throws with GL's log. The Set overloads share Location, which asks
 * GL once per name and remembers the answer. They write to whichever program is in use, so Use has
 * to come before them, with the GL context current throughout.
 */
#include "platform/render/gl_program.h"

#include "platform/render/gl.h"

#include <stdexcept>
#include <utility>

#include "platform/render/shaders.h"

namespace haul::render {
namespace {

GLuint Compile(const char* name, GLenum stage, const char* written) {
    const std::string text = shaders::ForContext(written);
    const char* source = text.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {0};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 " does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the vertex shader has to
        // be deleted here or it would leak.
        glDeleteShader(vs);
        throw;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vs);
    glAttachShader(_id, fs);
    glLinkProgram(_id);
    // GL only marks an attached shader for deletion and frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {0};
        glGetProgramInfoLog(_id, sizeof(log) - 1, nullptr, log);
        glDeleteProgram(_id);
        _id = 0;
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (_id) glDeleteProgram(_id);
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : _id(std::exchange(other._id, 0)), _locations(std::move(other._locations)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this test a self-move would delete the program and go on holding its dead id.
    if (this != &other) {
        if (_id) glDeleteProgram(_id);
        _id = std::exchange(other._id, 0);
        _locations = std::move(other._locations);
    }
    return *this;
}

GLint GlProgram::Location(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    GLint location = glGetUniformLocation(_id, uniform);
    // A name the linked program does not use gives -1, which is remembered too; glUniform calls
    // ignore that location.
    _locations.emplace(uniform, location);
    return location;
}

void GlProgram::Use() const {
    glUseProgram(_id);
}

void GlProgram::Set(const char* uniform, int v) {
    glUniform1i(Location(uniform), v);
}
void GlProgram::Set(const char* uniform, float v) {
    glUniform1f(Location(uniform), v);
}
void GlProgram::Set(const char* uniform, const engine::Vec2& v) {
    glUniform2f(Location(uniform), v.x, v.y);
}
void GlProgram::Set(const char* uniform, const engine::Vec3& v) {
    glUniform3f(Location(uniform), v.x, v.y, v.z);
}
void GlProgram::Set(const char* uniform, const engine::Vec4& v) {
    glUniform4f(Location(uniform), v.x, v.y, v.z, v.w);
}
void GlProgram::Set(const char* uniform, const engine::Mat4& m) {
    // The sixteen floats go over untransposed, so the matrix has to be stored column by column.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, &m[0][0]);
}

}  // namespace haul::render

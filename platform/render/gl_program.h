#pragma once
// A linked GL program with its uniform locations looked up once by name.

#include <string>
#include <unordered_map>

#include "platform/engine/math.h"
#include "platform/render/gl.h"

namespace haul::render {

class GlProgram {
public:
    GlProgram() = default;
    // Throws std::runtime_error with the compiler's log on failure.
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(_id); }
    GLuint Id() const { return _id; }
    GLint Location(const char* uniform);

    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, const engine::Vec2& v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, const engine::Vec3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const engine::Vec4& v) {
        glUniform4f(Location(uniform), v.x, v.y, v.z, v.w);
    }
    void Set(const char* uniform, const engine::Mat4& m) {
        glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, &m[0][0]);
    }

private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _locations;
};

}  // namespace haul::render

#pragma once
// A linked GL program with its uniform locations looked up once by name.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine/core/math.h"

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

    void Use() const;
    // Forgets the program without deleting it (its context is gone).
    void Abandon() {
        _id = 0;
        _locations.clear();
    }
    uint32_t Id() const { return _id; }
    int32_t Location(const char* uniform);

    void Set(const char* uniform, int v);
    void Set(const char* uniform, float v);
    void Set(const char* uniform, const engine::Vec2& v);
    void Set(const char* uniform, const engine::Vec3& v);
    void Set(const char* uniform, const engine::Vec4& v);
    void Set(const char* uniform, const engine::Mat4& m);

private:
    uint32_t _id = 0;
    std::unordered_map<std::string, int32_t> _locations;
};

}  // namespace haul::render

#pragma once
// Assets: named content records loaded from content/ by the resource store and shared by every user.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace haul::engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return _name; }
    const std::string& File() const { return _file; }
    void SetIdentity(std::string name, std::string file) {
        _name = std::move(name);
        _file = std::move(file);
    }

private:
    std::string _name;
    std::string _file;
};

// An RGBA8 image, top row first. `Version` grows with every change so that a renderer knows to upload again.
class Texture : public Asset {
public:
    Texture() = default;
    Texture(int width, int height) : _width(width), _height(height), _pixels(size_t(width) * height * 4, 0) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    uint8_t* Pixels() { return _pixels.data(); }
    const uint8_t* Pixels() const { return _pixels.data(); }
    std::vector<uint8_t>& PixelData() { return _pixels; }
    uint64_t Version() const { return _version; }
    void MarkChanged() { ++_version; }

    // From a PNG (or any format stb_image reads); throws ContentError naming the file on failure.
    static std::shared_ptr<Texture> LoadFile(const std::string& file);

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1;
};

// An object tree in the scene file format, instantiated by Scene::Instantiate.
class Prefab : public Asset {
public:
    explicit Prefab(std::shared_ptr<const nlohmann::json> root) : _root(std::move(root)) {}
    const nlohmann::json& Root() const { return *_root; }

private:
    std::shared_ptr<const nlohmann::json> _root;
};

}  // namespace haul::engine

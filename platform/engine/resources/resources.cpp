#include "platform/engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include "platform/engine/components/registry.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/files/file_util.h"

namespace haul::engine {

nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
    // Refused while parsing, before anything deep is built: copying, comparing and printing JSON recurse.
    auto depthLimit = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth)
            throw ContentError(file, "",
                               "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        return true;
    };
    try {
        return nlohmann::json::parse(text, depthLimit);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers no double holds (1e999).
        throw ContentError(file, "", std::string("unreadable JSON: ") + e.what());
    }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    auto text = ReadWholeFile(file);
    if (!text) throw ContentError(file.string(), "", "cannot be read");
    return ParseJsonText(*text, file.string());
}

Resources::Resources(std::filesystem::path contentDir, const AssetRegistry& assets,
                     const ComponentRegistry& components, const Layers& layers)
    : _contentDir(std::move(contentDir)), _assets(assets), _components(components), _layers(layers) {}

std::shared_ptr<Asset> Resources::Load(const std::string& name) {
    auto it = _cache.find(name);
    if (it != _cache.end()) return it->second;
    std::shared_ptr<Asset> asset = LoadUncached(name);
    if (asset) _cache[name] = asset;
    return asset;
}

void Resources::Add(const std::string& name, std::shared_ptr<Asset> asset) {
    if (asset) asset->SetIdentity(name, asset->File());
    _cache[name] = std::move(asset);
}

std::shared_ptr<Prefab> Resources::LoadPrefabFile(const std::filesystem::path& file) {
    auto root = std::make_shared<const nlohmann::json>(ReadJsonFile(file));
    if (!root->is_object()) throw ContentError(file.string(), "", "a prefab file holds one object tree");
    auto prefab = std::make_shared<Prefab>(root);
    prefab->SetIdentity(file.stem().string(), file.string());
    return prefab;
}

std::shared_ptr<Asset> Resources::LoadUncached(const std::string& name) {
    // Names are plain resource names, never paths out of the content dir.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return nullptr;
    std::error_code ec;
    std::filesystem::path asset = _contentDir / "assets" / (name + ".json");
    if (std::filesystem::exists(asset, ec)) {
        LoadContext ctx;
        ctx.file = asset.string();
        ctx.resources = this;
        ctx.registry = &_components;
        ctx.layers = &_layers;
        std::shared_ptr<Asset> loaded = _assets.Load(ReadJsonFile(asset), ctx);
        loaded->SetIdentity(name, asset.string());
        return loaded;
    }
    std::filesystem::path prefab = _contentDir / "prefabs" / (name + ".json");
    if (std::filesystem::exists(prefab, ec)) {
        auto loaded = LoadPrefabFile(prefab);
        loaded->SetIdentity(name, prefab.string());
        return loaded;
    }
    std::filesystem::path texture = _contentDir / "textures" / (name + ".png");
    if (std::filesystem::exists(texture, ec)) {
        auto loaded = Texture::LoadFile(texture.string());
        loaded->SetIdentity(name, texture.string());
        return loaded;
    }
    return nullptr;
}

}  // namespace haul::engine

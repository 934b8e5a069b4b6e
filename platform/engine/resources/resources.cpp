/*
 * Finds content by name, builds it on the first request and hands out the cached object
 * afterwards. On a miss, LoadUncached screens the name, tries the three places in order and builds
 * from the first one present, so a broken asset record is reported and never hidden by a prefab of
 * the same name. A name found nowhere is not cached, so a later call looks at the disk again.
 */
#include "platform/engine/resources/resources.h"

#include <nlohmann/json.hpp>

#include "platform/engine/components/registry.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/files/json_reader.h"

namespace haul::engine {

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

// Replaces any entry of that name, while holders of the earlier asset keep it. A null asset is
// stored too, and Load then returns null for the name without looking at the disk.
void Resources::Add(const std::string& name, std::shared_ptr<Asset> asset) {
    if (asset) asset->SetIdentity(name, asset->File());
    _cache[name] = std::move(asset);
}

// Goes past the cache: every call reads the file and makes a new Prefab, named after the file
// without its extension.
std::shared_ptr<Prefab> Resources::LoadPrefabFile(const std::filesystem::path& file) {
    auto root = std::make_shared<const nlohmann::json>(ReadJsonFile(file, FileKind::Prefab));
    if (!root->is_object()) throw ContentError(file.string(), "", "a prefab file holds one object tree");
    auto prefab = std::make_shared<Prefab>(root);
    prefab->SetIdentity(file.stem().string(), file.string());
    return prefab;
}

std::shared_ptr<Asset> Resources::LoadUncached(const std::string& name) {
    // Names are plain resource names, never paths out of the content dir (nor cut short by a NUL).
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
        HasControlCharacter(name))
        return nullptr;
    // Whatever has the name is the resource, a link or a FIFO too, and so is a name the system refuses (too
    // long, a loop on the way): reading it says what is wrong with it.
    auto present = [](const std::filesystem::path& file) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // present.
        const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
        return exists ||
               (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory);
    };
    std::filesystem::path asset = _contentDir / "assets" / (name + ".json");
    if (present(asset)) {
        const std::string file = asset.string();
        LoadContext ctx;
        ctx.file = file;
        ctx.resources = this;
        ctx.registry = &_components;
        ctx.layers = &_layers;
        std::shared_ptr<Asset> loaded = _assets.Load(ReadJsonFile(asset, FileKind::Asset), ctx);
        loaded->SetIdentity(name, asset.string());
        return loaded;
    }
    std::filesystem::path prefab = _contentDir / "prefabs" / (name + ".json");
    if (present(prefab)) {
        auto loaded = LoadPrefabFile(prefab);
        // Sets the full name again, since the file's stem loses the folders: "trees/oak" would be
        // left as "oak".
        loaded->SetIdentity(name, prefab.string());
        return loaded;
    }
    std::filesystem::path texture = _contentDir / "textures" / (name + ".png");
    if (present(texture)) {
        auto loaded = Texture::LoadFile(texture.string());
        loaded->SetIdentity(name, texture.string());
        return loaded;
    }
    return nullptr;
}

}  // namespace haul::engine

#pragma once
// The resource store: assets by name from content/. A name is looked up as assets/<name>.json (a typed record),
// prefabs/<name>.json (an object tree) and textures/<name>.png, in that order. Loaded assets are shared: every
// load of a name returns the same object.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/resources/asset.h"

namespace haul::engine {

class AssetRegistry;
class ComponentRegistry;
class Layers;

class Resources {
public:
    Resources(std::filesystem::path contentDir, const AssetRegistry& assets,
              const ComponentRegistry& components, const Layers& layers);

    const std::filesystem::path& ContentDir() const { return _contentDir; }

    // nullptr when no resource has that name; a broken file or a resource of another kind is a ContentError.
    std::shared_ptr<Asset> Load(const std::string& name);
    template <class T>
    std::shared_ptr<T> Load(const std::string& name);

    std::shared_ptr<Prefab> LoadPrefabFile(const std::filesystem::path& file);
    // Registers an asset made in code under a name (tests, generated textures).
    void Add(const std::string& name, std::shared_ptr<Asset> asset);
    void Clear() { _cache.clear(); }

    const ComponentRegistry& Components() const { return _components; }
    const Layers& GetLayers() const { return _layers; }

private:
    std::shared_ptr<Asset> LoadUncached(const std::string& name);

    std::filesystem::path _contentDir;
    const AssetRegistry& _assets;
    const ComponentRegistry& _components;
    const Layers& _layers;
    std::map<std::string, std::shared_ptr<Asset>> _cache;
};

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& name) {
    return std::dynamic_pointer_cast<T>(Load(name));
}

}  // namespace haul::engine

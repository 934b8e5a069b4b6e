#pragma once
// Builds object trees from the scene file format (see ARCHITECTURE.md, "Content"):
//   {"objects": [ {"name": "System", "active": true, "layer": "Default", "tag": "Untagged",
//                  "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//                  "components": [{"type": "MonoDI"}, ...], "children": [...]} ]}
// An object may name a prefab ("prefab": "Gate"): the prefab's tree is used, with the entry's name, flags and
// transform over it, its components' fields merged into the prefab's components of the same type (in order) and
// its children merged into the prefab's children of the same name (others are added). A component may carry
// "enabled": false.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace haul::engine {

class Scene;
class SceneObject;
class Transform;
class Engine;

class SceneLoader {
public:
    // Limits on one file (a scene, or a prefab's tree with the prefabs it names), each refused with a message.
    static constexpr int kMaxObjectDepth = 64;
    static constexpr size_t kMaxObjects = 10000;
    static constexpr size_t kMaxComponentsPerObject = 64;

    // Builds every object of the scene document without waking anything; the engine wakes the scene later.
    static void Build(Scene& scene, const nlohmann::json& document, const std::string& file);
    // Builds one object tree below `parent` (or as a root) and wakes it when it is active.
    static SceneObject* Instantiate(Scene& scene, const nlohmann::json& objectTree, const std::string& file,
                                    Transform* parent);
};

}  // namespace haul::engine

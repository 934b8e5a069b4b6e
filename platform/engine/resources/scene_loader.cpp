#include "platform/engine/resources/scene_loader.h"
#include "platform/engine/components/field_traits.h"

#include <deque>
#include <nlohmann/json.hpp>

#include "platform/engine/components/registry.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/engine.h"

namespace haul::engine {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;
constexpr int kMaxObjectDepth = SceneLoader::kMaxObjectDepth;
constexpr size_t kMaxObjects = SceneLoader::kMaxObjects;
constexpr size_t kMaxComponentsPerObject = SceneLoader::kMaxComponentsPerObject;

// The text under `key`, or `fallback` when the object has none or it is not a text.
std::string TextOr(const json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

struct BuiltObject {
    SceneObject* object;
    const json* description;
    std::string path;
};

struct BuiltComponent {
    Component* component;
    const ComponentType* type;
    const json* description;
    size_t owner;  // index into the built objects
};

class Builder {
public:
    Builder(Scene& scene, std::string file)
        : _scene(scene), _engine(scene.engine()), _file(std::move(file)) {}

    void BuildTree(const json& description, Transform* parent, const std::string& parentPath, int depth = 0) {
        if (depth >= kMaxObjectDepth)
            Context(parentPath)
                .Fail("objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        const json& expanded = Expand(description, parentPath, 0);
        std::string name = "Object";
        if (expanded.contains("name")) {
            LoadContext named = Context(parentPath);
            named.field = "name";
            name = FieldTraits<std::string>::Parse(expanded["name"], named);
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        LoadContext ctx = Context(path);
        if (++_objectCount > kMaxObjects)
            ctx.Fail("more than " + std::to_string(kMaxObjects) + " objects in one file");
        if (expanded.contains("components") && expanded["components"].is_array() &&
            expanded["components"].size() > kMaxComponentsPerObject) {
            ctx.field = "components";
            ctx.Fail("more than " + std::to_string(kMaxComponentsPerObject) + " components on one object");
        }

        SceneObject* object = _scene.CreateObject(name, parent);
        if (depth == 0) _roots.push_back(object);
        for (auto it = expanded.begin(); it != expanded.end(); ++it) {
            const std::string& key = it.key();
            const json& value = it.value();
            if (key == "name" || key == "components" || key == "children") continue;
            ctx.field = key;
            if (key == "active") {
                object->SetActive(FieldTraits<bool>::Parse(value, ctx));
            } else if (key == "tag") {
                object->SetTag(FieldTraits<std::string>::Parse(value, ctx));
            } else if (key == "layer") {
                object->SetLayer(ParseLayer(value, ctx));
            } else if (key == "transform") {
                ApplyTransform(object->transform(), value, ctx);
            } else {
                ctx.Fail("unknown object property");
            }
        }
        ctx.field.clear();
        _objects.push_back(BuiltObject{object, &expanded, path});
        if (expanded.contains("children")) {
            const json& children = expanded["children"];
            if (!children.is_array()) {
                ctx.field = "children";
                ctx.Fail("expected an array of objects");
            }
            for (const json& child : children)
                BuildTree(child, &object->transform(), path, depth + 1);
        }
    }

    void AddComponents() {
        for (size_t i = 0; i < _objects.size(); ++i) {
            const BuiltObject& built = _objects[i];
            const json& desc = *built.description;
            if (!desc.contains("components")) continue;
            LoadContext ctx = Context(built.path);
            const json& list = desc["components"];
            if (!list.is_array()) {
                ctx.field = "components";
                ctx.Fail("expected an array of components");
            }
            for (const json& c : list) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    ctx.Fail("every component is an object with a \"type\"");
                const std::string typeName = c["type"].get<std::string>();
                const ComponentType* type = _engine.components().Find(typeName);
                if (!type) ctx.Fail("unknown component type " + Quoted(typeName));
                Component* component = type->add(*built.object);
                if (c.contains("enabled")) {
                    ctx.field = "enabled";
                    bool enabled = FieldTraits<bool>::Parse(c["enabled"], ctx);
                    ctx.field.clear();
                    auto* behaviour = component->As<Behaviour>();
                    if (!behaviour) ctx.Fail("component type " + typeName + " has no enabled flag");
                    behaviour->SetEnabled(enabled);
                }
                _components.push_back(BuiltComponent{component, type, &c, i});
            }
        }
    }

    void ApplyFields() {
        for (const BuiltComponent& built : _components) {
            LoadContext ctx = Context(_objects[built.owner].path);
            ctx.object = _objects[built.owner].object;
            for (auto it = built.description->begin(); it != built.description->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                const FieldInfo<Component>* field = built.type->FindField(it.key());
                ctx.field = it.key();
                if (!field) ctx.Fail("component type " + built.type->name + " has no such field");
                field->apply(*field, *built.component, it.value(), ctx);
            }
        }
    }

    SceneObject* FirstRoot() const { return _roots.empty() ? nullptr : _roots.front(); }

private:
    LoadContext Context(const std::string& path) {
        LoadContext ctx;
        ctx.file = _file;
        ctx.objectPath = path;
        ctx.resources = &_engine.resources();
        ctx.registry = &_engine.components();
        ctx.layers = &_engine.layers();
        ctx.roots = &_roots;
        return ctx;
    }

    // The object description with its prefab (if any) laid under it.
    const json& Expand(const json& description, const std::string& parentPath, int depth) {
        LoadContext ctx = Context(parentPath);
        if (!description.is_object()) ctx.Fail("every object is a JSON object");
        if (!description.contains("prefab")) return description;
        if (depth > kMaxPrefabDepth) ctx.Fail("prefabs nested too deeply (a prefab that contains itself?)");
        const json& prefabName = description["prefab"];
        if (!prefabName.is_string()) ctx.Fail("\"prefab\" names a prefab");
        auto prefab = _engine.resources().Load<Prefab>(prefabName.get<std::string>());
        if (!prefab) ctx.Fail("missing prefab " + Quoted(prefabName.get_ref<const std::string&>()));
        json base = Expand(prefab->Root(), parentPath, depth + 1);
        MergeInto(base, description);
        _expanded.push_back(std::move(base));
        return _expanded.back();
    }

    // Lays an instance entry over its prefab's tree: properties replace, the transform merges by key, components
    // merge into the prefab's first unmerged component of the same type (or are added), children merge into the
    // prefab's child of the same name (or are added), recursively.
    static void MergeInto(json& base, const json& over) {
        for (auto it = over.begin(); it != over.end(); ++it) {
            const std::string& key = it.key();
            if (key == "prefab") continue;
            if (key == "transform" && base.contains("transform") && base["transform"].is_object() &&
                it.value().is_object()) {
                for (auto t = it.value().begin(); t != it.value().end(); ++t)
                    base["transform"][t.key()] = t.value();
            } else if (key == "components" && it.value().is_array()) {
                json& components = base["components"];
                if (!components.is_array()) components = json::array();
                // Only the prefab's own components take merges: what an override appends stays as written, so
                // an instance may add several components of one type.
                const size_t prefabCount = components.size();
                std::vector<bool> merged(prefabCount, false);
                for (const json& override : it.value()) {
                    // An override without a type text is added as written and refused when it is built.
                    const std::string type = TextOr(override, "type", "");
                    bool done = false;
                    for (size_t i = 0; i < prefabCount && !done && !type.empty(); ++i) {
                        if (merged[i] || TextOr(components[i], "type", "") != type) continue;
                        for (auto f = override.begin(); f != override.end(); ++f)
                            components[i][f.key()] = f.value();
                        merged[i] = done = true;
                    }
                    if (!done) components.push_back(override);
                }
            } else if (key == "children" && it.value().is_array()) {
                json& children = base["children"];
                if (!children.is_array()) children = json::array();
                for (const json& child : it.value()) {
                    json* same = nullptr;
                    const std::string name = TextOr(child, "name", "");
                    if (!name.empty() && !child.contains("prefab"))
                        for (json& existing : children)
                            if (TextOr(existing, "name", "") == name) same = &existing;
                    if (same)
                        MergeInto(*same, child);
                    else
                        children.push_back(child);
                }
            } else {
                base[key] = it.value();
            }
        }
    }

    int ParseLayer(const json& value, const LoadContext& ctx) {
        if (value.is_number_integer()) {
            int layer = value.get<int>();
            if (layer < 0 || layer >= Layers::kCount) ctx.Fail("layer number out of range");
            return layer;
        }
        if (!value.is_string()) ctx.Fail("expected a layer name");
        int layer = _engine.layers().NameToLayer(value.get<std::string>());
        if (layer < 0) ctx.Fail("unknown layer " + Quoted(value.get_ref<const std::string&>()));
        return layer;
    }

    static void ApplyTransform(Transform& t, const json& value, LoadContext& ctx) {
        if (!value.is_object()) ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}");
        for (auto it = value.begin(); it != value.end(); ++it) {
            ctx.field = "transform." + it.key();
            if (it.key() == "position") {
                t.SetLocalPosition(FieldTraits<Vec3>::Parse(it.value(), ctx));
            } else if (it.key() == "rotation") {
                t.SetLocalRotation(FieldTraits<Quat>::Parse(it.value(), ctx));
            } else if (it.key() == "scale") {
                if (it.value().is_number())
                    t.SetLocalScale(Vec3(FieldTraits<float>::Parse(it.value(), ctx)));
                else
                    t.SetLocalScale(FieldTraits<Vec3>::Parse(it.value(), ctx));
            } else {
                ctx.Fail("unknown transform property");
            }
        }
    }

    Scene& _scene;
    Engine& _engine;
    std::string _file;
    std::vector<SceneObject*> _roots;
    size_t _objectCount = 0;
    std::vector<BuiltObject> _objects;
    std::vector<BuiltComponent> _components;
    std::deque<json> _expanded;
};

}  // namespace

namespace {

// Every check above names its field; this turns anything the JSON library itself refuses into the same kind of
// error, so that no content reaches the player as a crash.
template <class F>
void NamingJsonErrors(const std::string& file, F&& build) {
    try {
        build();
    } catch (const json::exception& e) {
        throw ContentError(file, "", std::string("unexpected value: ") + e.what());
    }
}

}  // namespace

void SceneLoader::Build(Scene& scene, const json& document, const std::string& file) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        throw ContentError(file, "", "a scene file is {\"objects\": [...]}");
    bool wasBuilding = scene.IsBuilding();
    scene.SetBuilding(true);
    try {
        NamingJsonErrors(file, [&] {
            Builder builder(scene, file);
            for (const json& root : document["objects"])
                builder.BuildTree(root, nullptr, "");
            builder.AddComponents();
            builder.ApplyFields();
        });
    } catch (...) {
        scene.SetBuilding(wasBuilding);
        throw;
    }
    scene.SetBuilding(wasBuilding);
}

SceneObject* SceneLoader::Instantiate(Scene& scene, const json& objectTree, const std::string& file,
                                      Transform* parent) {
    bool wasBuilding = scene.IsBuilding();
    scene.SetBuilding(true);
    Builder builder(scene, file);
    try {
        NamingJsonErrors(file, [&] {
            builder.BuildTree(objectTree, parent, "");
            builder.AddComponents();
            builder.ApplyFields();
        });
    } catch (...) {
        scene.SetBuilding(wasBuilding);
        // The part of the tree that was built never woke; it goes at the end of the frame.
        if (SceneObject* partial = builder.FirstRoot()) scene.Destroy(partial);
        throw;
    }
    scene.SetBuilding(wasBuilding);
    SceneObject* root = builder.FirstRoot();
    if (!wasBuilding && root) root->WakeTree();
    return root;
}

}  // namespace haul::engine

/*
 * Turns a scene file or a single object tree into live scene objects in three passes. BuildTree
 * expands prefabs and creates the objects, AddComponents puts the components on them, and
 * ApplyFields sets the fields last, when every object and component of the build exists. The
 * passes hand their work on through _objects and _components, so they have to run in this order.
 * Both public functions hold the scene in its building state meanwhile and put the earlier state
 * back on success and on failure.
 */
#include "platform/engine/resources/scene_loader.h"
#include "platform/engine/components/field_traits.h"

#include <deque>
#include <nlohmann/json.hpp>

#include "platform/engine/components/registry.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources/merged_description.h"

namespace haul::engine {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;
constexpr int kMaxObjectDepth = SceneLoader::kMaxObjectDepth;
constexpr size_t kMaxObjects = SceneLoader::kMaxObjects;
constexpr size_t kMaxComponentsPerObject = SceneLoader::kMaxComponentsPerObject;

struct BuiltObject {
    SceneObject* object;
    Description description;
    std::string path;
};

// A component already added, kept with its entry so that its fields can wait for the last pass.
struct BuiltComponent {
    Component* component;
    const ComponentType* type;
    Description description;
    size_t owner;  // index into the built objects
};

// One builder serves one build. Its lists and its object count run on over all the roots given to
// it, so the object limit holds for the whole file.
class Builder {
public:
    Builder(Scene& scene, std::string file)
        : _scene(scene), _engine(scene.engine()), _file(std::move(file)) {}

    // Creates one object and then its children, so a parent exists before anything is attached to
    // it. The depth check also ends a prefab that holds itself as a child: every child starts its
    // prefab depth at 0 again, but the object depth keeps growing.
    void BuildTree(Description description, Transform* parent, const std::string& parentPath, int depth = 0) {
        if (depth >= kMaxObjectDepth)
            Context(parentPath)
                .Fail("objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        // Expanded before anything is read, so the name, the components and the children may all
        // come from the prefab.
        const Description expanded = Expand(description, parentPath, 0);
        std::string name = "Object";
        if (const Description given = expanded.Find("name"); given.Exists()) {
            // The object has no path of its own until its name is known, so an error in the name
            // is reported under the parent's path.
            LoadContext named = Context(parentPath);
            named.field = "name";
            name = FieldTraits<std::string>::Parse(given.Json(_arena), named);
        }
        // Names joined by slashes: a child "Wheel" of "Truck" gets "Truck/Wheel". The path starts
        // at the root of this build, even when that root is put under an existing parent.
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        LoadContext ctx = Context(path);
        // Counted before the object is created, so the first one over the limit never enters the
        // scene.
        if (++_objectCount > kMaxObjects)
            ctx.Fail("more than " + std::to_string(kMaxObjects) + " objects in one file");
        const Description components = expanded.Find("components");
        // The size is taken after merging, so the prefab's components count together with the
        // added ones. A value that is no array is left for AddComponents to refuse.
        if (components.IsArray() && components.Size() > kMaxComponentsPerObject) {
            ctx.field = "components";
            ctx.Fail("more than " + std::to_string(kMaxComponentsPerObject) + " components on one object");
        }

        SceneObject* object = _scene.CreateObject(name, parent);
        if (depth == 0) _roots.push_back(object);
        // Properties arrive in key order, not in the order they were written. A "prefab" key never
        // gets here, because Expand returns a description without one.
        expanded.ForEachMember([&](std::string_view key, Description value) {
            if (key == "name" || key == "components" || key == "children") return;
            ctx.field = key;
            if (key == "active") {
                object->SetActive(FieldTraits<bool>::Parse(value.Json(_arena), ctx));
            } else if (key == "tag") {
                object->SetTag(FieldTraits<std::string>::Parse(value.Json(_arena), ctx));
            } else if (key == "layer") {
                object->SetLayer(ParseLayer(value.Json(_arena), ctx));
            } else if (key == "transform") {
                ApplyTransform(object->transform(), value, ctx);
            } else {
                ctx.Fail("unknown object property");
            }
        });
        // Without this, an error found later would be blamed on the last property read.
        ctx.field.clear();
        // Stored before the children are built, so the later passes meet a parent ahead of its
        // children.
        _objects.push_back(BuiltObject{object, expanded, path});
        if (const Description children = expanded.Find("children"); children.Exists()) {
            if (!children.IsArray()) {
                ctx.field = "children";
                ctx.Fail("expected an array of objects");
            }
            children.ForEachElement(
                [&](Description child) { BuildTree(child, &object->transform(), path, depth + 1); });
        }
    }

    // Walks the objects in creation order and notes each component added for ApplyFields. The
    // _objects list no longer grows here, so references into it stay good.
    void AddComponents() {
        for (size_t i = 0; i < _objects.size(); ++i) {
            const BuiltObject& built = _objects[i];
            const Description list = built.description.Find("components");
            if (!list.Exists()) continue;
            LoadContext ctx = Context(built.path);
            if (!list.IsArray()) {
                ctx.field = "components";
                ctx.Fail("expected an array of components");
            }
            list.ForEachElement([&](Description c) {
                // Find gives no value when the entry is not an object, so it can be called ahead
                // of the check.
                const Description typeValue = c.Find("type");
                if (!c.IsObject() || !typeValue.IsString())
                    ctx.Fail("every component is an object with a \"type\"");
                const std::string_view typeName = c.TextOr("type");
                const ComponentType* type = _engine.components().Find(typeName);
                if (!type) ctx.Fail("unknown component type " + Quoted(std::string(typeName)));
                Component* component = type->add(*built.object);
                // The flag is set here because it belongs to Behaviour and is no registered field;
                // ApplyFields skips the key. A component of another kind is refused even for
                // "enabled": true.
                if (const Description enabledValue = c.Find("enabled"); enabledValue.Exists()) {
                    ctx.field = "enabled";
                    bool enabled = FieldTraits<bool>::Parse(enabledValue.Json(_arena), ctx);
                    ctx.field.clear();
                    auto* behaviour = component->As<Behaviour>();
                    if (!behaviour)
                        ctx.Fail("component type " + std::string(typeName) + " has no enabled flag");
                    behaviour->SetEnabled(enabled);
                }
                _components.push_back(BuiltComponent{component, type, c, i});
            });
        }
    }

    // Only the keys present in a description are applied, and any other field keeps the value it
    // had when the component was added. For a merged component each key comes once, with the
    // override's value.
    void ApplyFields() {
        for (const BuiltComponent& built : _components) {
            LoadContext ctx = Context(_objects[built.owner].path);
            ctx.object = _objects[built.owner].object;
            built.description.ForEachMember([&](std::string_view key, Description value) {
                if (key == "type" || key == "enabled") return;
                const FieldInfo<Component>* field = built.type->FindField(key);
                ctx.field = key;
                if (!field) ctx.Fail("component type " + built.type->name + " has no such field");
                field->apply(*field, *built.component, value.Json(_arena), ctx);
            });
        }
    }

    // Null when the build failed before its first object was created.
    SceneObject* FirstRoot() const { return _roots.empty() ? nullptr : _roots.front(); }

private:
    LoadContext Context(const std::string& path) {
        LoadContext ctx;
        ctx.file = _file;
        ctx.objectPath = path;
        ctx.resources = &_engine.resources();
        ctx.registry = &_engine.components();
        ctx.layers = &_engine.layers();
        // Points at the live list, so a context made early also sees roots added later; it must
        // not outlive the builder.
        ctx.roots = &_roots;
        return ctx;
    }

    // The object description with its prefab (if any) laid under it (see MergeInto of DescriptionArena).
    Description Expand(Description description, const std::string& parentPath, int depth) {
        // An object without a prefab comes back as written, and no node is made for it.
        if (!description.IsObject()) Context(parentPath).Fail("every object is a JSON object");
        const Description prefabName = description.Find("prefab");
        if (!prefabName.Exists()) return description;
        LoadContext ctx = Context(parentPath);
        // Depth counts from 0 and 16 still passes, so a chain of 17 prefabs loads and the 18th
        // fails. This ends a prefab whose root names itself.
        if (depth > kMaxPrefabDepth) ctx.Fail("prefabs nested too deeply (a prefab that contains itself?)");
        if (!prefabName.IsString()) ctx.Fail("\"prefab\" names a prefab");
        const std::string& name = prefabName.Json(_arena).get_ref<const std::string&>();
        // The typed load also gives null when the name belongs to another kind of asset, so that
        // case ends in the same error.
        auto prefab = _engine.resources().Load<Prefab>(name);
        if (!prefab) ctx.Fail("missing prefab " + Quoted(name));
        // The merged descriptions point into the prefab's tree: it stays for the build.
        _prefabs.push_back(prefab);
        // The prefab's own prefab is expanded first, so that merge is finished before Begin opens
        // the next. If an entry names B and B names C, B is laid over C, then the entry over the
        // result.
        Description base = _arena.Begin(Expand(Description(&prefab->Root()), parentPath, depth + 1));
        _arena.MergeInto(base, description);
        return base;
    }

    // Takes a number from 0 to Layers::kCount - 1 or a layer's name. A number written as 2.0 is
    // not an integer to the JSON library and is refused.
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

    // Parts that are missing keep the value the new object already has. Errors name the part, as
    // in "transform.position".
    void ApplyTransform(Transform& t, Description value, LoadContext& ctx) {
        if (!value.IsObject()) ctx.Fail("expected {\"position\", \"rotation\", \"scale\"}");
        value.ForEachMember([&](std::string_view key, Description part) {
            ctx.field = "transform.";
            ctx.field += key;
            const json& v = part.Json(_arena);
            if (key == "position") {
                t.SetLocalPosition(FieldTraits<Vec3>::Parse(v, ctx));
            } else if (key == "rotation") {
                t.SetLocalRotation(FieldTraits<Quat>::Parse(v, ctx));
            } else if (key == "scale") {
                if (v.is_number())
                    t.SetLocalScale(Vec3(FieldTraits<float>::Parse(v, ctx)));
                else
                    t.SetLocalScale(FieldTraits<Vec3>::Parse(v, ctx));
            } else {
                ctx.Fail("unknown transform property");
            }
        });
    }

    Scene& _scene;
    Engine& _engine;
    std::string _file;
    std::vector<SceneObject*> _roots;
    size_t _objectCount = 0;
    std::vector<BuiltObject> _objects;
    std::vector<BuiltComponent> _components;
    // Owns the nodes that the descriptions in the lists above point to, so no description may be
    // kept beyond the build.
    DescriptionArena _arena;
    std::vector<std::shared_ptr<Prefab>> _prefabs;
};

}  // namespace

namespace {

// Every check above names its field; this turns anything the JSON library itself refuses into the same kind of
// error, so that no content reaches the player as a crash.
template <class F>
void NamingJsonErrors(const std::string& file, F&& build) {
    // Only the JSON library's exceptions are translated; a ContentError from the checks passes
    // through with its object and field intact.
    try {
        build();
    } catch (const json::exception& e) {
        throw ContentError(file, "", std::string("unexpected value: ") + e.what());
    }
}

}  // namespace

void SceneLoader::Build(Scene& scene, const json& document, const std::string& file) {
    // The order matters: the [] operator of a const JSON object must not be used with a missing
    // key, so contains comes first.
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        throw ContentError(file, "", "a scene file is {\"objects\": [...]}");
    // The earlier state is remembered, not assumed to be false, so a call made during another
    // build leaves that build's state in place.
    bool wasBuilding = scene.IsBuilding();
    scene.SetBuilding(true);
    try {
        NamingJsonErrors(file, [&] {
            // All roots share this builder, and components are added only after the last root's
            // tree is complete.
            Builder builder(scene, file);
            for (const json& root : document["objects"])
                builder.BuildTree(Description(&root), nullptr, "");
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
    // Made outside the try block, so that the catch block can still reach the root built so far.
    Builder builder(scene, file);
    try {
        NamingJsonErrors(file, [&] {
            builder.BuildTree(Description(&objectTree), parent, "");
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
    // Waking waits until the fields are set and the building state is put back. Inside another
    // build the tree is returned without being woken here.
    if (!wasBuilding && root) root->WakeTree();
    return root;
}

}  // namespace haul::engine

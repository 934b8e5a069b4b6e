/*
 * Turns JSON content into references, masks, callbacks and assets, and looks up the component and
 * asset types that describe them. AssetRegistry::Load finds the type, creates the asset and hands
 * each value to its field's apply function. The parsers resolve names through the LoadContext,
 * which carries the roots, current object, registries and field name. Bad input ends in
 * LoadContext::Fail, which throws, so code after a failed check relies on the check having passed.
 */
#include "platform/engine/components/registry.h"
#include "platform/engine/components/field_traits.h"

#include <cmath>

#include "platform/engine/core/layers.h"
#include "platform/engine/core/quoted.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/resources/resources.h"

namespace haul::engine {

// Words a value for use after "got" in an error message. Scalars show their content, while arrays
// and objects are only named, which keeps messages short.
std::string JsonKind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string:
            return "the text " + Quoted(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "the number " + value.dump();
    }
}

// Always throws. Callers use this as their exit and dereference or return right after it without
// another check. The field prefix appears only when the context names a field.
void LoadContext::Fail(const std::string& message) const {
    throw ContentError(std::string(file), std::string(objectPath),
                       field.empty() ? message : "field \"" + field + "\": " + message);
}

float ParseFloatElement(const nlohmann::json& v, const LoadContext& ctx, size_t index) {
    std::optional<float> f = JsonFloat(v);
    // An empty result covers both a wrong type and a number that cannot be used as a float;
    // is_number tells the two apart for the message.
    if (!f)
        ctx.Fail("element " + std::to_string(index) +
                 (v.is_number() ? " is out of range: " + v.dump() : std::string(" is not a number")));
    return *f;
}

// An infinite bound means that side is open, so only the other is mentioned: 0 and infinity give
// "at least 0 allowed", while 0 and 1.5 give "must lie within 0..1.5".
std::string LimitMessage(double min, double max) {
    auto text = [](double v) {
        std::string t = nlohmann::json(v).dump();
        // Whole doubles are dumped with a trailing ".0", which is cut here: "2.0" becomes "2", but
        // "0.5" stays.
        return t.size() > 2 && t.ends_with(".0") ? t.substr(0, t.size() - 2) : t;
    };
    if (std::isinf(min)) return "at most " + text(max) + " allowed";
    if (std::isinf(max)) return "at least " + text(min) + " allowed";
    return "must lie within " + text(min) + ".." + text(max);
}

namespace {

// Looks at direct children only. Among siblings of the same name the first one wins.
SceneObject* ChildByName(SceneObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().Children())
        if (child->object().Name() == name) return &child->object();
    return nullptr;
}

}  // namespace

// Walks a path one name at a time. "@Truck/Body/../Door#Light" drops "#Light", finds the root
// Truck, enters Body, returns to Truck and ends at its child Door. A step that finds nothing
// leaves current null, which stops the walk and is reported as a dangling reference.
SceneObject* LoadContext::ResolveObject(const std::string& reference) const {
    std::string path = reference;
    size_t hash = path.find('#');
    if (hash != std::string::npos) path = path.substr(0, hash);
    SceneObject* current = nullptr;
    // A view into path, so path must stay alive and unchanged until the walk ends.
    std::string_view rest;
    if (!path.empty() && path[0] == '@') {
        rest = std::string_view(path).substr(1);
        size_t slash = rest.find('/');
        std::string_view first = rest.substr(0, slash);
        if (roots)
            for (SceneObject* root : *roots)
                if (root->Name() == first) {
                    current = root;
                    break;
                }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    } else if (!path.empty() && path[0] == '.') {
        current = object;
        // The leading dot stays in rest, so the loop below handles "." and ".." as ordinary steps.
        rest = path;
    } else {
        Fail("reference \"" + reference +
             "\" must start with \"@\" (from the file's roots) or \".\" (relative)");
    }
    while (current && !rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty parts are skipped too, so doubled or trailing slashes do no harm.
        if (part == "." || part.empty()) continue;
        if (part == "..") {
            Transform* parent = current->transform().Parent();
            // Going above a root gives null and so fails like a missing child.
            current = parent ? &parent->object() : nullptr;
            continue;
        }
        current = ChildByName(*current, part);
    }
    if (!current) Fail("dangling reference \"" + reference + "\": no such object");
    return current;
}

// Without "#Type" the caller's pick chooses the component. With it, the first component matching
// the named type is taken, and accepts then checks that it suits the field. A rejected match fails
// at once instead of trying later components.
Component* LoadContext::ResolveComponent(const std::string& reference, Component* (*pick)(SceneObject&),
                                         bool (*accepts)(Component&)) const {
    SceneObject* target = ResolveObject(reference);
    size_t hash = reference.find('#');
    if (hash == std::string::npos) {
        Component* c = pick(*target);
        if (!c)
            Fail("dangling reference \"" + reference +
                 "\": the object has no component of the expected type");
        return c;
    }
    std::string typeName = reference.substr(hash + 1);
    for (const auto& c : target->Components()) {
        // Transform is recognised directly, so "#Transform" works even when the context has no
        // registry.
        bool nameMatches = typeName == "Transform" && c->Is<Transform>();
        if (!nameMatches && registry) {
            const ComponentType* t = registry->Find(typeName);
            nameMatches = t && t->isInstance(*c);
        }
        if (!nameMatches) continue;
        if (!accepts(*c))
            Fail("reference \"" + reference + "\" names a component of another type than the field's");
        return c.get();
    }
    Fail("dangling reference \"" + reference + "\": the object has no " + typeName);
}

std::shared_ptr<Asset> LoadContext::ResolveAsset(const std::string& reference) const {
    static const std::string prefix = "asset:";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "asset:Rope" passes and gives the name "Rope".
    if (reference.rfind(prefix, 0) != 0) Fail("expected \"asset:Name\", got \"" + reference + "\"");
    std::string name = reference.substr(prefix.size());
    if (!resources) Fail("assets cannot be referenced here");
    std::shared_ptr<Asset> asset = resources->Load(name);
    if (!asset) Fail("missing asset " + Quoted(name));
    return asset;
}

Ref<SceneObject> FieldTraits<Ref<SceneObject>>::Parse(const nlohmann::json& v, const LoadContext& ctx) {
    // An explicit null means no object, unlike a path that leads nowhere, which is an error.
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ctx.Fail("expected a reference \"@Path\", got " + JsonKind(v));
    return Ref<SceneObject>(ctx.ResolveObject(v.get<std::string>()));
}

LayerMask FieldTraits<LayerMask>::Parse(const nlohmann::json& v, const LoadContext& ctx) {
    if (!v.is_array()) ctx.Fail("expected a list of layer names, got " + JsonKind(v));
    LayerMask mask;
    for (const auto& name : v) {
        if (!name.is_string()) ctx.Fail("expected a layer name, got " + JsonKind(name));
        // Without a layer table every name counts as unknown, so the load fails rather than
        // dropping the layer.
        const int layer = ctx.layers ? ctx.layers->NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) ctx.Fail("unknown layer " + Quoted(name.get_ref<const std::string&>()));
        // Each layer owns one bit: layer 3 adds 8. Repeating a name changes nothing.
        mask.bits |= 1u << layer;
    }
    return mask;
}

// Binds each entry to a live component while loading, so a misspelt target or method fails here
// rather than when the event fires. Callbacks keep the order of the array.
EventList FieldTraits<EventList>::Parse(const nlohmann::json& v, const LoadContext& ctx) {
    if (!v.is_array()) ctx.Fail("expected a list of {\"target\": \"@Path#Type\", \"method\": \"Name\"}");
    EventList list;
    for (const auto& entry : v) {
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("method") ||
            !entry["target"].is_string() || !entry["method"].is_string())
            ctx.Fail("every callback is {\"target\": \"@Path#Type\", \"method\": \"Name\"}");
        const std::string target = entry["target"].get<std::string>();
        const std::string method = entry["method"].get<std::string>();
        size_t hash = target.find('#');
        if (hash == std::string::npos)
            ctx.Fail("callback target \"" + target + "\" must name its component (#Type)");
        // The name after "#" selects both the component and the type whose method table is
        // searched, so the two lookups must use the same text.
        const ComponentType* type = ctx.registry ? ctx.registry->Find(target.substr(hash + 1)) : nullptr;
        if (!type) ctx.Fail("callback target \"" + target + "\" names an unknown component type");
        // The target is known to contain "#", so the pick function is never called. Any component
        // type will do, because the method lookup below decides whether it fits.
        Component* c = ctx.ResolveComponent(
            target, [](SceneObject&) -> Component* { return nullptr; }, [](Component&) { return true; });
        Action action = type->MakeMethodCall(*c, method);
        if (action.IsEmpty()) ctx.Fail("component type " + type->name + " has no method \"" + method + "\"");
        list.Add(action);
    }
    return list;
}

// The result points into fields, so it is valid only while that container is unchanged. Null means
// there is no such field.
const FieldInfo<Component>* ComponentType::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// An unknown method gives an empty Action instead of throwing; the event parser turns that into an
// error with the type's name. The method record is passed to its own bind function along with the
// target.
Action ComponentType::MakeMethodCall(Component& target, std::string_view method) const {
    auto it = methods.find(method);
    if (it == methods.end()) return {};
    return it->second.bind(it->second, target);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(TypeId type) const {
    auto it = _byType.find(type.key);
    // This map holds plain pointers, whereas the name map holds smart pointers to its types.
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : _byName)
        out.push_back(name);
    return out;
}

const AssetType* AssetRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

// Keys missing from the record keep the values that create gave the asset, but an unknown key is
// an error, so a misspelt field is not silently ignored. An exception leaves no partly filled
// asset with the caller.
std::shared_ptr<Asset> AssetRegistry::Load(const nlohmann::json& record, const LoadContext& ctx) const {
    if (!record.is_object()) ctx.Fail("an asset file holds one object");
    if (!record.contains("type") || !record["type"].is_string()) ctx.Fail("the asset has no \"type\"");
    const std::string typeName = record["type"].get<std::string>();
    const AssetType* type = Find(typeName);
    if (!type) ctx.Fail("unknown asset type " + Quoted(typeName));
    std::shared_ptr<Asset> asset = type->create();
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The type key has already chosen the asset type and is not a field.
        if (it.key() == "type") continue;
        const FieldInfo<Asset>* field = nullptr;
        for (const auto& f : type->fields)
            if (f.name == it.key()) field = &f;
        if (!field) ctx.Fail("asset type " + typeName + " has no field \"" + it.key() + "\"");
        // Each field gets its own copy of the context, so errors name that field and the caller's
        // context stays as it was.
        LoadContext fieldCtx = ctx;
        fieldCtx.field = it.key();
        field->apply(*field, *asset, it.value(), fieldCtx);
    }
    return asset;
}

}  // namespace haul::engine

/*
 * Lets a prefab and the entry laid over it be read as one tree while the written JSON stays
 * untouched. Reads go to a merged node when there is one and to the JSON otherwise. Begin opens a
 * merge by counting _merge up and makes the base a node of it; MergeInto then changes that node,
 * and Own copies a slot one level deep the first time the merge has to change it. Nodes live in a
 * deque that only grows at its end, so pointers to them hold as long as the arena does.
 */
#include "platform/engine/resources/merged_description.h"

#include <algorithm>

namespace haul::engine {

using nlohmann::json;

// A merged node is either an object or an array, so its flag alone decides; a description without
// any value is neither.
bool Description::IsObject() const {
    return _merged ? !_merged->array : _written && _written->is_object();
}

bool Description::IsArray() const {
    return _merged ? _merged->array : _written && _written->is_array();
}

size_t Description::Size() const {
    if (_merged) return _merged->array ? _merged->elements.size() : _merged->members.size();
    return _written && (_written->is_object() || _written->is_array()) ? _written->size() : 0;
}

Description Description::Find(std::string_view key) const {
    if (_merged) {
        if (_merged->array) return {};
        Description* member = _merged->Member(key);
        return member ? *member : Description();
    }
    if (!_written || !_written->is_object()) return {};
    auto it = _written->find(key);
    return it == _written->end() ? Description() : Description(&*it);
}

std::string_view Description::TextOr(std::string_view key) const {
    const Description value = Find(key);
    return value.IsString() ? std::string_view(value._written->get_ref<const std::string&>())
                            : std::string_view();
}

const json& Description::Json(DescriptionArena& arena) const {
    // Static, so that the reference returned for a missing value stays valid after the call.
    static const json kNull;
    if (_written) return *_written;
    return _merged ? arena.ToJson(*this) : kNull;
}

// The pointer leads into the members vector and is good only until Set inserts a key.
Description* Description::Merged::Member(std::string_view key) {
    // Few members (an object's properties, a component's fields): a walk beats a search.
    for (auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

void Description::Merged::Set(std::string_view key, Description value) {
    // The insert position keeps members sorted by key, the order in which ForEachMember has to
    // hand them out.
    auto at = std::lower_bound(members.begin(), members.end(), key,
                               [](const auto& member, std::string_view k) { return member.first < k; });
    if (at != members.end() && at->first == key)
        at->second = value;
    else
        members.insert(at, {key, value});
}

Description::Merged& DescriptionArena::NewNode(bool array) {
    Description::Merged& node = _nodes.emplace_back();
    node.merge = _merge;
    node.array = array;
    return node;
}

Description::Merged& DescriptionArena::Own(Description& slot) {
    // A node stamped with the current merge was made by it and can be changed in place; one from
    // an earlier merge may be shared and is copied.
    if (slot._merged && slot._merged->merge == _merge) return *slot._merged;
    Description::Merged& node = NewNode(slot.IsArray());
    if (slot._merged) {
        // This copy is shallow: nested nodes keep their old stamp, so each is copied in turn when
        // an override reaches it.
        node.members = slot._merged->members;
        node.elements = slot._merged->elements;
    } else if (node.array) {
        node.elements.reserve(slot.Size());
        slot.ForEachElement([&](Description element) { node.elements.push_back(element); });
    } else {
        node.members.reserve(slot.Size());
        slot.ForEachMember(
            [&](std::string_view key, Description value) { node.members.emplace_back(key, value); });
    }
    // Clearing the slot drops the pointer to the written JSON, which Json would otherwise prefer
    // over the merged node.
    slot = Description();
    slot._merged = &node;
    return node;
}

Description DescriptionArena::Begin(Description base) {
    ++_merge;
    Own(base);
    return base;
}

void DescriptionArena::MergeInto(Description& base, Description over) {
    Description::Merged& node = Own(base);
    // An array under `key` in this merge: the base's when it has one, else a new empty one.
    auto arrayUnder = [&](std::string_view key) -> Description::Merged& {
        Description* list = node.Member(key);
        if (!list || !list->IsArray()) {
            Description fresh;
            fresh._merged = &NewNode(true);
            node.Set(key, fresh);
            // Set may have moved the members, so the old pointer cannot be used and the key is
            // looked up again.
            list = node.Member(key);
        }
        return Own(*list);
    };
    over.ForEachMember([&](std::string_view key, Description value) {
        // Left out because the prefab is already laid under the result; BuildTree would refuse the
        // key as an unknown property.
        if (key == "prefab") return;
        if (key == "transform" && value.IsObject()) {
            if (Description* transform = node.Member(key); transform && transform->IsObject()) {
                Description::Merged& fields = Own(*transform);
                value.ForEachMember([&](std::string_view field, Description v) { fields.Set(field, v); });
                return;
            }
        } else if (key == "components" && value.IsArray()) {
            Description::Merged& components = arrayUnder(key);
            // Only the base's own components take merges: what an override adds stays as written, so an
            // instance may add several components of one type.
            const size_t baseCount = components.elements.size();
            std::vector<bool> merged(baseCount, false);
            value.ForEachElement([&](Description override) {
                // An override without a type text is added as written and refused when it is built.
                const std::string_view type = override.TextOr("type");
                // Each base component takes one override at most. With base types A, B, A and
                // three overrides of type A, the first goes into index 0, the second into index 2
                // and the third is added at the end.
                for (size_t i = 0; i < baseCount && !type.empty(); ++i) {
                    if (merged[i] || components.elements[i].TextOr("type") != type) continue;
                    Description::Merged& target = Own(components.elements[i]);
                    override.ForEachMember(
                        [&](std::string_view field, Description v) { target.Set(field, v); });
                    merged[i] = true;
                    return;
                }
                components.elements.push_back(override);
            });
            return;
        } else if (key == "children" && value.IsArray()) {
            Description::Merged& children = arrayUnder(key);
            value.ForEachElement([&](Description child) {
                Description* same = nullptr;
                // Children added earlier in this loop can match as well, unlike components. A
                // child that names a prefab is added unmerged, and BuildTree expands it later.
                const std::string_view name = child.TextOr("name");
                if (!name.empty() && !child.Contains("prefab"))
                    for (Description& existing : children.elements)
                        if (existing.TextOr("name") == name) same = &existing;
                if (same)
                    MergeInto(*same, child);
                else
                    children.elements.push_back(child);
            });
            return;
        }
        // Whatever has no merge rule, or is not of the expected kind on both sides, replaces the
        // base's value whole.
        node.Set(key, value);
    });
}

const json& DescriptionArena::ToJson(const Description& value) {
    // Nested Json calls add to _json while this reference is in use, which the deque allows
    // because its elements do not move.
    json& out = _json.emplace_back(value.IsArray() ? json::array() : json::object());
    if (value.IsArray())
        value.ForEachElement([&](Description element) { out.push_back(element.Json(*this)); });
    else
        value.ForEachMember(
            [&](std::string_view key, Description member) { out[std::string(key)] = member.Json(*this); });
    return out;
}

}  // namespace haul::engine

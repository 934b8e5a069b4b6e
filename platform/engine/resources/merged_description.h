#pragma once
// Object descriptions laid over their prefabs without copying either. A prefab instance reads as the prefab's
// tree with the instance's entry merged over it (scene_loader.h says how); most of both stays as written, so
// a merged description is the written JSON wherever nothing was merged, and a small node of its own only
// where something was: the object, its transform, its component list and the components an override went
// into, its children and the children an override went into. Every value a reader finally reads is one
// written in a file; those files outlive the merge (the scene's document and the prefabs the loader holds).
//
//   DescriptionArena arena;
//   Description base = arena.Begin(Description(&prefabRoot));  // a node this merge may change
//   arena.MergeInto(base, Description(&instanceEntry));
//   base.Find("transform").ForEachMember([](std::string_view key, Description value) { ... });

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haul::engine {

class DescriptionArena;

// A JSON value of a description: as written in a file, or put together by a merge (an object or an array
// whose members are descriptions again). Cheap to copy; valid while its arena and the files it points into
// are. A default one is no value at all (what Find gives for a missing key).
class Description {
public:
    Description() = default;
    explicit Description(const nlohmann::json* written) : _written(written) {}

    bool Exists() const { return _written || _merged; }
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const { return _written && _written->is_string(); }
    // Members of an object, elements of an array; 0 for anything else.
    size_t Size() const;
    // The member under `key` of an object; no value for a missing key or what is no object.
    Description Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key).Exists(); }
    // The text under `key` of an object, or "" when there is none or it is no text.
    std::string_view TextOr(std::string_view key) const;
    // An object's members in the order of their keys (the order nlohmann::json keeps them in).
    template <class F>
    void ForEachMember(F&& f) const;
    template <class F>
    void ForEachElement(F&& f) const;
    // The value as JSON: the written one, or (for a merged one, which only a reader of odd content asks for)
    // one put together in `arena`.
    const nlohmann::json& Json(DescriptionArena& arena) const;

private:
    friend class DescriptionArena;
    struct Merged;

    const nlohmann::json* _written = nullptr;
    Merged* _merged = nullptr;
};

class DescriptionArena {
public:
    DescriptionArena() = default;
    DescriptionArena(const DescriptionArena&) = delete;
    DescriptionArena& operator=(const DescriptionArena&) = delete;

    // `base` as a node of a new merge, which the merges into it may change: nodes of earlier merges, and what
    // is written, are never changed (they may be shared by several descriptions).
    Description Begin(Description base);
    // Lays the object `over` over the object `base` (a node from Begin): its properties replace the base's,
    // its transform merges into the base's by key, each of its components goes into the base's first
    // component of the same type that no other of its components went into (or is added), each of its
    // children goes into the base's last child of the same name (or is added), recursively. A "prefab" of
    // `over` is not taken over.
    void MergeInto(Description& base, Description over);

private:
    friend class Description;
    // The node that `slot` is in this merge, made (from a written value or another merge's node) when it is
    // not one yet.
    Description::Merged& Own(Description& slot);
    Description::Merged& NewNode(bool array);
    const nlohmann::json& ToJson(const Description& value);

    std::deque<Description::Merged> _nodes;
    std::deque<nlohmann::json> _json;
    unsigned _merge = 0;  // the merge in progress; 0 before the first
};

struct Description::Merged {
    unsigned merge = 0;  // the merge that made it, the only one that may change it
    bool array = false;
    std::vector<std::pair<std::string_view, Description>> members;  // in key order
    std::vector<Description> elements;

    Description* Member(std::string_view key);
    // The member under `key`, set to `value` (added in key order when missing).
    void Set(std::string_view key, Description value);
};

template <class F>
void Description::ForEachMember(F&& f) const {
    if (_merged) {
        for (const auto& [key, value] : _merged->members)
            f(key, value);
    } else if (_written && _written->is_object()) {
        for (auto it = _written->begin(); it != _written->end(); ++it)
            f(std::string_view(it.key()), Description(&it.value()));
    }
}

template <class F>
void Description::ForEachElement(F&& f) const {
    if (_merged) {
        for (const Description& element : _merged->elements)
            f(element);
    } else if (_written && _written->is_array()) {
        for (const nlohmann::json& element : *_written)
            f(Description(&element));
    }
}

}  // namespace haul::engine

#pragma once
// List helpers over scene objects and components.

#include <algorithm>
#include <vector>

#include "platform/engine/objects/transform.h"

namespace haul::framework::ListExtensionMethods {

// A new list of the objects (anything with a transform(): components or scene objects) ordered by increasing
// distance of their world positions from `mesureFrom`; equal distances keep their order.
template <class T>
std::vector<T*> SortByDistance(const std::vector<T*>& objects, const engine::Vec3& mesureFrom) {
    std::vector<std::pair<float, T*>> keyed;
    keyed.reserve(objects.size());
    for (T* o : objects)
        keyed.emplace_back(glm::distance(o->transform().Position(), mesureFrom), o);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    out.reserve(keyed.size());
    for (auto& [d, o] : keyed)
        out.push_back(o);
    return out;
}

}  // namespace haul::framework::ListExtensionMethods

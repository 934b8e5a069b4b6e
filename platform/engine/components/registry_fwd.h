#pragma once
// The registries' names without the registries (platform/engine/components/registry.h): enough to hold a
// registry, pass one on, or declare how a type of one's own is read from content.

#include <nlohmann/json_fwd.hpp>

namespace haul::engine {

struct LoadContext;
class ComponentRegistry;
class AssetRegistry;
template <class Base>
struct FieldInfo;

// How a field of type V is read from content: `static V Parse(const nlohmann::json&, const LoadContext&)`.
// The readers of every kind live in field_traits.h, which the places that register types include.
template <class V, class = void>
struct FieldTraits;

}  // namespace haul::engine

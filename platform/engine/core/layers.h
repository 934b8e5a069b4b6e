#pragma once
// Layer names and numbers (0..31). Layers 0-7 are the engine's; content names the others in build.json.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace haul::engine {

// A set of layers, one bit per layer; content writes it as a list of layer names.
struct LayerMask {
    uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u); }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;

    Layers();
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);

    // Bit mask of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    // Every layer but the one that ignores rays.
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << IgnoreRaycast);

private:
    std::array<std::string, kCount> _names;
};

}  // namespace haul::engine

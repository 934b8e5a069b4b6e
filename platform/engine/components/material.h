#pragma once
// Materials: the look of a renderer. A material is an asset shared by every renderer that names it; a renderer
// that changes its own look takes a private copy first (MeshRenderer::MaterialInstance).

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/resources/asset.h"

namespace haul::engine {

// The renderer reads "_SrcBlend", "_DstBlend" (blend factors: 0 zero, 1 one, 5 source alpha, 10 one minus source
// alpha), "_ZWrite" (0/1) and the render queue (-1: the shader's own, 2000 opaque; >= 2450 cut-out; >= 3000
// blended, drawn back to front after the opaque ones).
class Material : public Asset {
public:
    static constexpr int kOpaqueQueue = 2000;   // what RenderQueue -1 stands for
    static constexpr int kCutoutQueue = 2450;   // from here on, alpha-tested
    static constexpr int kBlendedQueue = 3000;  // from here on, blended back to front

    Color MainColor{1, 1, 1, 1};
    std::shared_ptr<Texture> MainTexture;
    bool Unlit = false;
    int RenderQueue = -1;
    std::map<std::string, float> Floats;
    std::map<std::string, int> Ints;
    std::set<std::string> Keywords;

    // Paint over the main colour: each channel c of the mask tints towards PaintColors[c] by its value.
    std::shared_ptr<Texture> PaintMask;
    Color PaintColors[4] = {
        {0.922f, 0.341f, 0.341f, 1}, {0.184f, 0.502f, 0.929f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};

    float GetFloat(const std::string& name, float fallback = 0) const {
        auto it = Floats.find(name);
        return it == Floats.end() ? fallback : it->second;
    }
    int GetInt(const std::string& name, int fallback = 0) const {
        auto it = Ints.find(name);
        return it == Ints.end() ? fallback : it->second;
    }
    void SetFloat(const std::string& name, float v) { Floats[name] = v; }
    void SetInt(const std::string& name, int v) { Ints[name] = v; }
    void EnableKeyword(const std::string& k) { Keywords.insert(k); }
    void DisableKeyword(const std::string& k) { Keywords.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return Keywords.count(k) != 0; }
    // The queue the renderer sorts by: RenderQueue, or the opaque queue for -1.
    int EffectiveQueue() const { return RenderQueue < 0 ? kOpaqueQueue : RenderQueue; }
    bool IsBlended() const { return EffectiveQueue() >= kBlendedQueue; }

    // The render state the renderer uses. Blended materials (queue >= 3000) default to alpha blending without
    // depth writes; the others to no blending with depth writes. Alpha testing is on for the "_ALPHATEST_ON"
    // keyword or a cut-out queue (2450..2999), with the "_Cutoff" threshold (0.5 by default).
    int SrcBlend() const { return GetInt("_SrcBlend", IsBlended() ? 5 : 1); }
    int DstBlend() const { return GetInt("_DstBlend", IsBlended() ? 10 : 0); }
    bool ZWrite() const { return GetInt("_ZWrite", IsBlended() ? 0 : 1) != 0; }
    bool AlphaTest() const {
        return IsKeywordEnabled("_ALPHATEST_ON") ||
               (EffectiveQueue() >= kCutoutQueue && EffectiveQueue() < kBlendedQueue);
    }
    float AlphaCutoff() const { return GetFloat("_Cutoff", 0.5f); }
    // "_ALPHAPREMULTIPLY_ON": colours are multiplied by their alpha before blending (the transparent mode).
    bool PremultipliedAlpha() const { return IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("MainColor", &Material::MainColor)
            .Field("MainTexture", &Material::MainTexture)
            .Field("Unlit", &Material::Unlit)
            .Field("RenderQueue", &Material::RenderQueue)
            .Field("Floats", &Material::Floats)
            .Field("Ints", &Material::Ints)
            .Field("PaintMask", &Material::PaintMask);
    }
};

}  // namespace haul::engine

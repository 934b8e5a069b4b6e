#pragma once
// Gathers a frame from the active scene: the main camera, the light, mesh renderers grouped into instanced
// batches by mesh and material (with the animator's pose applied and the ones outside the view culled),
// blended objects sorted back to front, tubes, particles and world texts.

#include <unordered_map>
#include <vector>

#include "platform/engine/time/time.h"
#include "platform/render/frame_data.h"

namespace haul::engine {
class Engine;
class MeshRenderer;
class Scene;
}  // namespace haul::engine

namespace haul::render {

struct CollectOptions {
    bool characterArms = true;  // draw arms on capsule characters that have an animator
    bool cull = true;
    // Capsules shorter than these on the screen (pixels) are drawn coarse and without arms, or tiny.
    float coarseBelowPixels = 32.0f;
    float tinyBelowPixels = 12.0f;
    int screenHeight = 1280;
    int shadowMapSize = kDefaultShadowMapSize;  // of the renderer that draws the frame: texel snapping
};

class FrameCollector {
public:
    // Fills `frame` for the engine's active scene. Without a main camera the frame has no 3D part.
    void Collect(engine::Engine& engine, const CollectOptions& options, FrameData& frame);

private:
    struct BatchKey {
        int queue;
        MeshId mesh;
        const engine::Material* material;
        bool receiveShadows;
        friend bool operator==(const BatchKey&, const BatchKey&) = default;
    };
    struct KeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    struct Group {
        BatchKey key;
        std::vector<InstanceData> instances;
    };
    // Groups are reused from frame to frame (their instance vectors keep their capacity); only the first
    // `used` of each list are live.
    struct Groups {
        std::vector<Group> list;
        size_t used = 0;
        std::unordered_map<BatchKey, size_t, KeyHash> index;
        void Reset();
    };
    void Add(Groups& groups, const BatchKey& key, const InstanceData& instance);
    static void Flatten(Groups& groups, std::vector<InstanceData>& instances, std::vector<DrawBatch>& out);

    // The frame's parts, in the order Collect gathers them (the environment, view, light, tubes and texts are
    // plain functions of the scene).
    struct Frustum;
    struct ShadowBox;
    static ShadowBox CollectShadowView(const FrameData& frame, engine::ShadowQuality quality,
                                       float shadowDistance, int shadowMapSize, ShadowView& shadow);
    void CollectMeshes(const engine::Scene& scene, uint64_t frameNumber, const CollectOptions& options,
                       const Frustum& frustum, const ShadowBox& shadowBox, FrameData& frame);
    void CollectParticles(const engine::Scene& scene, const CollectOptions& options, const Frustum& frustum,
                          FrameData& frame);

    Groups _visible, _casters;
    std::vector<std::pair<float, ParticleInstance>> _particles;  // depth, particle
};

}  // namespace haul::render

/*
 * Turns the active scene into a FrameData: flat lists of instances, batches, tubes, particles and
 * text vertices. FrameCollector::Collect drives it, first environment, view and light, then the
 * shadow box and the frustum made from them, then the drawables tested against or sorted by these.
 * Solid meshes are grouped by BatchKey in scratch Groups and flattened into contiguous instance
 * ranges, while blended meshes, particles and texts are sorted back to front. The scratch lists
 * belong to the collector and are reused from frame to frame, so two Collect calls on one
 * collector must not overlap. Draws hold raw material pointers and own none of them.
 */
#include "platform/render/frame_collector.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/components/animator.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/font.h"
#include "platform/engine/components/light.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/components/particle_system.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"
#include "platform/render/pose.h"
#include "platform/render/render_settings.h"

namespace haul::render {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Runs first in Collect, since the later steps append to these lists and take their current sizes
// as start offsets. Clearing a vector keeps its capacity, so a FrameData that is reused soon stops
// allocating.
void FrameData::Clear() {
    hasCamera = false;
    shadow = ShadowView{};
    instances.clear();
    opaque.clear();
    casterInstances.clear();
    casters.clear();
    blended.clear();
    tubeMesh.Clear();
    tubes.clear();
    particles.clear();
    textVertices.clear();
    texts.clear();
    stats = FrameStats{};
}

namespace {

constexpr engine::Color kDefaultColor{0.8f, 0.8f, 0.8f, 1.0f};
// Re-check a renderer's animator link this often (frames), spread over frames by the renderer's identity.
constexpr uint64_t kPoseRecheckFrames = 60;

// The plane dot(n, p) + d = 0. With n of unit length, Distance is in world units, positive on the
// side n points to and negative behind it.
struct Plane {
    Vec3 n;
    float d;
    float Distance(const Vec3& p) const { return glm::dot(n, p) + d; }
};

// The six planes of a view-projection matrix (normals point inwards).
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    // glm stores columns, so m[c][r] is column c, row r, and a row has to be gathered across the
    // four columns. A point's clip x is dot(row0, p) and its clip w is dot(row3, p).
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Inside means -w <= x <= w, and likewise for y and z, so x >= -w becomes dot(row3 + row0, p)
    // >= 0. For an identity matrix the first plane is (1, 0, 0, 1), which gives x + 1 >= 0. Using
    // row3 + row2 for the near plane assumes clip depth from -w to w.
    const Vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the length of the normal, d included, makes Distance a true distance that
        // can be compared with a sphere's radius.
        float len = glm::length(Vec3(planes[i]));
        out[i] = Plane{Vec3(planes[i]) / len, planes[i].w / len};
    }
}

// Rejects a sphere only when it lies wholly behind one plane. One just outside a corner of the
// frustum can still pass, which costs a needless draw but never drops a visible object.
bool SphereVisible(const Plane planes[6], const Vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].Distance(c) < -r) return false;
    return true;
}

// Radius of the sphere around a mesh of half-size `e` drawn with `m`.
float BoundingRadius(const Mat4& m, const Vec3& e) {
    // The absolute axes weighted by the half-sizes add up to the half-size of the world-aligned
    // box, and its half-diagonal is the radius. An identity matrix with e = (0.5, 1, 0.5) gives
    // sqrt(1.5), about 1.22. The translation plays no part, so the caller supplies the centre.
    return glm::length(glm::abs(Vec3(m[0])) * e.x + glm::abs(Vec3(m[1])) * e.y + glm::abs(Vec3(m[2])) * e.z);
}

// Finds the animator that poses a renderer, or null, through a cache kept on the renderer itself,
// so that the walk up the parents is not repeated for each renderer in each frame.
engine::Animator* PoseAnimator(const engine::MeshRenderer& r, uint64_t frame) {
    auto& cache = r.PoseCache;
    // Spreads the lookups of renderers without an animator over 60 frames: handle index 65 gives
    // stagger 5, so it looks again in frames 55, 115 and so on.
    const uint64_t stagger = r.Handle().index % kPoseRecheckFrames;
    // Looks up on first use, when a link that was once set no longer resolves, or on the staggered
    // frame while there is none. A link that still resolves is kept without another search. The
    // checkedFrame test stops a second lookup within the same frame.
    bool recheck =
        !cache.checked || (cache.animator.Id().generation != 0 && !cache.animator) ||
        (!cache.animator && (frame + stagger) % kPoseRecheckFrames == 0 && frame != cache.checkedFrame);
    if (recheck) {
        cache.animator = r.object().GetComponentInParent<engine::Animator>();
        cache.checked = true;
        cache.checkedFrame = frame;
        if (engine::Animator* a = cache.animator.Get()) {
            // The key is computed only here, at lookup, so an animator's phase stays steady
            // between frames. The multiplier is odd, so siblings whose paths hash alike still get
            // different keys.
            const engine::Transform& t = a->transform();
            cache.phaseKey = static_cast<uint32_t>(std::hash<std::string>{}(a->object().Path())) ^
                             static_cast<uint32_t>(t.SiblingIndex() * 0x9E3779B1u);
        }
    }
    return cache.animator.Get();
}

Mat4 ArmShape() {
    // The arm mesh is a capsule centred on its middle; hang it from its top end.
    return glm::translate(Mat4(1.0f), Vec3(0, -kArmLength * 0.5f, 0));
}

}  // namespace

// The shadow flag takes bit 0, the mesh the bits from 1 up and the queue those from 8 up, so small
// values do not overlap before the final multiply spreads them over the word. It must hash no
// field that key equality ignores, or equal keys would land in separate groups.
size_t FrameCollector::KeyHash::operator()(const BatchKey& k) const {
    size_t h = std::hash<const void*>{}(k.material);
    h ^= (static_cast<size_t>(k.queue) << 8) ^ (static_cast<size_t>(k.mesh) << 1) ^
         (k.receiveShadows ? 1u : 0u);
    return h * 0x9E3779B97F4A7C15ull;
}

// Empties the groups in use but keeps them in the list, so their instance vectors hold on to their
// memory for the next frame. Groups from `used` upwards are already empty, which Add relies on
// when it takes one over.
void FrameCollector::Groups::Reset() {
    for (size_t i = 0; i < used; ++i)
        list[i].instances.clear();
    used = 0;
    index.clear();
}

// Appends an instance to the group of its key, opening a group when the key is new. The index
// holds slot numbers rather than pointers, so it stays right when the list grows.
void FrameCollector::Add(Groups& groups, const BatchKey& key, const InstanceData& instance) {
    auto it = groups.index.find(key);
    size_t slot;
    if (it == groups.index.end()) {
        slot = groups.used++;
        // The list grows only when no idle group is left. After a frame with three keys, a frame
        // with two reuses slots 0 and 1 and leaves slot 2 idle.
        if (slot == groups.list.size()) groups.list.emplace_back();
        groups.list[slot].key = key;
        groups.index.emplace(key, slot);
    } else {
        slot = it->second;
    }
    groups.list[slot].instances.push_back(instance);
}

// Copies the groups one after another into `instances` and appends a batch for each to `out`.
// Sorting slot numbers avoids moving the groups and their instance vectors.
void FrameCollector::Flatten(Groups& groups, std::vector<InstanceData>& instances,
                             std::vector<DrawBatch>& out) {
    std::vector<size_t> order(groups.used);
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Queue order first; inside a queue keep meshes together so the renderer switches buffers less.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const BatchKey& ka = groups.list[a].key;
        const BatchKey& kb = groups.list[b].key;
        if (ka.queue != kb.queue) return ka.queue < kb.queue;
        if (ka.mesh != kb.mesh) return ka.mesh < kb.mesh;
        // Slots are handed out in the order keys were first seen. Using them as the last tie-break
        // makes the order total, so std::sort gives the same result for the same input.
        return a < b;
    });
    for (size_t i : order) {
        const Group& g = groups.list[i];
        DrawBatch batch;
        batch.mesh = g.key.mesh;
        batch.material = g.key.material;
        batch.receiveShadows = g.key.receiveShadows;
        batch.queue = g.key.queue;
        // Must be read before the insert below. With `instances` empty at the start, groups of 3
        // and 2 instances become the ranges first 0, count 3 and first 3, count 2.
        batch.first = static_cast<uint32_t>(instances.size());
        batch.count = static_cast<uint32_t>(g.instances.size());
        instances.insert(instances.end(), g.instances.begin(), g.instances.end());
        out.push_back(batch);
    }
}

// [SECTION] The frame's parts

struct FrameCollector::Frustum {
    Plane planes[6];
    explicit Frustum(const Mat4& viewProjection) { FrustumPlanes(viewProjection, planes); }
    bool SphereVisible(const Vec3& center, float radius) const {
        // The qualification is needed: inside the class the plain name finds this two-argument
        // member and hides the free function.
        return render::SphereVisible(planes, center, radius);
    }
};

// The light's view of the shadowed part of the scene: an orthographic box in light space.
struct FrameCollector::ShadowBox {
    Mat4 lightView{1.0f};
    Vec3 min{0}, max{0};
    bool Contains(const Vec3& center, float radius) const {
        const Vec3 l = Vec3(lightView * Vec4(center, 1.0f));
        // Overlap test of the sphere with the box, in light space, where z grows along the light's
        // direction. The side towards the light is left open: a sphere may lie any distance before
        // min.z and still count as a caster.
        return l.x + radius >= min.x && l.x - radius <= max.x && l.y + radius >= min.y &&
               l.y - radius <= max.y && l.z - radius <= max.z;
    }
};

namespace {

// Fog and ambient light from the scene's RenderSettings, or the defaults; returns the shadow distance.
float CollectEnvironment(const engine::Scene* scene, const engine::Camera* camera, EnvironmentData& env) {
    // Starts from defaults, so a call without a scene or camera still leaves a complete
    // environment. The background has to be set before the fog colour, which may fall back to it.
    env = EnvironmentData{};
    if (camera) env.background = camera->BackgroundColor;
    const RenderSettings* settings = scene ? RenderSettings::Current(*scene) : nullptr;
    const SceneLook& look = settings ? static_cast<const SceneLook&>(*settings) : kDefaultLook;
    env.fog = look.Fog;
    // A fog colour with zero alpha means "use the background", so distant objects fade into what
    // is behind them.
    env.fogColor = look.FogColor.w > 0 ? look.FogColor : env.background;
    env.fogStart = look.FogStart;
    // Keeps the fog range above zero even when the settings are reversed: start 20 and end 10 give
    // an end of 20.01.
    env.fogEnd = std::max(look.FogEnd, look.FogStart + 0.01f);
    env.ambientSky = look.AmbientSky;
    env.ambientGround = look.AmbientGround;
    return look.ShadowDistance;
}

// Copies the camera into the frame. The later steps read this copy for culling, depths, billboards
// and the shadow box, so it has to be filled before them. The field of view is in degrees and
// vertical.
void CollectView(const engine::Camera& camera, ViewData& view) {
    const engine::Transform& ct = camera.transform();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.position = ct.Position();
    view.right = ct.Right();
    view.up = ct.Up();
    view.forward = ct.Forward();
    view.nearClip = camera.NearClip;
    view.farClip = camera.FarClip;
    view.fieldOfView = camera.FieldOfView;
    view.aspect = camera.Aspect();
}

// The first enabled light, else a sun from the upper left behind the camera's usual side.
void CollectLight(const engine::Scene& scene, LightData& light) {
    if (const engine::Light* main = engine::Light::Main(scene)) {
        light.direction = main->Direction();
        light.color = Vec3(main->LightColor) * main->Intensity;
        light.shadows = main->Shadows;
        // Colour already includes the intensity, and the strength is held to 0..1 whatever the
        // component says.
        light.shadowStrength = std::clamp(main->ShadowStrength, 0.0f, 1.0f);
    } else {
        light.direction = glm::normalize(engine::EulerToQuat(Vec3(50, -30, 0)) * engine::vec3::forward);
        light.color = Vec3(1.0f, 0.96f, 0.9f);
    }
}

// All tubes share one mesh, and a draw is a range of its indices. If the first tube leaves 600
// indices, the second starts at firstIndex 600. Tubes are not culled against the view.
void CollectTubes(const engine::Scene& scene, FrameData& frame) {
    for (engine::TubeRenderer* tube : engine::TubeRenderer::EnabledTubes(scene)) {
        const std::vector<Vec3> points = tube->WorldPoints();
        TubeDraw draw;
        draw.material = tube->SharedMaterial.get();
        draw.color = draw.material ? draw.material->MainColor : kDefaultColor;
        draw.castShadows = tube->CastShadows;
        draw.firstIndex = static_cast<uint32_t>(frame.tubeMesh.indices.size());
        AppendTube(points, tube->Radius, 14, frame.tubeMesh);
        draw.indexCount = static_cast<uint32_t>(frame.tubeMesh.indices.size()) - draw.firstIndex;
        // AppendTube may add nothing, and an empty range is not worth a draw.
        if (draw.indexCount > 0) frame.tubes.push_back(draw);
    }
}

// The anchor of an aligned text box: the point of the box that sits on the text's object.
Vec2 TextAnchorPoint(engine::TextAnchor alignment, Vec2 box) {
    // Alignments count left to right, then top to bottom, three a row, and y points up, so row 0
    // sits at box.y. Value 5 is column 2, row 1: in a box of 4 by 2 the anchor is (4, 1).
    // Reordering the enum would break this.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    return Vec2(column == 0   ? 0.0f
                : column == 1 ? box.x * 0.5f
                              : box.x,
                row == 0   ? box.y
                : row == 1 ? box.y * 0.5f
                           : 0.0f);
}

// Lays the text out in a box of its own measured size, then maps that flat box into the world
// along two scaled axes. A billboard takes the camera's axes but keeps the object's scale.
void AppendWorldText(const engine::WorldText& text, engine::Font& font, const ViewData& view,
                     std::vector<engine::PlacedGlyph>& glyphs, FrameData& frame) {
    const engine::Transform& t = text.transform();
    const Vec3 origin = t.Position();
    const Vec3 scale = t.LossyScale();
    const Vec3 right = (text.Billboard ? view.right : t.Right()) * scale.x;
    const Vec3 up = (text.Billboard ? view.up : t.Up()) * scale.y;
    const float size = text.DrawnSize();
    const Vec2 box = font.Measure(text.Content, size);
    glyphs.clear();
    font.Layout(text.Content, engine::TextStyle{size, text.Alignment, false, 1.0f}, box, glyphs);
    const Vec2 anchor = TextAnchorPoint(text.Alignment, box);
    TextDraw draw;
    draw.atlas = font.Atlas();
    draw.first = static_cast<uint32_t>(frame.textVertices.size());
    draw.outlineColor = text.OutlineColor;
    draw.outline =
        std::clamp(text.OutlineWidth * engine::Font::kBakeSize / font.DistanceRange(), 0.0f, 0.45f);
    // Depth along the view direction, not the distance to the camera, as for blended meshes and
    // particles.
    draw.depth = glm::dot(origin - view.position, view.forward);
    auto place = [&](Vec2 p) { return origin + right * (p.x - anchor.x) + up * (p.y - anchor.y); };
    for (const engine::PlacedGlyph& g : glyphs) {
        // The v coordinate is flipped: the glyph's lower edge takes uvMax.y. Each glyph becomes
        // two triangles, six vertices in all, with no index buffer.
        const TextVertex v00{place({g.min.x, g.min.y}), {g.uvMin.x, g.uvMax.y}, text.TextColor};
        const TextVertex v10{place({g.max.x, g.min.y}), {g.uvMax.x, g.uvMax.y}, text.TextColor};
        const TextVertex v11{place({g.max.x, g.max.y}), {g.uvMax.x, g.uvMin.y}, text.TextColor};
        const TextVertex v01{place({g.min.x, g.max.y}), {g.uvMin.x, g.uvMin.y}, text.TextColor};
        frame.textVertices.insert(frame.textVertices.end(), {v00, v10, v11, v00, v11, v01});
    }
    draw.count = static_cast<uint32_t>(frame.textVertices.size()) - draw.first;
    if (draw.count > 0) frame.texts.push_back(draw);
}

// Back to front.
void CollectTexts(engine::Engine& engine, const engine::Scene& scene, FrameData& frame) {
    std::vector<engine::PlacedGlyph> glyphs;
    for (engine::WorldText* text : engine::WorldText::EnabledTexts(scene)) {
        if (text->Content.empty()) continue;
        if (engine::Font* font = engine.fonts().Default(text->Bold))
            AppendWorldText(*text, *font, frame.view, glyphs, frame);
    }
    // Sorts only the draws. Their first and count still point at the right vertices, since
    // textVertices stays as it was. The stable sort keeps texts of equal depth in scene order, so
    // they do not swap between frames.
    std::stable_sort(frame.texts.begin(), frame.texts.end(),
                     [](const TextDraw& a, const TextDraw& b) { return a.depth > b.depth; });
}

}  // namespace

// An orthographic box around the part of the view within the shadow distance, snapped to whole texels.
FrameCollector::ShadowBox FrameCollector::CollectShadowView(const FrameData& frame,
                                                            engine::ShadowQuality quality,
                                                            float shadowDistance, int shadowMapSize,
                                                            ShadowView& shadow) {
    ShadowBox box;
    shadow.enabled = frame.light.shadows && quality != engine::ShadowQuality::Disable;
    shadow.soft = quality == engine::ShadowQuality::All;
    // The box returned here is still all zeros, so callers must look at shadow.enabled before they
    // use Contains.
    if (!shadow.enabled) return box;
    const ViewData& view = frame.view;
    // A pure rotation about the world origin. Light space therefore stays put while the camera
    // moves, which the texel snapping below depends on.
    box.lightView = glm::inverse(engine::TRS(Vec3(0), engine::LookRotation(frame.light.direction), Vec3(1)));
    const float nearD = view.nearClip;
    // The range reaches at least one unit past the near plane but never beyond the far plane. Near
    // 0.3 with shadow distance 0 gives 1.3, and distance 150 with a far clip of 1000 gives 150.
    const float farD = std::min(view.farClip, std::max(shadowDistance, nearD + 1.0f));
    const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f);
    const float tanX = tanY * view.aspect;
    box.min = Vec3(1e30f);
    box.max = Vec3(-1e30f);
    // Visits the eight corners of the view volume cut off at farD. With a 60 degree field of view
    // and aspect 16:9, the corners at d = 10 lie about 10.26 sideways and 5.77 up or down from the
    // axis.
    for (float d : {nearD, farD})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                Vec3 world = view.position + view.forward * d + view.right * (sx * tanX * d) +
                             view.up * (sy * tanY * d);
                Vec3 l = Vec3(box.lightView * Vec4(world, 1.0f));
                box.min = glm::min(box.min, l);
                box.max = glm::max(box.max, l);
            }
    // Snap the box to whole texels so shadows do not shimmer as the camera moves.
    const float extent = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
    // The larger side is used for both axes, so the box is square and a texel has one world size.
    const float texel = extent / static_cast<float>(shadowMapSize);
    shadow.texelWorld = texel;
    if (texel > 0) {
        // With a texel of 0.05, a min.x of 3.12 becomes 3.10. The maximum is then rebuilt from the
        // minimum, which keeps the size exact instead of rounding both ends separately.
        box.min.x = std::floor(box.min.x / texel) * texel;
        box.min.y = std::floor(box.min.y / texel) * texel;
        box.max.x = box.min.x + extent;
        box.max.y = box.min.y + extent;
    }
    box.min.z -= 120.0f;  // casters between the light and the view
    const Mat4 ortho = glm::orthoLH_NO(box.min.x, box.max.x, box.min.y, box.max.y, box.min.z, box.max.z);
    shadow.lightViewProjection = ortho * box.lightView;
    return box;
}

// Opaque and cut-out renderers into instanced groups (seen ones and shadow casters), blended ones one by one,
// back to front.
void FrameCollector::CollectMeshes(const engine::Scene& scene, uint64_t frameNumber,
                                   const CollectOptions& options, const Frustum& frustum,
                                   const ShadowBox& shadowBox, FrameData& frame) {
    _visible.Reset();
    _casters.Reset();
    const ViewData& view = frame.view;
    // Pixels that one world unit covers at a depth of one unit.
    const float pixelsPerUnitAtOne =
        static_cast<float>(options.screenHeight) / (2.0f * std::tan(glm::radians(view.fieldOfView) * 0.5f));

    for (engine::MeshRenderer* r : engine::MeshRenderer::EnabledRenderers(scene)) {
        frame.stats.renderers++;
        const engine::Material* material = r->DrawnMaterial();
        const Mat4 world = r->transform().LocalToWorldMatrix();
        // A plain cast, so the MeshKind values must match those of MeshId.
        const MeshId mesh = static_cast<MeshId>(r->Mesh);
        engine::Animator* animator = PoseAnimator(*r, frameNumber);
        const bool posed = animator && animator->IsActiveAndEnabled();
        PoseMatrices pose;
        if (posed) pose = ComputePose(animator->Pose(), animator->PoseTime(), PhaseOf(r->PoseCache.phaseKey));
        const bool arms = posed && options.characterArms && r->Mesh == engine::MeshKind::Capsule;

        InstanceData instance;
        // The pose multiplies on the right, so it acts in the object's own space, before its
        // placement in the world.
        instance.model = posed ? world * pose.body : world;
        instance.color = material ? material->MainColor : kDefaultColor;
        const Vec3 extents = engine::MeshRenderer::MeshExtents(r->Mesh);
        const Vec3 center(instance.model[3]);
        // Poses (arms, jumps) reach a little beyond the mesh.
        const float radius = BoundingRadius(world, extents) * (posed ? 1.6f : 1.0f) + 0.01f;
        const int queue = material ? material->EffectiveQueue() : engine::Material::kOpaqueQueue;
        const bool visible = !options.cull || frustum.SphereVisible(center, radius);
        // Only counted, not skipped: an object outside the view may still cast a shadow into it.
        if (!visible) frame.stats.culled++;

        if (material && material->IsBlended()) {
            if (visible) {
                BlendedDraw d;
                d.mesh = mesh;
                d.material = material;
                d.receiveShadows = r->ReceiveShadows;
                d.instance = instance;
                d.queue = queue;
                d.depth = glm::dot(center - view.position, view.forward);
                frame.blended.push_back(d);
            }
            continue;  // blended objects cast no shadow
        }
        // Capsules far away (a crowd's back rows) are small on the screen: a coarse mesh and no arms do.
        bool coarse = false, tiny = false;
        if (r->Mesh == engine::MeshKind::Capsule) {
            // World units become pixels by dividing by depth. At 1080 pixels and 60 degrees,
            // pixelsPerUnitAtOne is about 935, so an unscaled capsule, 2 units tall, covers about
            // 37 pixels at depth 50. A centre at or behind the camera counts as huge, which also
            // avoids dividing by zero.
            const float depth = glm::dot(center - view.position, view.forward);
            const float pixels =
                depth > 0 ? glm::length(Vec3(world[1])) * 2.0f * pixelsPerUnitAtOne / depth : 1e9f;
            coarse = pixels < options.coarseBelowPixels;
            tiny = pixels < options.tinyBelowPixels;
        }
        const MeshId drawn = tiny ? MeshId::CapsuleTiny : coarse ? MeshId::CapsuleCoarse : mesh;
        const BatchKey key{queue, drawn, material, r->ReceiveShadows};
        const BatchKey armKey{queue, MeshId::Arm, material, r->ReceiveShadows};
        if (visible) {
            Add(_visible, key, instance);
            // The arm matrices are relative to the object, not to pose.body. Read from the right,
            // the capsule is hung from its end, posed, then placed in the world.
            if (arms && !coarse)
                for (const Mat4& arm : pose.arms)
                    Add(_visible, armKey, InstanceData{world * arm * ArmShape(), instance.color});
        }
        // Independent of `visible`. The enabled test comes before Contains because the box is
        // meaningless without shadows.
        if (frame.shadow.enabled && r->CastShadows && shadowBox.Contains(center, radius)) {
            // Shadows are soft and small: the coarse capsule casts them, arms only when seen up close.
            const MeshId caster = r->Mesh != engine::MeshKind::Capsule ? mesh
                                  : coarse                             ? MeshId::CapsuleTiny
                                                                       : MeshId::CapsuleCoarse;
            const BatchKey shadowKey{queue, caster, material, r->ReceiveShadows};
            Add(_casters, shadowKey, instance);
            if (arms && !coarse)
                for (const Mat4& arm : pose.arms)
                    Add(_casters, armKey, InstanceData{world * arm * ArmShape(), instance.color});
        }
    }
    Flatten(_visible, frame.instances, frame.opaque);
    Flatten(_casters, frame.casterInstances, frame.casters);
    frame.stats.batches = static_cast<uint32_t>(frame.opaque.size());
    // The queue outranks depth, so a material in a later queue is drawn later even when it is
    // farther away.
    std::stable_sort(frame.blended.begin(), frame.blended.end(),
                     [](const BlendedDraw& a, const BlendedDraw& b) {
                         if (a.queue != b.queue) return a.queue < b.queue;
                         return a.depth > b.depth;
                     });
}

// Back to front.
void FrameCollector::CollectParticles(const engine::Scene& scene, const CollectOptions& options,
                                      const Frustum& frustum, FrameData& frame) {
    const ViewData& view = frame.view;
    // Particles of all systems go into one list, so that overlapping systems are sorted against
    // each other rather than drawn one after the other.
    _particles.clear();
    for (engine::ParticleSystem* system : engine::ParticleSystem::EnabledSystems(scene)) {
        for (const engine::Particle& p : system->Particles()) {
            const float size = p.CurrentSize();
            // Particles that would show nothing are dropped before the costlier cull and sort.
            // Below, the full size serves as the culling radius.
            if (size <= 0 || p.color.w <= 0) continue;
            if (options.cull && !frustum.SphereVisible(p.position, size)) continue;
            _particles.push_back({glm::dot(p.position - view.position, view.forward),
                                  ParticleInstance{Vec4(p.position, size), p.color}});
        }
    }
    std::sort(_particles.begin(), _particles.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    frame.particles.reserve(_particles.size());
    for (const auto& p : _particles)
        frame.particles.push_back(p.second);
}

// [SECTION] The frame

void FrameCollector::Collect(engine::Engine& engine, const CollectOptions& options, FrameData& frame) {
    frame.Clear();
    const engine::Scene* scene = engine.ActiveScene();
    const engine::Camera* camera = scene ? engine::Camera::Main(*scene) : nullptr;
    const float shadowDistance = CollectEnvironment(scene, camera, frame.environment);
    // Without a camera the frame keeps its fresh environment and empty lists, and hasCamera stays
    // false to tell the renderer that the view is not valid.
    if (!camera) return;
    frame.hasCamera = true;
    CollectView(*camera, frame.view);
    CollectLight(*scene, frame.light);
    const ShadowBox shadowBox = CollectShadowView(frame, engine.time().shadowQuality, shadowDistance,
                                                  options.shadowMapSize, frame.shadow);
    const Frustum frustum(frame.view.viewProjection);
    CollectMeshes(*scene, engine.time().frameCount, options, frustum, shadowBox, frame);
    CollectTubes(*scene, frame);
    CollectParticles(*scene, options, frustum, frame);
    CollectTexts(engine, *scene, frame);
}

}  // namespace haul::render

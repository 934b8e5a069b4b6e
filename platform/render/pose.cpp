/*
 * Turns a pose, the time spent in it and a phase into matrices for the body and two arms. Nothing
 * is stored between calls, so the same inputs give the same pose. ComputePose() builds the body
 * first and then hangs the arms from it, so they follow its lean, hop and squash.
 */
#include "platform/render/pose.h"

#include <algorithm>
#include <cmath>

namespace haul::render {
namespace {

using engine::Mat4;
using engine::Vec3;

constexpr float kTau = 6.28318530718f;

Mat4 Translate(Vec3 v) {
    return glm::translate(Mat4(1.0f), v);
}
Mat4 Rotate(float degrees, Vec3 axis) {
    return glm::mat4_cast(engine::AngleAxis(degrees, axis));
}
Mat4 Scale(Vec3 s) {
    return glm::scale(Mat4(1.0f), s);
}

// Lean, roll and turn about the feet, so the character stays on the ground.
Mat4 AboutFeet(float leanForward, float roll, float yaw, Vec3 scale) {
    // Read from right to left: the feet are lifted from y = -1 to the origin, everything turns and
    // scales there, and the last step puts them back. With a y scale of 0.9 the head goes from 1
    // to 2, 1.8 and then 0.8, while the feet stay at -1.
    return Translate(Vec3(0, -1, 0)) * Rotate(yaw, Vec3(0, 1, 0)) * Rotate(leanForward, Vec3(1, 0, 0)) *
           Rotate(roll, Vec3(0, 0, 1)) * Scale(scale) * Translate(Vec3(0, 1, 0));
}

// An arm hanging from the shoulder, swung forward by `swing` degrees and out to the side by `spread`.
Mat4 Arm(const Mat4& body, int side, float swing, float spread) {
    const float s = side == 0 ? -1.0f : 1.0f;
    const Vec3 shoulder(0.48f * s, 0.35f, 0.0f);
    // The swing is negated because a positive turn about X tips the upright body forward but a
    // hanging arm backward. Multiplying the spread by s sends each arm out to its own side.
    return body * Translate(shoulder) * Rotate(spread * s, Vec3(0, 0, 1)) * Rotate(-swing, Vec3(1, 0, 0));
}

float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Starts and ends with zero speed; the clamp holds the result at 1 once t has passed it.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float PhaseOf(uint32_t key) {
    uint32_t h = key * 2654435761u;
    h ^= h >> 16;
    // Sixteen bits over 65536 stay below 1: key 1 gives 0xE786, or about 0.904.
    return static_cast<float>(h & 0xFFFF) / 65536.0f;
}

PoseMatrices ComputePose(engine::AnimatorPose pose, float time, float phase) {
    PoseMatrices out;
    const float t = std::max(0.0f, time);
    switch (pose) {
        case engine::AnimatorPose::Idle: {
            // One breath takes 2.6 seconds. The sides shrink as the height grows, which keeps the
            // volume nearly constant.
            const float breath = std::sin((t / 2.6f + phase) * kTau);
            out.body = AboutFeet(
                0, 0, 0, Vec3(1.0f - 0.012f * breath, 1.0f + 0.025f * breath, 1.0f - 0.012f * breath));
            for (int side = 0; side < 2; ++side)
                out.arms[side] = Arm(out.body, side, 3.0f * breath, 8.0f);
            break;
        }
        case engine::AnimatorPose::Run: {
            const float stride = (t * 2.4f + phase) * kTau;
            // The absolute value gives two bobs per stride, one for each step.
            const float bob = std::fabs(std::sin(stride)) * 0.12f;
            const float roll = std::sin(stride) * 4.0f;
            out.body = Translate(Vec3(0, bob, 0)) * AboutFeet(12.0f, roll, 0, Vec3(1));
            const float swing = std::sin(stride) * 45.0f;
            out.arms[0] = Arm(out.body, 0, swing, 10.0f);
            out.arms[1] = Arm(out.body, 1, -swing, 10.0f);
            break;
        }
        case engine::AnimatorPose::Victory: {
            const float hop = (t * 1.6f + phase * 0.5f) * (kTau * 0.5f);
            const float height = std::fabs(std::sin(hop));
            // Squash a little near the ground, stretch in the air.
            const float squash = 1.0f + 0.08f * (height - 0.5f);
            out.body = Translate(Vec3(0, height * 0.55f, 0)) *
                       AboutFeet(0, 0, 0, Vec3(1.0f / squash, squash, 1.0f / squash));
            // Added on one side and taken off on the other, so both raised arms sweep the same
            // way.
            const float wave = std::sin(t * kTau * 2.0f) * 12.0f;
            out.arms[0] = Arm(out.body, 0, 0, 150.0f + wave);
            out.arms[1] = Arm(out.body, 1, 0, 150.0f - wave);
            break;
        }
        case engine::AnimatorPose::Defeat: {
            // The slump is complete after 0.6 seconds and then holds. The phase plays no part.
            const float k = Ease(t / 0.6f);
            out.body = Translate(Vec3(0, -0.08f * k, 0)) *
                       AboutFeet(24.0f * k, 0, 0, Vec3(1.0f, 1.0f - 0.08f * k, 1.0f));
            out.arms[0] = Arm(out.body, 0, 20.0f * k, 4.0f);
            out.arms[1] = Arm(out.body, 1, 20.0f * k, 4.0f);
            break;
        }
        case engine::AnimatorPose::Dance: {
            const float beat = (t * 1.5f + phase) * kTau;
            const float bounce = std::fabs(std::sin(beat * 2.0f)) * 0.1f;
            const float sway = std::sin(beat) * 12.0f;
            // One full turn every two seconds; a phase from 0 to 1 spreads a crowd over the whole
            // circle.
            const float spin = std::fmod((t + phase * 2.0f) * 180.0f, 360.0f);
            out.body = Translate(Vec3(0, bounce, 0)) * AboutFeet(0, sway, spin, Vec3(1));
            out.arms[0] = Arm(out.body, 0, 0, 120.0f + 40.0f * std::sin(beat));
            out.arms[1] = Arm(out.body, 1, 0, 120.0f - 40.0f * std::sin(beat));
            break;
        }
    }
    return out;
}

}  // namespace haul::render

#pragma once
// Internal to the tween runner: the pooled record of one tween. Hot data (timing, kind, start and end values)
// lives in Slot, which the per-frame update walks; callbacks and value accessors live in SlotCallbacks at the
// same index and are touched only by the tweens that need them.

#include <cstdint>
#include <variant>

#include "platform/engine/core/delegate.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_shake.h"
#include "platform/tween/tween_types.h"

namespace haul::tween::detail {

inline constexpr uint32_t kNoSlot = 0xffffffffu;
inline constexpr int kMaxLoops = 0x7fff;

// The kinds of the update's inline step come first.
enum class Kind : uint8_t {
    Move,
    LocalMove,
    Scale,
    MoveAxis,
    Rotate,
    LocalRotate,
    LookAt,
    Path,
    Shake,
    Value
};
inline constexpr Kind kLastInlineKind = Kind::MoveAxis;

// Free: in the free list. Running: in the active list and playing (or delayed or paused). Dead: ended (its
// handles already read as inactive) but still in the active list until the next update releases it.
enum class SlotState : uint8_t { Free, Running, Dead };

enum SlotFlag : uint8_t {
    kStarted = 1,  // start values captured
    kPaused = 2,
    kSnapping = 4,
    kUnscaled = 8,
    kYoyo = 16,
    kHasTarget = 32,  // `target` must be alive for the tween to go on
    kPlain = 64,      // started, playing, game time, no snapping: the update's short path applies
    kInline = 128,  // plain, running and a move, a one-axis move or a scale: the update's inline step applies
};

struct VecData {
    engine::Vec3 from, to;
};
struct AxisData {
    float from, to;
    uint8_t axis;
};
struct RotationData {
    engine::Quat from, to;
    // A look-at knows its goal until the start values are captured; from then on it turns along the arc, like
    // the other rotations, so the two share their room.
    struct Arc {
        // The turn from `from` to `to` along the shorter arc, measured when the tween begins.
        engine::Vec3 axis;
        float angle;  // radians
    };
    struct Goal {
        engine::Vec3 point, up;
    };
    union Way {
        Way() : goal{} {}
        Arc arc;
        Goal goal;
    } way;
    AxisConstraint constraint;
};
struct PathData {
    uint32_t path;  // index into the runner's path pool
};
struct ShakeData {
    engine::Vec3 start;
    ShakeShape shape;
    // The two keyframes around the current moment; recomputed only when the shake moves on to the next pair.
    uint32_t cachedKey;
    engine::Vec3 keyA, keyB;
};
struct ValueData {
    engine::Vec4 from, to;
    uint8_t dims;
    bool fromGiven;  // no getter: `from` was given by the caller
};

union SlotData {
    SlotData() : vec{} {}
    VecData vec;
    AxisData axis;
    RotationData rotation;
    PathData path;
    ShakeData shake;
    ValueData value;
};

// Two cache lines, the first holding everything the per-frame step of a plain move, scale or one-axis move
// reads and writes.
struct alignas(64) Slot {
    double elapsed = 0;  // in the current loop
    double loopEnd = 0;  // elapsed time from which the current loop counts as over
    // Linear progress in the current loop = elapsed * progressScale + progressOffset (a yoyo's way back runs
    // from 1 to 0).
    float progressScale = 0;
    float progressOffset = 0;
    engine::HandleId target;
    SlotState state = SlotState::Free;
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    uint8_t flags = 0;
    uint32_t generation = 1;  // 0 never names a tween
    SlotData data;
    uint32_t nextFree = kNoSlot;
    float duration = 0;
    int16_t loops = 1;  // < 0: forever
    int16_t loop = 0;   // current loop; for endless loops only its parity is kept
    double delay = 0;   // still to wait
};
static_assert(sizeof(Slot) == 128, "a slot is two cache lines");

// Brings the derived fields up to date after a change of flags, loop or duration (and a running tween's end
// clears kInline).
inline void Refresh(Slot& s) {
    const bool plain = (s.flags & (kStarted | kPaused | kSnapping | kUnscaled)) == kStarted;
    const bool inlineKind = s.kind <= kLastInlineKind;
    const bool inlineStep = plain && inlineKind && s.state == SlotState::Running;
    s.flags = static_cast<uint8_t>((s.flags & ~(kPlain | kInline)) | (plain ? kPlain : 0) |
                                   (inlineStep ? kInline : 0));
    const float inverse = s.duration > 0 ? 1.0f / s.duration : 0.0f;
    const bool backwards = (s.flags & kYoyo) && (s.loop & 1);
    s.progressScale = backwards ? -inverse : inverse;
    s.progressOffset = backwards ? 1.0f : 0.0f;
}

template <class T>
struct ValueAccess {
    engine::Delegate<T()> get;
    engine::Delegate<void(T)> set;
};

struct SlotCallbacks {
    engine::Action onComplete;
    std::variant<std::monostate, ValueAccess<float>, ValueAccess<engine::Vec2>, ValueAccess<engine::Vec3>,
                 ValueAccess<engine::Vec4>>
        value;
};

}  // namespace haul::tween::detail

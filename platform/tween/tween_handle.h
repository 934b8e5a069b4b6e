#pragma once
// TweenHandle: a weak handle to one tween (its runner's link, slot index, generation). It stays valid to ask
// and to call after the tween has ended, after its runner is gone and after its slot has been reused: it then
// reads as not active and every call does nothing. Setters return the handle, so a tween is configured in one
// expression:
//
//   _travel = tween::Path(transform(), points, 6.0f).SetEase(Ease::Linear).OnComplete(done);

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/engine/core/delegate.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_types.h"

namespace haul::tween {

class TweenRunner;

namespace detail {
// What a runner's handles hold: the runner while it lives. Shared by the runner and its handles, counted
// (main thread only, like the runner), and freed by the last of them.
struct RunnerLink {
    TweenRunner* runner = nullptr;
    uint32_t holders = 0;
};
}  // namespace detail

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(const TweenHandle& other) : TweenHandle(other._link, other._index, other._generation) {}
    TweenHandle(TweenHandle&& other) noexcept
        : _link(std::exchange(other._link, nullptr)), _index(other._index), _generation(other._generation) {
        other._generation = 0;
    }
    TweenHandle& operator=(TweenHandle other) noexcept {
        std::swap(_link, other._link);
        _index = other._index;
        _generation = other._generation;
        return *this;
    }
    ~TweenHandle() { Drop(_link); }

    // Between its start and its end (a delayed or paused tween is active); false for an empty handle.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;

    // Stops the tween where it is, without its completion callback. With `complete`, it first jumps to its
    // end value and calls the completion callback. Harmless on a tween that has already ended.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    void Pause() const;
    void Play() const;

    TweenHandle SetEase(Ease ease) const;
    // Rounds every tweened value to whole numbers (whole degrees for rotations).
    TweenHandle SetSnapping(bool snapping = true) const;
    // Waits this long before it begins; only before the tween has begun to play.
    TweenHandle SetDelay(float seconds) const;
    // count < 0: forever; 0 or 1: once. Completion comes after the last loop.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Real time instead of game time: the tween ignores the time scale.
    TweenHandle SetUnscaledTime(bool unscaled = true) const;

    // Called once when the tween reaches its end (or is completed by a call), not when it is killed or its
    // target is destroyed. A bound action whose receiver has been destroyed is skipped.
    TweenHandle OnComplete(engine::Action action) const;
    // A small callable stored inline (no allocation): trivially copyable, at most Action::kInlineSize bytes.
    template <class F>
    requires(std::is_invocable_v<const F&> && !std::is_same_v<std::decay_t<F>, engine::Action>) TweenHandle
        OnComplete(F callable)
    const { return OnComplete(engine::Action::Free(std::move(callable))); }
    // A callable bound to an engine object: skipped when that object has been destroyed.
    template <class C, class F>
    TweenHandle OnComplete(C* receiver, F callable) const {
        return OnComplete(engine::Action::Bind(receiver, std::move(callable)));
    }

    // Seconds played in the current loop (after the delay), and the length of one loop; 0 when not active.
    float Elapsed() const;
    float Duration() const;

    bool IsEmpty() const { return _generation == 0; }
    void Reset() { *this = TweenHandle(); }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a._link == b._link && a._index == b._index && a._generation == b._generation;
    }

private:
    friend class TweenRunner;
    TweenHandle(detail::RunnerLink* link, uint32_t index, uint32_t generation)
        : _link(link), _index(index), _generation(generation) {
        if (_link) ++_link->holders;
    }
    static void Drop(detail::RunnerLink* link) {
        if (link && --link->holders == 0) delete link;
    }
    TweenRunner* Runner() const { return _generation != 0 && _link ? _link->runner : nullptr; }

    detail::RunnerLink* _link = nullptr;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace haul::tween

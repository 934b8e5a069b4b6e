/*
 * Lets callers query and steer a running tween through a small handle made of a slot index and a
 * generation. Methods ask the runner for the live slot behind that pair and do nothing, or return
 * false or 0, when there is none. Setters return a copy of the handle, so calls can be chained
 * even after the tween has gone.
 */
#include "platform/tween/tween_handle.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_runner.h"
#include "platform/tween/tween_slot.h"

namespace haul::tween {

bool TweenHandle::IsActive() const {
    TweenRunner* runner = Runner();
    return runner && runner->Live(_index, _generation);
}

// Only the paused flag is tested, so a live tween still waiting out its delay counts as playing.
bool TweenHandle::IsPlaying() const {
    TweenRunner* runner = Runner();
    const detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr;
    return s && !(s->flags & detail::kPaused);
}

// Passes the generation along with the index, so the runner can tell a stale handle from the
// slot's present tween.
void TweenHandle::Kill(bool complete) const {
    if (TweenRunner* runner = Runner()) runner->Kill(_index, _generation, complete);
}

void TweenHandle::Pause() const {
    TweenRunner* runner = Runner();
    if (detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr) {
        s->flags |= detail::kPaused;
        // Each change to the flags in these methods is followed by Refresh on the slot; keep the
        // two together when adding another.
        detail::Refresh(*s);
    }
}

void TweenHandle::Play() const {
    TweenRunner* runner = Runner();
    if (detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr) {
        s->flags &= static_cast<uint8_t>(~detail::kPaused);
        detail::Refresh(*s);
    }
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    TweenRunner* runner = Runner();
    if (detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr) s->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetSnapping(bool snapping) const {
    TweenRunner* runner = Runner();
    if (detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr) {
        if (snapping)
            s->flags |= detail::kSnapping;
        else
            s->flags &= static_cast<uint8_t>(~detail::kSnapping);
        detail::Refresh(*s);
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    TweenRunner* runner = Runner();
    detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr;
    // A delay can be set only until the tween has started; later calls are ignored. Negative,
    // infinite and NaN values become 0, so -2 gives 0 and 1.5 stays 1.5.
    if (s && !(s->flags & detail::kStarted))
        s->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    TweenRunner* runner = Runner();
    if (detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr) {
        // Any negative count is stored as -1, and 0 is raised to 1. Larger counts are capped at
        // kMaxLoops before the value is narrowed to 16 bits.
        s->loops = static_cast<int16_t>(count < 0 ? -1 : std::clamp(count, 1, detail::kMaxLoops));
        if (type == LoopType::Yoyo)
            s->flags |= detail::kYoyo;
        else
            s->flags &= static_cast<uint8_t>(~detail::kYoyo);
        detail::Refresh(*s);
    }
    return *this;
}

TweenHandle TweenHandle::SetUnscaledTime(bool unscaled) const {
    TweenRunner* runner = Runner();
    if (detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr) {
        if (unscaled)
            s->flags |= detail::kUnscaled;
        else
            s->flags &= static_cast<uint8_t>(~detail::kUnscaled);
        detail::Refresh(*s);
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(engine::Action action) const {
    TweenRunner* runner = Runner();
    // Callbacks sit in a separate runner array under the slot's index. The Live test keeps an old
    // handle from overwriting the callback of a newer tween there. A second call replaces the
    // first action.
    if (runner && runner->Live(_index, _generation)) runner->_callbacks[_index].onComplete = action;
    return *this;
}

float TweenHandle::Elapsed() const {
    TweenRunner* runner = Runner();
    const detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr;
    // A dead handle also gives 0, the same as a tween that has not advanced; IsActive tells them
    // apart.
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

float TweenHandle::Duration() const {
    TweenRunner* runner = Runner();
    const detail::Slot* s = runner ? runner->Live(_index, _generation) : nullptr;
    return s ? s->duration : 0.0f;
}

}  // namespace haul::tween

#pragma once
// Tweens of UI values on the tweening library: a rectangle's size and anchored position, a graphic's alpha
// and colour, a canvas group's alpha. Each tween reads its start value when it begins and stops silently when
// its element is destroyed; starting a new tween on the same value does not stop a running one (kill the old
// handle first to take over from wherever it got to).

#include "platform/engine/core/math.h"
#include "platform/tween/tween_handle.h"

namespace haul::ui {

class CanvasGroup;
class Graphic;
class RectTransform;

tween::TweenHandle SizeDeltaTo(RectTransform& rect, engine::Vec2 sizeDelta, float seconds);
tween::TweenHandle AnchoredPositionTo(RectTransform& rect, engine::Vec2 position, float seconds);
tween::TweenHandle FadeTo(Graphic& graphic, float alpha, float seconds);
tween::TweenHandle ColorTo(Graphic& graphic, engine::Color color, float seconds);
tween::TweenHandle FadeTo(CanvasGroup& group, float alpha, float seconds);

}  // namespace haul::ui

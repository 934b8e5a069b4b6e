/*
 * Builds tweens that read and write one property of a UI element through a getter and setter bound
 * to it. The captureless lambdas get the element as their argument, and the element also supplies
 * the engine that the tween runs on. Most of the setters just store the value; moving a rectangle
 * must also apply its layout on each step. The caller gets the handle and with it the control over
 * the running tween.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {

using engine::Vec2;

tween::TweenHandle SizeDeltaTo(RectTransform& rect, Vec2 sizeDelta, float seconds) {
    return tween::To(rect.engine(),
                     tween::Getter<Vec2>::Bind(&rect, [](RectTransform* r) { return r->SizeDelta; }),
                     tween::Setter<Vec2>::Bind(&rect, [](RectTransform* r, Vec2 v) { r->SizeDelta = v; }),
                     sizeDelta, seconds);
}

tween::TweenHandle AnchoredPositionTo(RectTransform& rect, Vec2 position, float seconds) {
    return tween::To(rect.engine(),
                     tween::Getter<Vec2>::Bind(&rect, [](RectTransform* r) { return r->AnchoredPosition; }),
                     tween::Setter<Vec2>::Bind(&rect,
                                               [](RectTransform* r, Vec2 v) {
                                                   // The order matters: ApplyLayout has to see the new
                                                   // position, not the one from the step before.
                                                   r->AnchoredPosition = v;
                                                   // Keep the Transform in step, or the next layout would
                                                   // take the Transform's old place as a move from outside.
                                                   r->ApplyLayout();
                                               }),
                     position, seconds);
}

tween::TweenHandle FadeTo(Graphic& graphic, float alpha, float seconds) {
    return tween::To(
        graphic.engine(), tween::Getter<float>::Bind(&graphic, [](Graphic* g) { return g->Alpha(); }),
        tween::Setter<float>::Bind(&graphic, [](Graphic* g, float a) { g->SetAlpha(a); }), alpha, seconds);
}

// The colour travels as a Vec4, so its fourth component, the alpha, moves to the target's along
// with the other three. To change the tint alone, pass a colour with the graphic's present alpha.
tween::TweenHandle ColorTo(Graphic& graphic, engine::Color color, float seconds) {
    return tween::To(
        graphic.engine(), tween::Getter<engine::Vec4>::Bind(&graphic, [](Graphic* g) { return g->Color; }),
        tween::Setter<engine::Vec4>::Bind(&graphic, [](Graphic* g, engine::Vec4 c) { g->Color = c; }), color,
        seconds);
}

tween::TweenHandle FadeTo(CanvasGroup& group, float alpha, float seconds) {
    return tween::To(
        group.engine(), tween::Getter<float>::Bind(&group, [](CanvasGroup* g) { return g->Alpha; }),
        tween::Setter<float>::Bind(&group, [](CanvasGroup* g, float a) { g->Alpha = a; }), alpha, seconds);
}

}  // namespace haul::ui

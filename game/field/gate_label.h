#pragma once
// A gate's number, readable from every station on every screen. Where the camera would draw its line of text
// less than MinHeight pixels of the level's interface high (a far gate on a wide screen, which shows the whole
// field small), the text grows to that height; where it reads larger, it keeps the size it was made with. The
// interface's pixels are its canvas's, scaled to the screen as the rest of the interface is, so the number is
// never smaller than the interface's own small print, nor than MinHeight pixels of the screen.

#include "platform/engine/components/world_text.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::ui {
class Canvas;
}

namespace haul::game {

class GateLabel : public engine::Behaviour {
    HAUL_COMPONENT(GateLabel, engine::Behaviour);

public:
    float MinHeight = 16;  // in the interface's pixels

    template <class B>
    static void Reflect(B& type) {
        type.Field("MinHeight", &GateLabel::MinHeight);
    }

    // After the frame's moves and tweens, so the size is the one the camera draws.
    void OnAfterUpdates() override;

private:
    // The interface's pixels per screen pixel: the level's canvas's scale, 1 without a canvas.
    float InterfaceScale();

    float _madeSize = 0;  // the text's own size, read at the first update
    engine::Ref<ui::Canvas> _canvas;
    bool _lookedForCanvas = false;
};

}  // namespace haul::game

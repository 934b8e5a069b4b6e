#pragma once
// LogOnClick: writes its message to the engine log when called, e.g. from a button's OnClick, so a press
// shows in a run's log and report.

#include <string>

#include "platform/engine/objects/behaviour.h"

namespace haul::ui {

class LogOnClick : public engine::Behaviour {
    HAUL_COMPONENT(LogOnClick, engine::Behaviour);

public:
    std::string Message = "button pressed";
    int Count = 0;  // how many times it was called

    template <class B>
    static void Reflect(B& type) {
        type.Field("Message", &LogOnClick::Message).Method("Log", &LogOnClick::Log);
    }

    void Log();
};

}  // namespace haul::ui

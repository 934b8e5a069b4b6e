/*
 * Gives tests one ordered record of engine callbacks across objects: the overrides go through
 * Note, which appends to the single list behind Journal. Nothing here empties that list, so a test
 * has to clear what earlier ones left.
 */
#pragma once
// A behaviour that writes every callback it gets into a shared journal, as "<object>.<callback>".

#include <string>
#include <vector>

#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/time/routine.h"

namespace haul::test {

// Inline, so all the sources that include this header share the same list.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public engine::Behaviour {
    HAUL_COMPONENT(Recorder, engine::Behaviour);

public:
    bool startRoutineOnFirstFrame = false;

    void Note(const std::string& what) { Journal().push_back(object().Name() + "." + what); }

    void OnWake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override {
        // Noted before the routine starts, so "first" comes ahead of "routine0".
        Note("first");
        if (startRoutineOnFirstFrame) StartRoutine(Steps());
    }
    void OnFrame() override { Note("frame"); }
    void OnAfterUpdates() override { Note("after"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnImmediateGui() override { Note("gui"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

    engine::Routine Steps() {
        // Never ends by itself: one entry, then a wait until the next frame.
        for (int i = 0;; ++i) {
            Note("routine" + std::to_string(i));
            co_await engine::NextFrame{};
        }
    }

    template <class B>
    static void Reflect(B& type) {
        type.Field("startRoutineOnFirstFrame", &Recorder::startRoutineOnFirstFrame);
    }
};

}  // namespace haul::test

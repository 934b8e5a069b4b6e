#pragma once
// The drag tutorial: when the level starts, and only in a level with TutorialPoints that the player has not
// dismissed yet, the overlay (the parent object of the hand cursor) shows once the camera has settled at its
// station, and the hand cycles: it presses at the first point, slides through the points in straight
// segments, lets go, and starts over. The player's first press after the start (of the pointer, a key or a
// pad button, or the stick pushed past kStickAnswer) hides the overlay and stores 1 under the "Tutorial"
// preference, for every later level and launch too; a press on the rope end that started the level is that
// first press.
//
// The component belongs outside the overlay (hiding the overlay would stop its own routines), and the overlay
// is authored inactive.

#include <optional>
#include <string_view>
#include <utility>

#include "framework/di/injected_mono.h"
#include "framework/flow/start_menu.h"
#include "game/tutorial/cursor.h"
#include "game/tutorial/tutorial_points.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/time/routine.h"

namespace haul::game {

class TutorialUi : public framework::InjectedMono {
    HAUL_COMPONENT(TutorialUi, framework::InjectedMono);

public:
    static constexpr std::string_view TutorialId = "Tutorial";
    // How far the left stick must be pushed to answer the tutorial (as far as it takes the rope end).
    static constexpr float kStickAnswer = 0.3f;

    void OnSyncStart() override;

    // The level has a tutorial path and the player has not dismissed the tutorial.
    bool ShowTutorial() const;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_clickTime", &TutorialUi::_clickTime)
            .Field("_pathTime", &TutorialUi::_pathTime)
            .Field("_cursor", &TutorialUi::_cursor);
    }

private:
    void OnStart();
    engine::Routine ShowRoutine();
    engine::Routine ClickWaitRoutine();
    engine::SceneObject* Overlay() const;
    void PlaceCursor(engine::Vec3 point);
    // The main camera's world position and rotation; none without a main camera.
    std::optional<std::pair<engine::Vec3, engine::Quat>> CameraPose() const;

    framework::Find<TutorialPoints> _tutorialPoints;
    framework::Find<framework::StartMenu> _startMenu;
    float _clickTime = 0.4f;
    float _pathTime = 5.0f;
    engine::Ref<Cursor> _cursor;
    engine::RoutineHandle _routine;
};

}  // namespace haul::game

/*
 * Fills the engine's component and asset registries through one function, which first runs the
 * registrars of the UI, rope, paint and framework code and then adds the game's own types, each
 * under a fixed string.
 */
#include "game/game_types.h"
#include "platform/engine/components/field_traits.h"

#include "framework/framework_types.h"
#include "game/camera/camera_stations.h"
#include "game/character/body_rope.h"
#include "game/character/characters_system.h"
#include "game/character/crowd_controller.h"
#include "game/character/crowd_label.h"
#include "game/character/first_character.h"
#include "game/character/second_character_handler.h"
#include "game/common/content_names.h"
#include "game/config/general_configs.h"
#include "game/config/publishing_config.h"
#include "game/effects/paint_effects.h"
#include "game/field/gate_label.h"
#include "game/field/gate_look.h"
#include "game/field/gate_pair.h"
#include "game/field/multiplier.h"
#include "game/field/obstacle_mover.h"
#include "game/rope/input_system.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "game/rope/steer_input.h"
#include "game/tutorial/cursor.h"
#include "game/tutorial/cursor_handler.h"
#include "game/tutorial/tutorial_points.h"
#include "game/tutorial/tutorial_ui.h"
#include "platform/paint/paint_types.h"
#include "platform/rope/rope_types.h"
#include "platform/ui/ui_types.h"

namespace haul::game {

// A new component or asset class needs a line here, in the registry that matches its kind. The
// string is given apart from the C++ type, so renaming a class leaves the name that content uses
// unchanged until the string is edited too.
void RegisterGameTypes(engine::Engine& engine) {
    engine::ComponentRegistry& components = engine.components();
    engine::AssetRegistry& assets = engine.assets();
    ui::RegisterUiTypes(components);
    rope::RegisterRopeTypes(components);
    paint::RegisterPaintTypes(components);
    framework::RegisterFrameworkTypes(components, assets);

    components.Register<Configs>("Configs");
    components.Register<FPSDisplay>("FPSDisplay");
    // The rope code reads its tuning from this asset through Configs: strain thresholds, length
    // speeds, head speed and the enemy path's time.
    assets.Register<GeneralConfigs>("GeneralConfigs");
    assets.Register<VantorPublishingConfig>("VantorPublishingConfig");

    components.Register<CharactersSystem>("CharactersSystem");
    components.Register<PositionsSystem>("PositionsSystem");
    components.Register<AllyFirstCharacter>("AllyFirstCharacter");
    components.Register<EnemyFirstCharacter>("EnemyFirstCharacter");
    components.Register<BodyRope>("BodyRope");
    components.Register<CrowdController>("CrowdController");
    components.Register<CrowdLabel>("CrowdLabel");
    components.Register<SecondCharacterHandler>("SecondCharacterHandler");
    components.Register<Multiplier>("Multiplier");
    components.Register<GateLabel>("GateLabel");
    components.Register<GateLook>("GateLook");
    components.Register<GatePair>("GatePair");
    components.Register<ObstacleMover>("ObstacleMover");
    components.Register<GateHandler>("GateHandler");
    components.Register<DisableOnBattle>("DisableOnBattle");
    components.Register<CameraHandler>("CameraHandler");
    assets.Register<CameraPositions>("CameraPositions");

    // Only the two sides are registered, as RopeHandler's protected constructor keeps it a base.
    // Each side sets its Type after start, and RopeSystem::AddAttachedRope picks a slot by that
    // Type.
    components.Register<AllyRopeHandler>("AllyRopeHandler");
    components.Register<EnemyRopeHandler>("EnemyRopeHandler");
    // Pulls begin only when both an ally and an enemy rope have hooked; with one side absent,
    // neither pulls.
    components.Register<RopeSystem>("RopeSystem");
    // InputSystem finds this head by a cast on the layer "RopeHead" and takes the component from
    // the object of the collider it hits, so the two belong on the same object.
    components.Register<AllyRopeHead>("AllyRopeHead");
    components.Register<EnemyRopeHead>("EnemyRopeHead");
    components.Register<Knot>("Knot");
    // Gives the enemy head its whole path in list order, skipping empty entries, while WayPoints
    // hands out one point per call and refills its working list once that is empty.
    components.Register<EnemyWayPoints>("EnemyWayPoints");
    components.Register<WayPoints>("WayPoints");
    components.Register<InputSystem>("InputSystem");
    components.Register<SteerInput>("SteerInput");
    components.Register<PaintHelper>("PaintHelper");
    components.Register<CharacterEffect>("CharacterEffect");

    components.Register<TutorialPoints>("TutorialPoints");
    components.Register<TutorialUi>("TutorialUi");
    components.Register<Cursor>("Cursor");
    components.Register<CursorHandler>("CursorHandler");
}

}  // namespace haul::game

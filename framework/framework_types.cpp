/*
 * Binds the framework's component classes and its one asset class to the names under which the
 * engine's registries know them.
 */
#include "framework/framework_types.h"
#include "platform/engine/components/field_traits.h"

#include "framework/di/camera_handler.h"
#include "framework/di/inject_camera_in_canvas.h"
#include "framework/di/mono_di.h"
#include "framework/flow/click_tutorial_ui.h"
#include "framework/flow/finish_level.h"
#include "framework/flow/first_scene.h"
#include "framework/flow/game_ui.h"
#include "framework/flow/scene_progression.h"
#include "framework/flow/settings_handler.h"
#include "framework/flow/start_menu.h"
#include "framework/runtime/wait_system.h"
#include "framework/services/ads.h"
#include "framework/services/analytics.h"
#include "framework/services/money.h"
#include "framework/utils/progress_view.h"
#include "framework/utils/time_service_mono.h"

namespace haul::framework {

// Each call pairs a class, given as the template argument, with a name. The two are independent:
// renaming a class leaves its registered name as it was, while changing the string changes what
// content has to say to get that class. A new component needs its header included above and a line
// here.
void RegisterFrameworkTypes(engine::ComponentRegistry& components, engine::AssetRegistry& assets) {
    components.Register<MonoDI>("MonoDI");
    components.Register<WaitSystem>("WaitSystem");
    // The name comes from a shared constant instead of a literal, so code that refers to this type
    // by name can use the same constant and stay in step.
    components.Register<SceneProgression>(kSceneProgressionTypeName);
    components.Register<FirstScene>("FirstScene");
    components.Register<StartMenu>("StartMenu");
    components.Register<AnalyticsHandler>("AnalyticsHandler");
    components.Register<AdsSystem>("AdsSystem");
    components.Register<GameUi>("GameUi");
    components.Register<SettingsHandler>("SettingsHandler");
    // The spelling is the same in the class and in the string; correcting only the string would
    // part it from content that uses the present name.
    components.Register<ClickTutoralUi>("ClickTutoralUi");
    components.Register<FinishLevelHandler>("FinishLevelHandler");
    components.Register<FinishView>("FinishView");
    components.Register<LevelText>("LevelText");
    components.Register<MoneyText>("MoneyText");
    components.Register<MoneySystem>("MoneySystem");
    components.Register<MoneyView>("MoneyView");
    components.Register<TimeServiceMono>("TimeServiceMono");
    components.Register<InjectCameraInCanvas>("InjectCameraInCanvas");
    components.Register<UiProgressView>("UiProgressView");
    components.Register<UiProgressViewBar>("UiProgressViewBar");
    // The game has a camera component of the same class name; content names this one apart.
    components.Register<CameraHandler>("FrameworkCameraHandler");
    // Goes to the asset registry, not the component registry.
    assets.Register<AttributionSettings>("AttributionSettings");
}

}  // namespace haul::framework

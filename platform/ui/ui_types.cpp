/*
 * Ties UI component types to the names by which the registry knows them, in one call that takes
 * the registry to fill.
 */
#include "platform/ui/ui_types.h"
#include "platform/engine/components/field_traits.h"

#include "platform/engine/components/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "platform/ui/log_on_click.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/wide_layout.h"

namespace haul::ui {

// A new UI component type needs its own line here to be registered with the others. The name is a
// separate string, so renaming a class does not change it. Graphic itself has no entry, while
// Image and Text do.
void RegisterUiTypes(engine::ComponentRegistry& components) {
    components.Register<Canvas>("Canvas");
    components.Register<RectTransform>("RectTransform");
    components.Register<Image>("Image");
    components.Register<Text>("Text");
    components.Register<CanvasGroup>("CanvasGroup");
    components.Register<Button>("Button");
    components.Register<EventSystem>("EventSystem");
    components.Register<LogOnClick>("LogOnClick");
    components.Register<FocusScope>("FocusScope");
    components.Register<FocusNavigator>("FocusNavigator");
    components.Register<WideLayout>("WideLayout");
}

}  // namespace haul::ui

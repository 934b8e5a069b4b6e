#pragma once
// Registers the UI's component types with a component registry: "Canvas", "RectTransform", "Image", "Text",
// "CanvasGroup", "Button", "EventSystem" and "LogOnClick".

namespace haul::engine {
class ComponentRegistry;
}

namespace haul::ui {

void RegisterUiTypes(engine::ComponentRegistry& components);

}  // namespace haul::ui

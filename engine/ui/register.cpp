/*
 * Enters the user-interface component types, from layout and graphics to controls and scrolling,
 * in ComponentRegistry. Each type needs its own templated call, as nothing here discovers types by
 * itself, so a new widget has to be added to this list before the function registers it.
 */
#include "engine/ui/register.h"

#include "engine/component_registry.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/widgets.h"

namespace qv {

void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<VerticalLayoutGroup>();
  ComponentRegistry::Register<HorizontalLayoutGroup>();
  ComponentRegistry::Register<GridLayoutGroup>();
  ComponentRegistry::Register<ContentSizeFitter>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<RawImage>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<GraphicRaycaster>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ToggleGroup>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<Dropdown>();
  ComponentRegistry::Register<InputField>();
  ComponentRegistry::Register<ScrollRect>();
}

}  // namespace qv

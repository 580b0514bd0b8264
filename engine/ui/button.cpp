/*
 * Interactability is checked at the moment of each event: pointer down latches the pressed state,
 * pointer up clears it, and the click asks again, so a button disabled mid-press does not fire.
 */
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/inspect.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner());
}

void Button::OnPointerDown() {
  pressed_ = IsInteractable();
}
void Button::OnPointerUp() {
  pressed_ = false;
}

void Button::OnPointerClick() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Inspect(InspectVisitor& v) {
  v.Field("interactable", interactable);
  v.Label("listeners", std::to_string(onClick.ListenerCount()));
}

}  // namespace engine

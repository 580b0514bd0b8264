#pragma once
// Button: fires onClick when the pointer goes down and up on it while it is interactable.
// A non-interactable button still takes the pointer (nothing behind it is clicked).
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

class Button : public Behaviour {
 public:
  Event<> onClick;
  bool interactable = true;
  // Tint of the target graphic (the Image on this object) while not interactable.
  Vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // interactable, enabled, and no CanvasGroup above says otherwise.
  bool IsInteractable() const;
  // Held down right now (for press-and-hold visuals).
  bool IsPressed() const { return pressed_; }

  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerClick() override;
  const char* TypeName() const override { return "Button"; }
  void Inspect(InspectVisitor& v) override;

 private:
  bool pressed_ = false;
};

}  // namespace engine

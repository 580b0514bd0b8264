#pragma once
// ToggleButton: a two-state switch. A click flips it; ToggleOn/ToggleOff also set it from
// code (to show a stored option). The knob slides between its two local positions and the
// background swaps between the on and off pictures. (A UI knob moves by its anchored
// position, see element_motion.h.)
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Image;
class Tween;
}  // namespace engine

class ToggleButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;
  bool willImageMove = true;
  engine::Ref<engine::Image> toggleImage;  // the knob
  float duration = 0.2f;
  bool isOn = false;
  engine::Vec3 leftLocalPos{0.f};
  engine::Vec3 rightLocalPos{0.f};
  bool willBGChange = true;
  engine::Ref<engine::Image> BGOn;
  engine::Ref<engine::Image> BGOff;
  engine::Event<> OnToggleOn;
  engine::Event<> OnToggleOff;

  void Awake() override;
  void Toggle();
  void ToggleOn();
  void ToggleOff();
  void Start() override;
  const char* TypeName() const override { return "ToggleButton"; }

 private:
  void MoveKnob(const engine::Vec3& to);
  engine::Ref<engine::Tween> knobTween_;
};

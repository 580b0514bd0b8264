#pragma once
// HoldableButton: a press-and-release button (the throw button): raises onPointerDown when a
// pointer presses it and onPointerUp when that pointer lets go.
#include "engine/core/component.h"
#include "engine/core/event.h"

class HoldableButton : public engine::Behaviour {
 public:
  engine::Event<> onPointerDown;
  engine::Event<> onPointerUp;

  bool IsHeld() const { return held_; }

  // A second press while held (finger and key together) is not a new press; an up without a
  // press is dropped.
  void OnPointerDown() override;
  void OnPointerUp() override;
  // Hidden or switched off while held: the pointer up would never reach it, so it lets go
  // here instead of staying held until the next press.
  void OnDisable() override;

  const char* TypeName() const override { return "HoldableButton"; }

 private:
  bool held_ = false;
};

/*
 * Uses held_ to pair presses with releases, so listeners get one up per down.
 */
#include "game/player/holdable_button.h"

void HoldableButton::OnPointerDown() {
  if (held_) return;
  held_ = true;
  onPointerDown.Invoke();
}

void HoldableButton::OnPointerUp() {
  if (!held_) return;
  held_ = false;
  onPointerUp.Invoke();
}

void HoldableButton::OnDisable() {
  OnPointerUp();
}

/*
 * Holds a two-state flag and pushes each change out in a fixed order: flag, background pictures,
 * knob slide, then event. Listeners therefore already read the new isOn when they run. Neither
 * setter checks the current state, so setting the same state twice fires its event twice.
 */
#include "game/presentation/toggle_button.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/presentation/element_motion.h"

void ToggleButton::Awake() {
  button = GetComponent<engine::Button>();
  // Without a Button on this object no click is wired, and only code can flip the switch.
  if (engine::Button* b = button.Get()) b->onClick.AddListener(this, [this] { Toggle(); });
}

void ToggleButton::Start() {
  engine::CheckRequired(*this,
                        {{"button", button}, {"toggleImage", toggleImage}, {"BGOn", BGOn}, {"BGOff", BGOff}});
}

void ToggleButton::Toggle() {
  if (isOn) {
    ToggleOff();
  } else {
    ToggleOn();
  }
}

void ToggleButton::ToggleOn() {
  isOn = true;
  if (willBGChange) {
    if (BGOn) BGOn->Owner().SetActive(true);
    if (BGOff) BGOff->Owner().SetActive(false);
  }
  if (willImageMove) MoveKnob(rightLocalPos);
  OnToggleOn.Invoke();
}

void ToggleButton::ToggleOff() {
  isOn = false;
  if (willBGChange) {
    if (BGOff) BGOff->Owner().SetActive(true);
    if (BGOn) BGOn->Owner().SetActive(false);
  }
  if (willImageMove) MoveKnob(leftLocalPos);
  OnToggleOff.Invoke();
}

void ToggleButton::MoveKnob(const engine::Vec3& to) {
  engine::Image* knob = toggleImage.Get();
  // With no knob image the state, backgrounds and events still work; only the slide is skipped.
  if (!knob) return;
  // A quick second click must not leave two slides fighting over the knob.
  if (engine::Tween* running = knobTween_.Get()) running->Kill(false);
  // Switches live on pause and settings panels too, where game time stands still.
  knobTween_ = &LocalMoveElement(knob->Owner(), to, duration).SetIgnoreTimeScale();
}

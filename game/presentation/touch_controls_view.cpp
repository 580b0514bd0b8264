/*
 * Keeps the touch rig, its drawn controls and the settings switch in one state, with Apply as the
 * common path for startup, SetOn and the first touch. While the rig is on, LateUpdate refits the
 * touch areas and then places the drawn joystick from the rig's values.
 */
#include "game/presentation/touch_controls_view.h"

#include "engine/core/required.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/input/touch_controls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_node.h"
#include "game/presentation/toggle_button.h"

bool TouchControlsView::OnByDefault() {
#if defined(__ANDROID__)
  return true;
#else
  return false;
#endif
}

void TouchControlsView::Start() {
  engine::CheckRequired(*this, {{"rig", rig},
                                {"controlsRoot", controlsRoot},
                                {"joystickBase", joystickBase},
                                {"joystickKnob", joystickKnob}});
  FitAreas();
  Apply(OnByDefault());
}

bool TouchControlsView::IsOn() const {
  engine::TouchControls* r = rig.Get();
  return r && r->IsOn();
}

void TouchControlsView::SetOn(bool on) {
  // A call that arrives while Apply is setting the switch is an echo, so it must not cancel the
  // first-touch option.
  if (!syncingToggle_) switchOnAtFirstTouch = false;
  Apply(on);
}

void TouchControlsView::Apply(bool on) {
  if (engine::TouchControls* r = rig.Get()) r->SetOn(on);
  if (engine::SceneObject* root = controlsRoot.Get()) root->SetActive(on);
  // The switch's own events call back here; once it shows `on` they stop.
  if (ToggleButton* t = toggle.Get(); t && t->isOn != on) {
    syncingToggle_ = true;
    if (on)
      t->ToggleOn();
    else
      t->ToggleOff();
    syncingToggle_ = false;
  }
}

void TouchControlsView::FitAreas() {
  engine::TouchControls* r = rig.Get();
  if (!r) return;
  const float w = static_cast<float>(engine::Screen::Width()),
              h = static_cast<float>(engine::Screen::Height());
  // Left half for the stick, right half for looking: at 1920x1080 each is 960 wide and the radius
  // is 118.8.
  if (engine::TouchJoystick* stick = r->Joystick()) {
    stick->area = {0.f, 0.f, w * 0.5f, h};
    stick->radius = h * 0.11f;
  }
  if (engine::TouchLookPad* pad = r->LookPad()) pad->area = {w * 0.5f, 0.f, w * 0.5f, h};
}

void TouchControlsView::LateUpdate() {
  engine::TouchControls* r = rig.Get();
  if (!r) return;
  if (!r->IsOn()) {
    if (switchOnAtFirstTouch && engine::Input::TouchCount() > 0) Apply(true);
    return;
  }
  FitAreas();  // the window may have been resized
  engine::RectNode* base = joystickBase.Get();
  engine::TouchJoystick* stick = r->Joystick();
  if (!base || !stick) return;
  engine::Canvas* canvas = base->RootCanvas();
  const float scale = canvas ? canvas->ScaleFactor() : 1.f;
  if (scale <= 0.f) return;
  // The base follows the finger's first contact; the knob shows the deflection.
  const engine::Vec2 origin = stick->IsHeld() ? stick->Origin() / scale : restPosition;
  // Dividing by the scale turns screen pixels into canvas units: at scale 2, an origin of (400,
  // 300) gives (200, 150).
  base->anchoredPosition = origin;
  if (engine::RectNode* knob = joystickKnob.Get()) {
    // The knob is a child of the base, so it takes only the offset from the origin.
    knob->anchoredPosition =
        stick->IsHeld() ? (stick->KnobPosition() - stick->Origin()) / scale : engine::Vec2(0.f);
  }
}

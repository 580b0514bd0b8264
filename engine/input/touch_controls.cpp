/*
 * Turns touches into move and look input through controls that each follow one finger. An enabled
 * control is registered with InputSystem, and Process() either claims a finger that has just gone
 * down in its area or hands the held finger's touch to OnDrag(). finger_ is -1 while nothing is
 * held.
 */
#include "engine/input/touch_controls.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/input_system.h"

namespace engine {

void TouchControl::OnEnable() {
  InputSystem::Get().Register(this);
}

void TouchControl::OnDisable() {
  Release();
  if (InputSystem* s = InputSystem::Find()) s->Unregister(this);
}

// finger_ is cleared before the hook, so IsHeld() is already false inside OnRelease().
void TouchControl::Release() {
  if (finger_ < 0) return;
  finger_ = -1;
  OnRelease();
}

void TouchControl::Process(InputSystem& input) {
  const auto& touches = input.Touches();
  if (finger_ >= 0) {
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == finger_; });
    // A finger missing from the list counts as lifted, so a lost end event cannot leave the
    // control held.
    if (it == touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
      Release();
      return;
    }
    OnDrag(input, *it);
    return;
  }
  for (const Touch& t : touches) {
    if (t.phase != TouchPhase::Began || !area.Contains(t.position)) continue;
    finger_ = t.fingerId;
    OnPress(t.position);
    OnDrag(input, t);
    return;
  }
}

void TouchJoystick::OnPress(const Vec2& position) {
  origin_ = position;
  value_ = Vec2(0.f);
}

// With radius 120 a drag of (240, 0) is cut to (120, 0) and gives (1, 0); a radius of 0 or less
// gives no movement.
void TouchJoystick::OnDrag(InputSystem& input, const Touch& touch) {
  Vec2 offset = touch.position - origin_;
  const float len = glm::length(offset);
  if (radius <= 0.f) {
    offset = Vec2(0.f);
  } else if (len > radius) {
    offset *= radius / len;
  }
  value_ = radius > 0.f ? offset / radius : Vec2(0.f);
  input.AddMove(value_);
}

void TouchJoystick::OnRelease() {
  value_ = Vec2(0.f);
}

void TouchLookPad::OnDrag(InputSystem& input, const Touch& touch) {
  input.AddLook(touch.deltaPosition * sensitivity);
}

TouchControls* TouchControls::Create(Scene& scene, float screenWidth, float screenHeight) {
  SceneObject* rig = scene.CreateObject("TouchControls");
  auto* controls = rig->AddComponent<TouchControls>();
  auto* stick = rig->AddComponent<TouchJoystick>();
  stick->area = {0.f, 0.f, screenWidth * 0.5f, screenHeight};
  stick->radius = screenHeight * 0.11f;
  auto* pad = rig->AddComponent<TouchLookPad>();
  // Contains() leaves out the right edge, so at width 1920 a touch at x = 960 belongs to the pad
  // alone.
  pad->area = {screenWidth * 0.5f, 0.f, screenWidth * 0.5f, screenHeight};
  return controls;
}

TouchJoystick* TouchControls::Joystick() const {
  return GetComponent<TouchJoystick>();
}
TouchLookPad* TouchControls::LookPad() const {
  return GetComponent<TouchLookPad>();
}

void TouchControls::SetOn(bool on) {
  on_ = on;
  if (auto* j = Joystick()) j->SetEnabled(on);
  if (auto* p = LookPad()) p->SetEnabled(on);
}

}  // namespace engine

#pragma once
// The touch-controls rig: an on-screen joystick (moves: Horizontal/Vertical) and a look pad
// (drags: Mouse X/Y), each working in its own screen rectangle. Pure logic: the UI reads the
// rectangles and the knob position to draw them. TouchControls switches the pair as a whole.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Scene;
class SceneObject;
class InputSystem;

struct ScreenRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;  // pixels, bottom-left origin
  bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// A control that claims one finger that went down inside its area and follows it until it
// lifts.
class TouchControl : public Behaviour {
 public:
  ScreenRect area;
  bool IsHeld() const { return finger_ >= 0; }
  void OnEnable() override;
  void OnDisable() override;

  // Called by the InputSystem each frame after touches are updated.
  void Process(InputSystem& input);

 protected:
  virtual void OnPress(const Vec2& /*position*/) {}
  virtual void OnDrag(InputSystem& /*input*/, const Touch& /*touch*/) {}
  virtual void OnRelease() {}
  void Release();

 private:
  int finger_ = -1;
};

class TouchJoystick : public TouchControl {
 public:
  float radius = 120.f;  // pixels of knob travel for full deflection
  // -1..1 on both axes.
  Vec2 Value() const { return value_; }
  Vec2 Origin() const { return origin_; }
  Vec2 KnobPosition() const { return origin_ + value_ * radius; }
  const char* TypeName() const override { return "TouchJoystick"; }

 protected:
  void OnPress(const Vec2& position) override;
  void OnDrag(InputSystem& input, const Touch& touch) override;
  void OnRelease() override;

 private:
  Vec2 origin_{0.f};
  Vec2 value_{0.f};
};

class TouchLookPad : public TouchControl {
 public:
  float sensitivity = 0.1f;  // axis units per pixel of drag, like the mouse
  const char* TypeName() const override { return "TouchLookPad"; }

 protected:
  void OnDrag(InputSystem& input, const Touch& touch) override;
};

class TouchControls : public Behaviour {
 public:
  // Makes the rig object with the joystick on the left and the look pad on the right half
  // of a screen of the given size.
  static TouchControls* Create(Scene& scene, float screenWidth, float screenHeight);

  TouchJoystick* Joystick() const;
  TouchLookPad* LookPad() const;
  bool IsOn() const { return on_; }
  // Off releases held fingers and stops both controls.
  void SetOn(bool on);
  const char* TypeName() const override { return "TouchControls"; }

 private:
  bool on_ = true;
};

}  // namespace engine

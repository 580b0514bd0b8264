#pragma once
// TouchControlsView: draws the engine's touch-controls rig on the HUD (the joystick base and
// its knob, and the look pad's hint) and keeps the rig's screen areas matched to the
// screen's size. The rig starts on where touch is the normal input (Android) and off on
// desktop; with `switchOnAtFirstTouch` the first touch on a desktop turns it on, so a
// touch-screen laptop gets the controls without a setting.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class TouchControls;
class RectNode;
}  // namespace engine
class ToggleButton;

class TouchControlsView : public engine::Behaviour {
 public:
  engine::Ref<engine::TouchControls> rig;
  engine::Ref<engine::SceneObject> controlsRoot;  // shown while the rig is on
  engine::Ref<engine::RectNode> joystickBase;     // anchored at its parent's bottom left
  engine::Ref<engine::RectNode> joystickKnob;     // a child centred on the base
  engine::Vec2 restPosition{300.f, 300.f};        // base centre while no finger holds it (ref units)
  bool switchOnAtFirstTouch = true;
  engine::Ref<ToggleButton> toggle;  // the settings switch, kept showing the rig's state

  static bool OnByDefault();

  void Start() override;
  void LateUpdate() override;
  // Switches the rig and its drawing together. The player's choice sticks: after it, a
  // touch no longer switches the rig on by itself.
  void SetOn(bool on);
  bool IsOn() const;

  const char* TypeName() const override { return "TouchControlsView"; }

 private:
  void Apply(bool on);
  void FitAreas();
  bool syncingToggle_ = false;  // the switch is being set to match, not by the player
};

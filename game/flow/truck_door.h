#pragma once
// TruckDoor: one of a truck's swinging rear doors, on the hinge object itself (its origin is
// the hinge, so turning its local rotation swings the panel). Using it toggles it.
//
// `isOpen` flips when the swing starts, not when it ends: a door counts as open (or closed)
// for the cab's departure check as soon as it has been used. A new swing started while one is
// still running takes over from the current angle (the old swing is dropped), so rapid use
// never leaves two animations fighting over the door.
//
// The inherited `outline` (when the scene gives the door one) lights while the player aims at
// the door; the tutorial also switches it on to point at the doors.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "game/player/interactable_item.h"

namespace Quillmoor {

class TruckDoor : public InteractableItem {
 public:
  engine::Vec3 openRotation{0.f};   // local Euler angles of the open door, degrees
  engine::Vec3 closeRotation{0.f};  // local Euler angles of the closed door, degrees
  float duration = 0.5f;            // swing time, seconds
  engine::Event<> OnOpen;
  engine::Event<> OnClose;
  bool isOpen = false;
  bool leftTutorialDoorTrigger = false;
  bool rightTutorialDoorTrigger = false;

  // What the interaction system calls when the player uses the door; always true.
  bool Interact(engine::SceneObject* Interactor) override;
  void ToggleRotate();
  void Open();
  void Close();
  void InvokeLeft() { leftTutorialDoorTrigger = true; }
  void InvokeRight() { rightTutorialDoorTrigger = true; }

  const char* TypeName() const override { return "TruckDoor"; }

 private:
  void Swing(const engine::Vec3& to);
  engine::Ref<engine::Tween> swing_;
};

}  // namespace Quillmoor

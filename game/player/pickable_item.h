#pragma once
// PickableItem: an interactable item the player can carry (picked into a holder in front of
// the camera), drop where it is, or throw with a physics force.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/player/interactable_item.h"

namespace Quillmoor {

class PickableItem : public InteractableItem, public IThrowable {
 public:
  static constexpr float kPickMoveSeconds = 0.2f;

  InteractionWith interactionTypeAfterPickup = InteractionWith::Player;
  engine::Ref<engine::Rigidbody> _rigidBody;  // from the item's own object, on creation
  engine::Ref<engine::Collider> _collider;    // likewise
  engine::Event<> onPick;                     // at the end of every pick-up

  void Awake() override;

  // Parents the item to `pickupPos`, slides it to the holder's origin (0.2 s), aligns it with
  // the holder, makes the body kinematic and the collider inactive; raises `onPick`.
  virtual void PickUp(engine::SceneObject* pickupPos);
  // Detaches the item, collider on, body dynamic: it falls where it is.
  virtual void Drop();
  // As Drop, then direction * force as a force over the next physics step.
  void Throw(engine::Vec3 direction, float force) override;

  const char* TypeName() const override { return "PickableItem"; }

 private:
  // Lets go of the holder: detached, colliding and simulated again.
  void Release();
  // The slide into the holder; stopped on release, or it would keep pulling the freed item
  // towards the world origin.
  engine::Ref<engine::Tween> pickMove_;
};

}  // namespace Quillmoor

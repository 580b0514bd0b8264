/*
 * Moves an item between free physics simulation and being carried by switching its scene parent,
 * body and collider together. PickUp takes it out of the simulation and starts the slide. Drop and
 * Throw both go through Release, which reverses this, and Throw then adds its force.
 */
#include "game/player/pickable_item.h"

#include "engine/core/log.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

void PickableItem::Awake() {
  _rigidBody = GetComponent<engine::Rigidbody>();
  _collider = GetComponent<engine::Collider>();
}

void PickableItem::PickUp(engine::SceneObject* pickupPos) {
  if (!pickupPos) {
    engine::Log::Warning("PickableItem '" + Name() + "': no holder to pick it into");
    return;
  }
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::PickupItem);
  if (engine::Tween* t = pickMove_.Get()) t->Kill();
  // The item becomes a child first, so that the tween's local target of zero is the holder's own
  // origin.
  node().SetParent(&pickupPos->node(), true);
  pickMove_ = &engine::tw::LocalMove(Owner(), engine::Vec3(0.f), kPickMoveSeconds);
  node().SetLocalRotation(engine::QuatIdentity());
  if (engine::Rigidbody* rb = _rigidBody.Get()) rb->SetIsKinematic(true);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);
  onPick.Invoke();
}

void PickableItem::Release() {
  if (engine::Tween* t = pickMove_.Get()) t->Kill();
  pickMove_.Reset();
  node().SetParent(nullptr, true);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(true);
  if (engine::Rigidbody* rb = _rigidBody.Get()) rb->SetIsKinematic(false);
}

void PickableItem::Drop() {
  Release();
}

void PickableItem::Throw(engine::Vec3 direction, float force) {
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::ThrowItem);
  // Release has to come first: a body that is still kinematic does not respond to forces.
  Release();
  // A force over one physics step (dv = F dt / m), not an impulse: the designers' maxForce is
  // tuned for that.
  if (engine::Rigidbody* rb = _rigidBody.Get()) rb->AddForce(direction * force);
}

}  // namespace Quillmoor

/*
 * Switches a bag between two states by means of its body, collider and model: hidden and inert
 * while it is being filled, solid and visible once made. CreateBag reuses the component references
 * that SetBagInvisible took. Interact then hands the bag to the holder of whoever uses it, through
 * the inherited PickUp.
 */
#include "game/player/trash_bag.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "game/player/player_interaction_controller.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

void TrashBag::Start() {
  engine::CheckRequired(
      *this,
      {{"inventory", inventory}, {"trashBagModel", trashBagModel}, {"highLightOutline", highLightOutline}});
}

void TrashBag::SetBagInvisible() {
  _rigidBody = GetComponent<engine::Rigidbody>();
  _collider = GetComponent<engine::Collider>();
  if (engine::Rigidbody* body = _rigidBody.Get()) body->SetIsKinematic(true);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);
  if (engine::SceneObject* m = trashBagModel.Get()) m->SetActive(false);
}

void TrashBag::CreateBag() {
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::TrashBagCreate);
  // Looked up only when still empty, so a bag that never went through SetBagInvisible can be made
  // too.
  if (!_rigidBody) _rigidBody = GetComponent<engine::Rigidbody>();
  if (!_collider) _collider = GetComponent<engine::Collider>();
  if (engine::Rigidbody* body = _rigidBody.Get()) body->SetIsKinematic(false);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(true);
  if (engine::SceneObject* m = trashBagModel.Get()) m->SetActive(true);
  node().SetParent(nullptr, true);
}

bool TrashBag::Interact(engine::SceneObject* interactor) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  auto* hands = interactor ? interactor->GetComponent<PlayerInteractionController>() : nullptr;
  // Null without an interactor, without hands on it, or when the hands have no holder; the bag
  // then stays where it is, yet the use still returns true.
  engine::SceneObject* holder = hands ? hands->moveableHolder.Get() : nullptr;
  if (holder) {
    PickUp(holder);
  } else {
    engine::Log::Warning("TrashBag: '" + Name() + "' used by something without a carrying holder");
  }
  return true;
}

void TrashBag::StartHighlighter() {
  if (engine::Outline* o = highLightOutline.Get()) o->SetEnabled(true);
}

void TrashBag::StopHighlighter() {
  if (engine::Outline* o = highLightOutline.Get()) o->SetEnabled(false);
}

}  // namespace Quillmoor

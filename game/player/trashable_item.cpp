/*
 * Takes a used piece of trash out of the world and into a bag. Interact finds the picker on the
 * interactor and passes the item to it; PutInInventory books the unit, then starts the model's
 * flight and the delayed removal. Apart from that path, the highlighter blinks the outline in a
 * sequence of its own, and AddTrashableItem chooses the component class for a material.
 */
#include "game/player/trashable_item.h"

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/player/jump_controller.h"
#include "game/player/player_controls_settings.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/particles_manager.h"

namespace Quillmoor {

namespace {

// Where the player's eyes are: the controls settings' camera, else the main camera.
bool PlayerCameraPosition(engine::Vec3& out) {
  engine::Camera* cam = nullptr;
  if (PlayerControlsSettings* settings = PlayerControlsSettings::instance.Get())
    cam = settings->mainCamera.Get();
  if (!cam) cam = engine::Camera::Main();
  if (!cam) return false;
  out = cam->Position();
  return true;
}

}  // namespace

void TrashableItem::Start() {
  engine::CheckRequired(*this, {{"highLightOutline", highLightOutline}, {"model", model}});
}

void TrashableItem::OnEnable() {
  jumpPower = 0.2f;
}

bool TrashableItem::Interact(engine::SceneObject* interactor) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  PlayerTrashPickController* picker = nullptr;
  if (interactor) {
    if (auto* hands = interactor->GetComponent<PlayerInteractionController>())
      picker = hands->trashPickHandler.Get();
    // The hands take their picker from the same object once they have started.
    if (!picker) picker = interactor->GetComponent<PlayerTrashPickController>();
  }
  if (picker) {
    picker->PutInInventory(this);
  } else {
    engine::Log::Warning("TrashableItem: '" + Name() + "' used by something that cannot pick trash");
  }
  return true;
}

bool TrashableItem::PutInInventory(Inventory* trashBag, int tutTrashCount) {
  // Already on its way into a bag: a second use in the same frame must not count it twice.
  if (picked_) return false;
  // A count of 1 skips the bag, so `trashBag` may be null then. The piece still flies off but the
  // result is false, so false does not prove that the item stayed.
  const bool counted = tutTrashCount != 1;
  if (counted) {
    if (!trashBag || !trashBag->AddItem(type, 1, 0.f)) return false;
  }
  // Set only after the bag has accepted the unit, so a piece refused by a full bag can be used
  // again.
  picked_ = true;

  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(soundName);
  for (engine::Collider* c : Owner().GetComponents<engine::Collider>()) c->SetEnabled(false);
  // With its colliders off, a body still under gravity would drop through the floor while it waits
  // for removal.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(false);

  if (engine::SceneObject* m = model.Get()) {
    engine::Vec3 cameraPos;
    JumpController* jump = JumpController::instance.Get();
    if (jump && PlayerCameraPosition(cameraPos)) {
      jump->JumpObject(m, cameraPos - engine::kUp * kFlyBelowCamera, nullptr, false);
    } else {
      m->SetActive(false);  // nowhere to fly to: it vanishes where it lay
    }
  }
  StartSequence(ParticlesSpawn());
  return counted;
}

engine::Sequence TrashableItem::ParticlesSpawn() {
  if (ParticlesManager* particles = ParticlesManager::instance.Get())
    particles->SpawnGarabgeParticles(&node());
  // The object outlives the pick by this wait; picked_ turns away further uses until it is gone.
  co_await engine::Wait(kDestroyAfterPickSeconds);
  engine::Destroy(&Owner());
}

void TrashableItem::StartHighlighter() {
  // Without this, a second call would leave two loops switching the same outline against each
  // other.
  if (highlight_) StopSequence(highlight_);
  highlight_ = StartSequence(HighLight());
}

engine::Sequence TrashableItem::HighLight() {
  while (true) {
    // Each round starts dark, so the first glow comes 3 s after the start and a full round lasts
    // 4.5 s.
    if (engine::Outline* o = highLightOutline.Get()) o->SetEnabled(false);
    co_await engine::Wait(kHighlightOffSeconds);
    if (engine::Outline* o = highLightOutline.Get()) o->SetEnabled(true);
    co_await engine::Wait(kHighlightOnSeconds);
  }
}

void TrashableItem::DoJump() {
  engine::SceneObject* m = model.Get();
  engine::Vec3 cameraPos;
  if (!m || !PlayerCameraPosition(cameraPos)) return;
  engine::tw::Jump(*m, cameraPos - engine::kUp * 0.2f, jumpPower, numJumps, duration)
      .SetEase(engine::Ease::OutQuint);
}

void TrashableItem::DoScale() {
  engine::SceneObject* m = model.Get();
  if (!m) return;
  // The callback holds a Ref, not the raw pointer, because the model may be gone before the tween
  // ends.
  engine::Ref<engine::SceneObject> ref = m;
  engine::tw::Scale(*m, 0.1f, duration).SetEase(engine::Ease::OutQuint).OnComplete([ref] {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(false);
  });
}

namespace {
template <class... Classes>
TrashableItem* AddFirstOf(engine::SceneObject& o, InventoryItemType type) {
  // The fold tries the classes from left to right and keeps the first match: for Plastic, Paper
  // yields null, Plastic is added, and Metal and Wood pass it on without adding a second
  // component.
  TrashableItem* added = nullptr;
  ((added = added ? added : (Classes::kType == type ? o.AddComponent<Classes>() : nullptr)), ...);
  return added ? added : o.AddComponent<TrashableItem>();
}
}  // namespace

TrashableItem* AddTrashableItem(engine::SceneObject& o, InventoryItemType type) {
  return AddFirstOf<Paper, Plastic, ::Metal, ::Wood>(o, type);
}

}  // namespace Quillmoor

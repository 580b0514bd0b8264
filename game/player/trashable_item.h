#pragma once
// Trash: single pieces of paper, plastic, metal and wood lying at a client site. Using one
// sends it flying in an arc towards the player and counts it into the bag being filled. The
// same component marks the items on the sorting belt and in the baskets.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/render/outline.h"
#include "game/items/inventory.h"
#include "game/items/inventory_item.h"
#include "game/items/material.h"
#include "game/player/interactable_item.h"
#include "game/presentation/sound_name.h"

namespace Quillmoor {

class TrashableItem : public InteractableItem {
 public:
  static constexpr float kHighlightOffSeconds = 3.f;
  static constexpr float kHighlightOnSeconds = 1.5f;
  static constexpr float kDestroyAfterPickSeconds = 2.f;
  static constexpr float kFlyBelowCamera = 1.f;  // the arc lowers its end by another metre

  engine::Ref<engine::Outline> highLightOutline;  // blinks while the item is to be found
  InventoryItemType type = InventoryItemType::Paper;
  SoundName soundName = SoundName::None;
  engine::Ref<engine::SceneObject> model;  // the visible model that flies into the bag
  float jumpPower = 1.f;                   // 0.2 each time the item is enabled
  int numJumps = 1;
  float duration = 0.00001f;

  void OnEnable() override;

  // Haptic pulse, then hands itself to the interactor's trash picker.
  bool Interact(engine::SceneObject* interactor) override;
  // Counts one unit of `type` into `trashBag` (not for the tutorial's first pick, count 1)
  // and sends the item on its way: pick sound, collider off, no gravity, the model's arc to
  // the camera, a puff, and the item gone 2 s later. A refused unit (no entry for the type,
  // or a full bag) leaves the item where it is. True when it was counted.
  bool PutInInventory(Inventory* trashBag, int tutTrashCount);
  // Starts the endless blink (restarting it if it runs): outline off 3 s, on 1.5 s.
  void StartHighlighter();
  // Scene-bound animations of the model: a jump to just under the camera, a shrink to 0.1
  // that hides it.
  void DoJump();
  void DoScale();

  bool IsPicked() const { return picked_; }

  void Start() override;
  const char* TypeName() const override { return "TrashableItem"; }

 private:
  engine::Sequence HighLight();
  engine::Sequence ParticlesSpawn();
  engine::SequenceId highlight_ = 0;
  bool picked_ = false;
};

// The trash of one raw material: its class name is the material's name.
template <InventoryItemType Type>
class MaterialTrash : public TrashableItem {
 public:
  static constexpr InventoryItemType kType = Type;
  const char* TypeName() const override { return Material(Type).name; }
};

class Paper : public MaterialTrash<InventoryItemType::Paper> {};
class Plastic : public MaterialTrash<InventoryItemType::Plastic> {};

// Adds the TrashableItem subclass of `type` to `o` (the plain TrashableItem for a material
// without one, the pressed ones).
TrashableItem* AddTrashableItem(engine::SceneObject& o, InventoryItemType type);

}  // namespace Quillmoor

class Metal : public Quillmoor::MaterialTrash<Quillmoor::InventoryItemType::Metal> {};
class Wood : public Quillmoor::MaterialTrash<Quillmoor::InventoryItemType::Wood> {};

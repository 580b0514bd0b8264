#pragma once
// TrashBag: the bag the player fills with trash. While being filled it hangs invisible in the
// player's holder; when made it drops into the world as a carriable, highlighted object that
// later goes into a truck and the sorting machine.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/outline.h"
#include "game/items/inventory.h"
#include "game/player/pickable_item.h"

namespace Quillmoor {

class TrashBag : public PickableItem {
 public:
  engine::Ref<Inventory> inventory;  // one entry per material, capacity 10
  engine::Ref<engine::SceneObject> trashBagModel;
  engine::Ref<engine::Outline> highLightOutline;

  // Kinematic, collider off, model hidden: the bag under filling. Takes the bag's own body
  // and collider first, so it works before the bag has woken.
  void SetBagInvisible();
  // Drops the bag into the world: creation sound, body dynamic, collider on, model shown,
  // detached from its holder (keeping where it is).
  void CreateBag();
  // Haptic pulse, then picked into the interactor's carrying holder.
  bool Interact(engine::SceneObject* interactor) override;
  void StartHighlighter();
  void StopHighlighter();

  void Start() override;
  const char* TypeName() const override { return "TrashBag"; }
};

}  // namespace Quillmoor

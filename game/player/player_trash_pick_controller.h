#pragma once
// PlayerTrashPickController: fills the player's trash bag one picked item at a time, shows
// the bag gauge ("Trash bag Fill n/10") and makes the bag when it is full or asked to.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/trash_bag.h"

namespace Quillmoor {

class TrashableItem;

class PlayerTrashPickController : public engine::Behaviour {
 public:
  static engine::Ref<PlayerTrashPickController> instance;

  engine::Ref<TrashBag> trashBag;  // the bag under filling, or none
  engine::Template TrashBagPrefab;
  engine::Ref<engine::SceneObject> staticHolder;  // where the invisible bag hangs
  engine::Ref<engine::Image> trashBagFillImage;   // its parent object is the whole gauge
  engine::Ref<engine::Text> trashBagFillText;
  int tutTrashPickCount = 0;
  engine::Event<> onAddItem;    // after an item is counted into the bag
  engine::Event<> onCreateBag;  // after a bag is made

  void Awake() override;

  void PutInInventory(TrashableItem* item);
  // Drops the bag under filling into the world (needs one).
  void CreateBag();

  const char* TypeName() const override { return "PlayerTrashPickController"; }
};

}  // namespace Quillmoor

// JumpController: the arc a picked item flies along towards the camera.
class JumpController : public engine::Behaviour {
 public:
  static engine::Ref<JumpController> instance;

  float duration = 2.f;     // seconds per arc
  float slopeHeight = 1.f;  // height of the bump, metres

  void Awake() override;
  void JumpObject(engine::SceneObject* start, engine::Vec3 end, engine::SceneObject* parenTransform,
                  bool objectDisable);

  const char* TypeName() const override { return "JumpController"; }
};

#pragma once
// PlayerTrashPickController: fills the player's trash bag one picked item at a time, shows
// the bag gauge ("Trash bag Fill n/10") and makes the bag when it is full or asked to.
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/jump_controller.h"
#include "game/player/trash_bag.h"

namespace Quillmoor {

class TrashableItem;

class PlayerTrashPickController : public engine::Behaviour {
 public:
  static engine::Ref<PlayerTrashPickController> instance;

  static constexpr const char* kFillTextPrefix = "Trash bag Fill ";
  static constexpr const char* kFillTextSuffix = "/10";
  static constexpr float kFillSeconds = 0.2f;
  static constexpr float kShakeSeconds = 1.1f;
  static constexpr float kShakeStrength = 0.2f;
  static constexpr int kShakeVibrato = 10;
  static constexpr float kShakeRandomness = 90.f;
  static constexpr float kHideGaugeDelay = 0.2f;

  engine::Ref<TrashBag> trashBag;  // the bag under filling, or none
  engine::Template TrashBagPrefab;
  engine::Ref<engine::SceneObject> staticHolder;  // where the invisible bag hangs
  engine::Ref<engine::Image> trashBagFillImage;   // its parent object is the whole gauge
  engine::Ref<engine::Text> trashBagFillText;
  int tutTrashPickCount = 0;
  engine::Event<> onAddItem;    // after an item is counted into the bag
  engine::Event<> onCreateBag;  // after a bag is made

  void Awake() override;

  // Counts `item` into the bag under filling (starting a new invisible bag first if there is
  // none), updates the gauge and makes the bag once it is full. During the tutorial its
  // first pick flies away uncounted and leaves the gauge as it is.
  void PutInInventory(TrashableItem* item);
  // Drops the bag under filling into the world and hides the gauge 0.2 s later. Does nothing
  // without a bag under filling.
  void CreateBag();

  // The gauge's label for a bag holding `quantity`.
  static std::string FillText(int quantity);
  // The whole gauge (the fill image's parent), or none.
  engine::SceneObject* Gauge() const;

  void Start() override;
  const char* TypeName() const override { return "PlayerTrashPickController"; }

 private:
  bool StartBag();
  void ShowFill(const Inventory& inventory);
  engine::Ref<engine::Tween> fillTween_;
  engine::Ref<engine::Tween> shakeTween_;
};

}  // namespace Quillmoor

#pragma once
// Baskets: one per raw material beside the sorting belt. An item dropped in of the right
// material counts one unit into the basket, collects in the basket's sorting box and feeds
// the combo chain; a wrong one shakes the camera, shows the wrong-placement label and is
// lost. Either way the item is gone and `OnItemAdded` is raised.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/render/outline.h"
#include "game/items/inventory.h"
#include "game/items/inventory_item.h"
#include "game/presentation/camera_shake.h"
#include "game/processing/combo_timer.h"
#include "game/processing/sorting_box.h"

namespace Quillmoor {

class TrashableItem;

class Baskets : public engine::Behaviour {
 public:
  static constexpr float kWrongVibrationSeconds = 0.5f;

  engine::Ref<Inventory> myInventory;  // the basket's count of sorted units
  int basketId = 0;                    // index into ComboTimer::comboTextClass
  engine::Ref<engine::AudioSource> comboAudioSource;
  // 0 the right-placement sound, 1 the wrong-placement sound.
  std::vector<std::shared_ptr<const engine::AudioClip>> comboSounds;
  engine::Ref<CameraShake> cameraShake;
  engine::Ref<ComboTimer> comboTimer;
  engine::Ref<SortingBox> sortingBox;  // the box waiting here, if any
  InventoryItemType myType = InventoryItemType::Paper;
  engine::Event<> OnItemAdded;  // after every drop, right or wrong
  engine::Ref<engine::SceneObject> sortingBoxSpawnPoint;
  engine::Template sortingBoxPrefab;
  engine::Ref<engine::Outline> outline;  // the drag hint
  engine::Ref<engine::SceneObject> arrow;

  // A basket restored with units in it gets its box back.
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // What a drop of `item` does; the trigger calls it for every item that falls in.
  void Drop(TrashableItem& item);
  void CreateSortingBox();
  void ResetSortingBoxPosition();
  void PlayPlacementSound(bool correctPlacement);

  const char* TypeName() const override { return "Baskets"; }
};

}  // namespace Quillmoor

#pragma once
// LevelController: the client-site cleaning level. On arrival it spreads the deal's trash over
// the site's spawn areas; then it tracks how much the player has picked (the overall bar) and
// how much of the deal lies bagged in the client truck's load area (truck and material bars).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "game/flow/area_detector.h"
#include "game/flow/spawn_area.h"
#include "game/items/inventory_item.h"
#include "game/market/deal.h"

namespace Quillmoor {

class LevelController : public engine::Behaviour {
 public:
  static engine::Ref<LevelController> instance;

  engine::Ref<AreaDetector> areaDetector;  // the current client truck's load area
  engine::Ref<engine::Image> truckFillAmountImage, paperFillAmountImage, metalFillAmountImage,
      plasticFillAmountImage, woodFillAmountImage, overallFillAmountImage;
  const InventoryItem* metals = nullptr;
  const InventoryItem* papers = nullptr;
  const InventoryItem* plastics = nullptr;
  const InventoryItem* woods = nullptr;
  engine::Event<> onTruckFill;
  std::vector<engine::Ref<SpawnArea>> areas;
  engine::Event<> onAllItemsPicked;
  Deal deal;
  Deal RemainingSpawn;
  engine::Ref<engine::SceneObject> trashParent, paperParent, metalParent, plasticParent, woodParent;
  float truckFill = 0.f, paperFill = 0.f, metalFill = 0.f, plasticFill = 0.f, woodFill = 0.f;
  int totalPapers = 0, totalMetals = 0, totalPlastics = 0, totalWoods = 0;
  engine::Event<> OnItemAddedInTruck;
  int pickedItems = 0;

  void Awake() override;
  void Update() override;

  void StartLevel(AreaDetector* areaDetector, const Deal& _deal, const std::vector<SpawnArea*>& _areas);
  void CleanLevel();
  void OnChangeInInventory();
  int TotalItems() const { return deal.totalItems(); }

  const char* TypeName() const override { return "LevelController"; }
};

}  // namespace Quillmoor

#include "game/scenes/save_setup.h"

#include "engine/physics/layers.h"
#include "game/core/data_save_manager.h"
#include "game/data/warehouse_layout.h"
#include "game/flow/area_detector.h"
#include "game/processing/baskets.h"
#include "game/processing/sorting_machine.h"
#include "game/scenes/trash_templates.h"

namespace game {

DataSaveManager* BuildDataSaveManager(engine::Scene& s, const WarehouseRefs& hall) {
  engine::SceneObject* o = s.CreateObject("DataSaveManager");
  engine::SceneObject* areaObject = s.CreateObject("SaveArea", hall.root ? hall.root : o);
  auto* area = areaObject->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = {warehouse::kWidth, warehouse::kHeight, warehouse::kDepth};
  area->cubeCenterOffset = {0.f, warehouse::kHeight * 0.5f, 0.f};
  area->detectionLayer = engine::LayerMask::GetMask({"Item"});
  area->hide = true;

  auto* manager = o->AddComponent<DataSaveManager>();
  manager->areaForSave = area;
  const SortingMachineRefs& sorting = hall.sortingMachine;
  if (Quillmoor::SortingMachine* machine = sorting.machine) {
    engine::Ref<Quillmoor::SortingMachine> m = machine;
    // Items out on the belt have left the stock but would not survive a restart.
    manager->inventories.push_back({sorting.stock, [m](Quillmoor::InventoryItemType t) {
                                      const Quillmoor::SortingMachine* live = m.Get();
                                      return live ? live->ItemsOut(t) : 0;
                                    }});
  }
  for (Quillmoor::Baskets* basket : sorting.basketDrops)
    if (basket) manager->inventories.push_back({basket->myInventory, {}});
  // Shredders' and presses' inventories join here once they hold material.
  manager->spawnables.push_back({SavableItemType::TrashBag, TrashBagTemplate()});
  // The pressed items' templates, one line each, once they exist:
  //   manager->spawnables.push_back({SavableItemType::PressedPaper, PressedItemTemplate(...)});
  return manager;
}

}  // namespace game

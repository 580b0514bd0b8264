/*
 * Sets up two components from the references of a finished hall: one that holds what a save works
 * with, and one that counts the trash units in each place. The save side gets a list of
 * inventories, a detection box and a template for each savable type. The ledger side gets named
 * closures that count when they are called, so its figures are current and not those of build
 * time. Closures reach machines and inventories through engine::Ref handles, or look up an
 * instance on each call, and count zero when the object is gone. Null baskets and shredders
 * without a machine are left out.
 */
#include "game/scenes/save_setup.h"

#include "engine/physics/layers.h"
#include "game/core/data_save_manager.h"
#include "game/core/material_ledger.h"
#include "game/data/data_files.h"
#include "game/data/new_game.h"
#include "game/data/warehouse_layout.h"
#include "game/flow/area_detector.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/items/currency_manager.h"
#include "game/player/trash_bag.h"
#include "game/processing/baskets.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/pressed_item.h"
#include "game/processing/pressed_item_template.h"
#include "game/processing/sorting_machine.h"
#include "game/scenes/game_items.h"
#include "game/scenes/trash_templates.h"

namespace game {

// Inventories go in by a fixed order: sorting stock, then baskets, then shredders, each group in
// the order of the hall's lists. A null basket or a shredder without a machine leaves no gap, so
// the entries after it move up by one.
DataSaveManager* BuildDataSaveManager(engine::Scene& s, const WarehouseRefs& hall) {
  engine::SceneObject* o = s.CreateObject("DataSaveManager");
  // The area hangs under the hall's root, so the box is placed relative to the hall; without a
  // root it falls back to the manager's own object.
  engine::SceneObject* areaObject = s.CreateObject("SaveArea", hall.root ? hall.root : o);
  auto* area = areaObject->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = {warehouse::kWidth, warehouse::kHeight, warehouse::kDepth};
  // The box is measured around its centre, so the centre is raised by half the height. With a
  // height of 6 the centre would lie at 3 and the box would reach from 0 to 6; without the offset
  // half of it would lie under the floor.
  area->cubeCenterOffset = {0.f, warehouse::kHeight * 0.5f, 0.f};
  // An object on a layer other than "Item" is outside this mask, even when it lies inside the box.
  area->detectionLayer = engine::LayerMask::GetMask({"Item"});
  area->hide = true;

  auto* manager = o->AddComponent<DataSaveManager>();
  manager->areaForSave = area;
  const SortingMachineRefs& sorting = hall.sortingMachine;
  if (Quillmoor::SortingMachine* machine = sorting.machine) {
    // The callback outlives this function, so it holds a Ref and asks for the machine on each
    // call; once the machine is gone it reports no items out.
    engine::Ref<Quillmoor::SortingMachine> m = machine;
    // Items out on the belt have left the stock but would not survive a restart.
    manager->inventories.push_back({sorting.stock, [m](Quillmoor::InventoryItemType t) {
                                      const Quillmoor::SortingMachine* live = m.Get();
                                      return live ? live->ItemsOut(t) : 0;
                                    }});
  }
  // The empty second member means that baskets, and the shredders after them, have no count of
  // items outside their stock to add.
  for (Quillmoor::Baskets* basket : sorting.basketDrops)
    if (basket) manager->inventories.push_back({basket->myInventory, {}});
  for (const ShredderRefs& shredder : hall.shredders)
    if (shredder.machine) manager->inventories.push_back({shredder.machine->myInventory, {}});
  // Bound by reference because the addresses of its entries are passed on below; a local copy
  // would hand out pointers that die with this function.
  const ItemCatalog& items = GameItemCatalog();
  using Quillmoor::InventoryItemType;
  // Each savable type is paired with the template of the same thing. Crossing two pairs would tie
  // one material's saved type to another material's bale.
  manager->spawnables.push_back({SavableItemType::TrashBag, TrashBagTemplate()});
  manager->spawnables.push_back(
      {SavableItemType::PressedPaper, PressedItemTemplate(&items.Get(InventoryItemType::PressedPaper))});
  manager->spawnables.push_back(
      {SavableItemType::PressedPlastic, PressedItemTemplate(&items.Get(InventoryItemType::PressedPlastic))});
  manager->spawnables.push_back(
      {SavableItemType::PressedMetal, PressedItemTemplate(&items.Get(InventoryItemType::PressedMetal))});
  manager->spawnables.push_back(
      {SavableItemType::PressedWood, PressedItemTemplate(&items.Get(InventoryItemType::PressedWood))});
  return manager;
}

namespace {

// Null counts as zero, so the terms below can pass in the result of Ref::Get() without a check of
// their own.
int Total(const Quillmoor::Inventory* inv) { return inv ? inv->GetTotalQuantity() : 0; }

}  // namespace

// Every term must cover a place of its own, in raw trash units, or the sum goes wrong. If 4 of 10
// units move from the site into a bag, the terms should read 6 and 4 and still add up to 10; a
// place covered by two terms would be counted twice.
MaterialLedger* BuildMaterialLedger(engine::Scene& s, const WarehouseRefs& hall) {
  auto* ledger = s.CreateObject("MaterialLedger")->AddComponent<MaterialLedger>();
  ledger->startingCash = ShippedNewGameValues().startingCash;
  // The wallet is looked up on each call, so the ledger can be built before it exists; until then
  // the cash reads 0.
  ledger->cash = [] {
    Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
    return wallet ? wallet->TotalCurrencyFor("Cash") : 0.f;
  };
  // The bag and bale terms keep this plain pointer, so they may be called only while the scene is
  // alive.
  engine::Scene* scene = &s;
  // A bought deal waits in the game manager until its level spawns it; then it is the level's
  // trash still lying at the site and what is left to spawn.
  ledger->where.push_back({"at a site", [] {
                             const Quillmoor::LevelController* level = Quillmoor::LevelController::instance.Get();
                             // The early return keeps the two sources apart. For a deal of 30
                             // units that a level has taken over, adding the game manager's figure
                             // as well would give 60.
                             if (level && level->trashParent) return level->UnitsLeft();
                             const Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
                             return gm ? gm->currentDeal.totalItems() : 0;
                           }});
  ledger->where.push_back({"in bags", [scene] {
                             int n = 0;
                             // The scene is searched on each call because bags come and go during
                             // play. A bag that is being destroyed but is still listed is skipped.
                             for (engine::SceneObject* o : scene->Objects())
                               if (auto* bag = o->GetComponent<Quillmoor::TrashBag>(); bag && !o->IsDestroying())
                                 n += Total(bag->inventory.Get());
                             return n;
                           }});
  engine::Ref<Quillmoor::SortingMachine> machine = hall.sortingMachine.machine;
  ledger->where.push_back({"in the sorting machine", [machine] {
                             const Quillmoor::SortingMachine* m = machine.Get();
                             return m ? Total(m->inventory.Get()) : 0;
                           }});
  ledger->where.push_back({"on the belt", [machine] {
                             const Quillmoor::SortingMachine* m = machine.Get();
                             int n = 0;
                             // Only types in kSpawnRotation are summed, and each should appear
                             // there once: a repeated type would have its items added twice.
                             if (m)
                               for (Quillmoor::InventoryItemType t : Quillmoor::SortingMachine::kSpawnRotation)
                                 n += m->ItemsOut(t);
                             return n;
                           }});
  // A sorting box holds a copy of its basket's count: the basket is the one counted.
  std::vector<engine::Ref<Quillmoor::Inventory>> baskets;
  for (Quillmoor::Baskets* b : hall.sortingMachine.basketDrops)
    if (b) baskets.push_back(b->myInventory);
  ledger->where.push_back({"in baskets and boxes", [baskets] {
                             int n = 0;
                             for (const auto& b : baskets) n += Total(b.Get());
                             return n;
                           }});
  std::vector<engine::Ref<Quillmoor::Inventory>> shredders;
  for (const ShredderRefs& shredder : hall.shredders)
    if (shredder.machine) {
      shredders.push_back(shredder.machine->myInventory);
      // The ledger holds a single ratio, so the last shredder with a machine sets it; with none,
      // the ledger's default stays.
      ledger->unitsPerBale = shredder.machine->trashToPressedRatio;
    }
  ledger->where.push_back({"in shredders", [shredders] {
                             int n = 0;
                             for (const auto& inv : shredders) n += Total(inv.Get());
                             return n;
                           }});
  ledger->where.push_back({"in bales", [scene] {
                             int n = 0;
                             // A bale counts only if PressedItem and Inventory are on the same
                             // object. RawUnitsIn is used instead of the plain total, so that
                             // bales add up in the same unit as the other places.
                             for (engine::SceneObject* o : scene->Objects())
                               if (o->GetComponent<Quillmoor::PressedItem>() && !o->IsDestroying())
                                 if (const auto* inv = o->GetComponent<Quillmoor::Inventory>())
                                   n += MaterialLedger::RawUnitsIn(*inv);
                             return n;
                           }});
  return ledger;
}

}  // namespace game

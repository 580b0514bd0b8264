// The "Gameplay" scene's save manager: what lies in the hall and what the baskets hold is back
// after a restart on the same store, and nothing left outside comes back twice.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/settings/settings.h"
#include "game/core/data_save_manager.h"
#include "game/core/material_ledger.h"
#include "game/flow/area_detector.h"
#include "game/flow/client_site.h"
#include "game/flow/game_manager.h"
#include "game/flow/truck_controller.h"
#include "game/items/material.h"
#include "game/player/trash_bag.h"
#include "game/processing/baskets.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/pressed_item.h"
#include "game/processing/pressed_item_template.h"
#include "game/processing/sorting_machine.h"
#include "game/scenes/game_items.h"
#include "game/scenes/scenes.h"
#include "game/scenes/trash_templates.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

namespace {

using Quillmoor::InventoryItemType;

// Each test plays several runs of the game in one world, whose settings store carries over from
// run to run. Start() begins a run: it clears the globals, loads the scene again and looks up the
// components afresh, so whatever a test finds afterwards was built by the scene or restored from
// the store. Tests fill the hall, baskets or shredder directly, then call Start() either after
// SendApplicationQuit, which is an orderly quit, or without it, which leaves only what was saved
// along the way. Pointers into the scene belong to one run and must be fetched again after
// Start().
class SaveSceneTest : public ::testing::Test {
 protected:
  // The scenes have to be registered before Start(), which loads one by name.
  SaveSceneTest() {
    game_testing::ResetGameGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    Start();
  }
  // The destructor's body runs before the members are destroyed, so the globals are cleared while
  // the world still exists.
  ~SaveSceneTest() override { game_testing::ResetGameGlobals(); }

  // One run of the game on the store the last run left.
  void Start() {
    game_testing::ResetGameGlobals();
    world.Engine().Scenes().Load(game::kGameplayScene);
    // One frame passes before the lookups, so tests see the scene after its first update and not
    // as just loaded.
    world.Step(1);
    // A missing object gives a null pointer here and not a crash; the tests assert the pointers
    // they use.
    engine::SceneObject* intake = world.Scene().Find("Warehouse/SortingMachine/Hopper/Intake");
    machine = intake ? intake->GetComponent<Quillmoor::SortingMachine>() : nullptr;
    engine::SceneObject* m = world.Scene().Find("DataSaveManager");
    manager = m ? m->GetComponent<DataSaveManager>() : nullptr;
    engine::SceneObject* sh = world.Scene().Find("Warehouse/Shredder_Paper");
    shredder = sh ? sh->GetComponent<Quillmoor::CrushingMachine>() : nullptr;
  }

  std::vector<Quillmoor::Inventory*> Bales() {
    std::vector<Quillmoor::Inventory*> bales;
    // An object marked for destruction can still be in the scene's list, so it is skipped and not
    // counted as a bale.
    for (engine::SceneObject* o : world.Scene().Objects())
      if (o->GetComponent<Quillmoor::PressedItem>() && !o->IsDestroying())
        bales.push_back(o->GetComponent<Quillmoor::Inventory>());
    return bales;
  }

  Quillmoor::TrashBag* Bag(engine::Vec3 at, int paper, int metal) {
    engine::SceneObject* o = engine::Instantiate(game::TrashBagTemplate(), at, engine::QuatIdentity());
    auto* bag = o->GetComponent<Quillmoor::TrashBag>();
    // The inventory is used straight after Instantiate, so the template's bag must have it by
    // then. A quantity of 0 is passed on as it is, as for the bag of 3 paper and 0 metal.
    bag->inventory->AddItem(InventoryItemType::Paper, paper);
    bag->inventory->AddItem(InventoryItemType::Metal, metal);
    return bag;
  }

  // Counts only bags that hold something: an emptied bag still in the scene is left out.
  std::vector<Quillmoor::TrashBag*> Bags() {
    std::vector<Quillmoor::TrashBag*> bags;
    for (engine::SceneObject* o : world.Scene().Objects())
      if (auto* b = o->GetComponent<Quillmoor::TrashBag>(); b && !o->IsDestroying() && b->inventory &&
                                                             !b->inventory->IsEmpty())
        bags.push_back(b);
    return bags;
  }

  testing_support::TestWorld world;
  // These three are replaced by every Start(); a copy kept from an earlier run points into a scene
  // that is gone.
  Quillmoor::SortingMachine* machine = nullptr;
  Quillmoor::CrushingMachine* shredder = nullptr;
  DataSaveManager* manager = nullptr;
};

TEST_F(SaveSceneTest, PlacedInventoriesAreKeyedTheSameInEveryRun) {
  ASSERT_NE(manager, nullptr);
  // The lambda reads manager through this at each call, so the call after Start() lists the new
  // run's inventories.
  auto ids = [this] {
    std::vector<std::string> v;
    for (const DataSaveManager::PlacedInventory& p : manager->inventories)
      if (p.inventory) v.push_back(DataSaveManager::InventoryId(*p.inventory));
    return v;
  };
  const std::vector<std::string> first = ids();
  // Null inventories are skipped above, so 1 + 4 + 4 = 9 also shows that none of them is missing.
  ASSERT_EQ(first.size(), 9u) << "the machine's stock, four baskets and four shredders";
  Start();
  EXPECT_EQ(ids(), first);
  // The keys saved games already hold.
  std::set<std::string> keys;
  // A key is the inventory's id followed by the material's name, built here for every entry and
  // compared below with the names the machines use.
  for (const DataSaveManager::PlacedInventory& p : manager->inventories)
    for (const auto& e : p.inventory->items)
      keys.insert(DataSaveManager::InventoryId(*p.inventory) + Quillmoor::Material(e.item->InventoryItemType).name);
  for (InventoryItemType t : Quillmoor::RawMaterials()) {
    EXPECT_TRUE(keys.count(Quillmoor::SortingMachine::StockKey(t))) << Quillmoor::SortingMachine::StockKey(t);
    EXPECT_TRUE(keys.count(Quillmoor::SortingMachine::BasketKey(t))) << Quillmoor::SortingMachine::BasketKey(t);
    EXPECT_TRUE(keys.count(Quillmoor::CrushingMachine::StockKey(t))) << Quillmoor::CrushingMachine::StockKey(t);
  }
  // Each of the four materials has a stock, a basket and a shredder key, 4 x 3 = 12. The set drops
  // duplicates, so a shared key would make it smaller.
  EXPECT_EQ(keys.size(), 12u) << "no two inventories share a key";
}

TEST_F(SaveSceneTest, BagsInTheHallAndFilledBasketsAreBackAfterAQuitAndTheBagOutsideIsNotDoubled) {
  ASSERT_NE(machine, nullptr);
  engine::SceneObject* spawn = world.Scene().Find("WareHouseSpawnPoint");
  engine::SceneObject* site = world.Scene().Find("ClientSite0/PlayerSpawn");
  ASSERT_TRUE(spawn && site);
  const engine::Vec3 at = spawn->node().Position();
  Bag(at + engine::Vec3(2.f, 0.6f, 0.f), 6, 4);
  Bag(at + engine::Vec3(-2.f, 0.6f, 0.f), 3, 0);
  Bag(at + engine::Vec3(0.f, 0.6f, 2.5f), 1, 2);
  engine::Ref<Quillmoor::TrashBag> outside = Bag(site->node().Position() + engine::Vec3(1.5f, 0.6f, 0.f), 5, 5);
  machine->paperBasket->myInventory->AddItem(InventoryItemType::Paper, 4);
  machine->metalBasket->myInventory->AddItem(InventoryItemType::Metal, 3);
  world.RunFor(1.5f);  // the bags settle on the floor
  // Positions are copied once the bags are at rest, since the bags themselves do not outlive the
  // next Start().
  std::vector<engine::Vec3> places;
  for (Quillmoor::TrashBag* b : Bags())
    if (b != outside.Get()) places.push_back(b->node().Position());
  ASSERT_EQ(places.size(), 3u);
  world.Engine().SendApplicationQuit();
  // Four bags exist but 3 are saved, as the one at the site is left out. The default of -1 tells a
  // key never written from a saved 0.
  EXPECT_EQ(engine::Settings::Current().GetInt("TotalSpawnedObjectsTrashBag", -1), 3);

  Start();
  std::vector<Quillmoor::TrashBag*> bags = Bags();
  ASSERT_EQ(bags.size(), 3u) << "the bag at the client site is not kept, so it cannot come back twice";
  int paper = 0, metal = 0;
  for (Quillmoor::TrashBag* b : bags) {
    paper += b->inventory->GetItemEntryByType(InventoryItemType::Paper)->quantity;
    metal += b->inventory->GetItemEntryByType(InventoryItemType::Metal)->quantity;
    // The order in which bags come back is not assumed, so each is compared with the closest of
    // the old places.
    float nearest = 1e9f;
    for (const engine::Vec3& p : places) nearest = std::min(nearest, glm::length(b->node().Position() - p));
    EXPECT_LT(nearest, 0.05f) << "back where it lay";
  }
  // The three hall bags held 6 + 3 + 1 = 10 paper and 4 + 0 + 2 = 6 metal; the site bag's 5 and 5
  // are in neither sum.
  EXPECT_EQ(paper, 10);
  EXPECT_EQ(metal, 6);
  EXPECT_EQ(machine->paperBasket->myInventory->GetTotalQuantity(), 4);
  EXPECT_EQ(machine->metalBasket->myInventory->GetTotalQuantity(), 3);
  // A restored basket needs its box as well as the quantity in its inventory.
  EXPECT_TRUE(machine->paperBasket->sortingBox && machine->metalBasket->sortingBox);
}

// A bale lying in the hall and what a shredder holds are back after a quit; the shredder's
// stock keeps the key saved games have, and a damaged value never makes more than it holds.
TEST_F(SaveSceneTest, ABaleInTheHallAndAShreddersStockAreBackAfterAQuit) {
  ASSERT_NE(shredder, nullptr);
  engine::SceneObject* spawn = world.Scene().Find("WareHouseSpawnPoint");
  ASSERT_NE(spawn, nullptr);
  const engine::Vec3 at = spawn->node().Position() + engine::Vec3(1.5f, 0.6f, 1.5f);
  engine::Instantiate(game::PressedItemTemplate(&game::GameItemCatalog().Get(InventoryItemType::PressedMetal)), at,
                      engine::QuatIdentity());
  ASSERT_TRUE(shredder->AddItems(7));
  world.RunFor(1.5f);  // the bale settles on the floor
  ASSERT_EQ(Bales().size(), 1u);
  const engine::Vec3 place = Bales()[0]->node().Position();
  // Read before the quit is sent, so the 7 was written by AddItems or the frames after it, not by
  // the quit.
  EXPECT_EQ(engine::Settings::Current().GetInt("ShredderStockPaper", -1), 7) << "saved as it changes";
  world.Engine().SendApplicationQuit();
  EXPECT_EQ(engine::Settings::Current().GetInt("TotalSpawnedObjectsPressedMetal", -1), 1);
  // A kind with nothing in the hall is saved as 0, not left unwritten, which would read as -1
  // here.
  EXPECT_EQ(engine::Settings::Current().GetInt("TotalSpawnedObjectsPressedPaper", -1), 0);

  Start();
  ASSERT_NE(shredder, nullptr);
  EXPECT_EQ(shredder->MaterialQuantity(), 7);
  std::vector<Quillmoor::Inventory*> bales = Bales();
  ASSERT_EQ(bales.size(), 1u);
  EXPECT_EQ(bales[0]->GetItemEntryByType(InventoryItemType::PressedMetal)->quantity, 1);
  EXPECT_LT(glm::length(bales[0]->node().Position() - place), 0.05f) << "back where it lay";

  // The oversized value goes straight into the store. The shredder must come back full, so the
  // value is cut to maxQuantity and not thrown away.
  engine::Settings::Current().SetInt("ShredderStockPaper", 1000000);
  Start();
  ASSERT_NE(shredder, nullptr);
  EXPECT_EQ(shredder->MaterialQuantity(), shredder->myInventory->maxQuantity);
}

// The bags brought home are kept; one left at the site stays behind with the trip, and the
// books count it, so they balance before and after a restart.
TEST_F(SaveSceneTest, TheBooksBalanceAcrossAReturnHomeAndARestart) {
  ASSERT_NE(machine, nullptr);
  auto* gm = Quillmoor::GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  engine::SceneObject* spawn = world.Scene().Find("WareHouseSpawnPoint");
  engine::SceneObject* site = world.Scene().Find("ClientSite0/PlayerSpawn");
  ASSERT_TRUE(spawn && site);
  // The test puts its units in by hand, so the purchase is recorded by hand too: 9 in the hall
  // bag, 10 in the site bag and 4 in the basket, 23 in all.
  MaterialLedger::Record(LedgerCount::UnitsBought, 9 + 10 + 4);  // as a deal would
  Bag(spawn->node().Position() + engine::Vec3(2.f, 0.6f, 0.f), 6, 3);
  engine::Ref<Quillmoor::TrashBag> outside = Bag(site->node().Position() + engine::Vec3(1.5f, 0.6f, 0.f), 5, 5);
  machine->paperBasket->myInventory->AddItem(InventoryItemType::Paper, 4);
  world.Step(1);
  const MaterialLedger* ledger = MaterialLedger::instance.Get();
  ASSERT_NE(ledger, nullptr);
  EXPECT_TRUE(ledger->Check().Balanced()) << ledger->Check().Describe();

  gm->LeaveBehindWhatStaysOut();
  // The frame lets the bag's removal finish, after which the Ref to it tests false.
  world.Step(1);
  EXPECT_FALSE(outside);
  EXPECT_EQ(MaterialLedger::Read(LedgerCount::UnitsLeftBehind), 10);
  // 13 units still held and 10 left behind make up the 23 bought.
  EXPECT_TRUE(ledger->Check().Balanced()) << ledger->Check().Describe();

  Start();
  // The ledger is fetched again because the earlier pointer belongs to the run before.
  ledger = MaterialLedger::instance.Get();
  ASSERT_NE(ledger, nullptr);
  EXPECT_TRUE(ledger->Check().Balanced()) << ledger->Check().Describe();
  EXPECT_EQ(Bags().size(), 1u);
}

// Boarding the client truck ends the visit in the store at once, while its load reaches the
// warehouse truck only under the fade: the load is in that same save, at the warehouse
// truck, so a kill on the way neither loses the deal nor brings it back twice.
TEST_F(SaveSceneTest, ALoadRidingHomeIsSavedWithTheVisitsEnd) {
  auto* gm = Quillmoor::GameManager::instance.Get();
  ASSERT_TRUE(gm && !gm->clientSites.empty());
  Quillmoor::ClientSite* site = gm->clientSites.front().Get();
  ASSERT_TRUE(site && site->truckController && site->truckController->areaDetector);
  // The visit is set up by hand: the site is switched on and its truck becomes the client truck
  // that SitInTruck works with.
  site->Owner().SetActive(true);
  gm->clientTruck = site->truckController;
  MaterialLedger::Record(LedgerCount::UnitsBought, 20);  // as the deal did
  // The bags go 0.4 to either side of the detector box's centre, and the half second that follows
  // lets the detector pick up both.
  const engine::Vec3 bed = site->truckController->areaDetector->BoxCenter();
  Bag(bed + engine::Vec3(0.4f, 0.f, 0.f), 5, 5);
  Bag(bed - engine::Vec3(0.4f, 0.f, 0.f), 5, 5);
  world.RunFor(0.5f);
  ASSERT_EQ(site->truckController->ObjectsInTruck().size(), 2u);
  // Set to 1 first, so the 0 read after boarding must have been written by it.
  engine::Settings::Current().SetInt("HasSavedDeal", 1);

  gm->SitInTruck(Quillmoor::TruckType::ClientSide);
  world.Step(1);  // the frame of boarding: what it writes is one transaction
  engine::Settings& store = engine::Settings::Current();
  EXPECT_EQ(store.GetInt("HasSavedDeal", -1), 0);
  ASSERT_EQ(store.GetInt("TotalSpawnedObjectsTrashBag", -1), 2) << "the load rides home in the store too";
  // The saved place must be the warehouse truck's container, not the client truck's bed where the
  // bags were put; height is not compared.
  const engine::Vec3 home = gm->wareHouseTruckContainer->node().Position();
  EXPECT_NEAR(store.GetFloat("TrashBag0positionX", 0.f), home.x, 0.01f);
  EXPECT_NEAR(store.GetFloat("TrashBag0positionZ", 0.f), home.z, 0.01f);

  Start();  // killed on the way home
  EXPECT_EQ(Bags().size(), 2u);
  const MaterialLedger* ledger = MaterialLedger::instance.Get();
  ASSERT_NE(ledger, nullptr);
  // 20 units were bought and two bags of 10 came back; a lost or doubled load would upset the
  // balance.
  EXPECT_TRUE(ledger->Check().Balanced()) << ledger->Check().Describe();
}

}  // namespace

/*
 * Builds the warehouse on its own, without the rest of the gameplay scene, and compares each
 * pointer the builder returns with the object found under its path. The test first collects pairs
 * of part and path, adding the parts that repeat for each material and each view in loops, and
 * then checks all pairs in one pass. Components handed over with the parts are compared last,
 * since they are reached through parts that must already be known to exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/flow/area_detector.h"
#include "game/flow/bed_interaction.h"
#include "game/flow/truck_controller.h"
#include "game/market/laptop.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"

namespace {

// Gameplay is wired through the parts the templates return: each must be the object of
// that name (tests, the scripted player and saved keys know the parts by name).
TEST(WarehouseRefsTest, EveryReturnedPartIsTheNamedObject) {
  testing_support::TestWorld world;
  game::WarehouseRefs hall;
  // The builder runs inside Load and its result is copied out through the captured reference, so
  // hall is filled only once Load has returned.
  world.Load([&](engine::Scene& s) { hall = game::BuildWarehouse(s); });
  struct Case {
    const engine::SceneObject* part;
    std::string path;
  };
  std::vector<Case> cases = {
      {hall.root, "Warehouse"},
      {hall.laptopDesk.root, "Warehouse/LaptopDesk"},
      {hall.laptopDesk.laptopObject, "Warehouse/LaptopDesk/Laptop"},
      {hall.laptopDesk.screen, "Warehouse/LaptopDesk/Laptop/ScreenHinge/Screen"},
      {hall.truck.root, "Warehouse/WarehouseTruck"},
      {hall.truck.cab, "Warehouse/WarehouseTruck/Cab"},
      {hall.truck.doorLeft, "Warehouse/WarehouseTruck/DoorLeft"},
      {hall.truck.doorRight, "Warehouse/WarehouseTruck/DoorRight"},
      {hall.truck.loadArea, "Warehouse/WarehouseTruck/LoadArea"},
      {hall.truck.container, "Warehouse/WarehouseTruck/WareHouseTruckContainer"},
      {hall.sortingMachine.root, "Warehouse/SortingMachine"},
      {hall.sortingMachine.hopper, "Warehouse/SortingMachine/Hopper"},
      {hall.sortingMachine.startKey, "Warehouse/SortingMachine/Hopper/StartKey"},
      {hall.sortingMachine.belt, "Warehouse/SortingMachine/Belt"},
      {hall.storageArea.root, "Warehouse/StorageArea"},
      {hall.dispatchBay.root, "Warehouse/DispatchBay"},
      {hall.restCorner.root, "Warehouse/RestCorner"},
      {hall.restCorner.bed, "Warehouse/RestCorner/Bed"},
      {hall.restCorner.resetSpawnPoint, "Warehouse/RestCorner/ResetWarHouseSpawnPoint"},
      {hall.hireDesk.root, "Warehouse/HireDesk"},
      {hall.palletTrolley.root, "Warehouse/PalletTrolley"},
      {hall.spawnPoint, "Warehouse/WareHouseSpawnPoint"},
  };
  // Baskets and shredders are arrays without names of their own, so index i must stand for
  // kMaterials[i] in both. Building them in another order would give the right objects under the
  // wrong material, and this loop catches that.
  for (int i = 0; i < 4; ++i) {
    const std::string material = game::warehouse::kMaterials[i];
    cases.push_back(
        {hall.sortingMachine.baskets[static_cast<size_t>(i)], "Warehouse/SortingMachine/Basket_" + material});
    const game::ShredderRefs& sh = hall.shredders[static_cast<size_t>(i)];
    cases.push_back({sh.root, "Warehouse/Shredder_" + material});
    cases.push_back({sh.intake, "Warehouse/Shredder_" + material + "/Intake"});
    cases.push_back({sh.controlPanel, "Warehouse/Shredder_" + material + "/ControlPanel"});
    cases.push_back({sh.productChute, "Warehouse/Shredder_" + material + "/ProductChute"});
  }
  // The views are looked up by name, and one that was not built makes at() throw, which fails the
  // test.
  for (std::string_view view : game::kHallViews)
    cases.push_back({hall.views.at(std::string(view)), "Warehouse/View_" + std::string(view)});
  for (const Case& c : cases) {
    // The null check has to come first: for a part that was never built, the path search finds
    // nothing either, and two nulls would compare as equal.
    ASSERT_NE(c.part, nullptr) << c.path;
    EXPECT_EQ(c.part, world.Scene().Find(c.path)) << c.path;
  }

  // The behaviour the templates carry is on the parts they hand over.
  ASSERT_NE(hall.truck.controller, nullptr);
  // The returned controller has to be the component on the truck's root, so that code using the
  // reference and code searching the object reach the same one.
  EXPECT_EQ(hall.truck.controller, hall.truck.root->GetComponent<Quillmoor::TruckController>());
  EXPECT_EQ(hall.storageArea.detector, hall.storageArea.root->GetComponent<Quillmoor::AreaDetector>());
  EXPECT_EQ(hall.laptopDesk.laptop, hall.laptopDesk.laptopObject->GetComponent<Laptop>());
  ASSERT_NE(hall.restCorner.sleepVolume, nullptr);
  // The sleep volume is handed over as a component, so its place in the scene is checked through
  // its owner's full path, and the bed's interaction must sit on that same object.
  EXPECT_EQ(hall.restCorner.sleepVolume->Owner().Path(), "Warehouse/RestCorner/Bed/SleepVolume");
  EXPECT_EQ(hall.restCorner.interaction, hall.restCorner.sleepVolume->Owner().GetComponent<BedInteraction>());
}

}  // namespace

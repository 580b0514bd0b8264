// The save manager on a small scene: a placed inventory, a save area and a bag template, over
// the in-memory store that survives the scene's reload (the next run).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings.h"
#include "game/core/data_save_manager.h"
#include "game/flow/area_detector.h"
#include "support/test_world.h"

namespace {

using Quillmoor::Inventory;
using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;

class DataSaveManagerTest : public ::testing::Test {
 protected:
  DataSaveManagerTest() {
    paper.InventoryItemType = InventoryItemType::Paper;
    metal.InventoryItemType = InventoryItemType::Metal;
    wood.InventoryItemType = InventoryItemType::Wood;
  }

  engine::Template Loose(SavableItemType type) {
    engine::Template t;
    t.name = ToString(type);
    t.build = [this, type](engine::Scene& s, engine::Node* parent) {
      engine::SceneObject* o = s.CreateObject(ToString(type), parent);
      o->SetLayer(engine::LayerMask::NameToLayer("Item"));
      auto* body = o->AddComponent<engine::Rigidbody>();
      body->SetIsKinematic(true);  // lies where it is put
      o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      auto* inv = o->AddComponent<Inventory>();
      inv->items = {{&paper, 0}, {&metal, 0}, {&wood, 0}};
      inv->maxQuantity = 10;
      auto* saved = o->AddComponent<SaveSpawnedObject>();
      saved->type = type;
      saved->inventory = inv;
      return o;
    };
    return t;
  }

  // One run: the scene with its placed inventory (designer start: 7 paper, 3 wood) and the
  // save area, a 10 m box around the origin.
  void Run() {
    world.Load([this](engine::Scene& s) {
      engine::SceneObject* machine = s.CreateObject("Machine");
      placed = machine->AddComponent<Inventory>();
      placed->items = {{&paper, 7}, {&wood, 3}};
      placed->maxQuantity = 50;
      auto* area = s.CreateObject("SaveArea")->AddComponent<Quillmoor::AreaDetector>();
      area->cubeSize = {10.f, 10.f, 10.f};
      area->detectionLayer = engine::LayerMask::GetMask({"Item"});
      manager = s.CreateObject("DataSaveManager")->AddComponent<DataSaveManager>();
      manager->areaForSave = area;
      manager->inventories.push_back({placed, [this](InventoryItemType t) {
                                        return t == InventoryItemType::Paper ? paperOut : 0;
                                      }});
      manager->spawnables.push_back({SavableItemType::TrashBag, Loose(SavableItemType::TrashBag)});
      manager->spawnables.push_back({SavableItemType::PressedPaper, Loose(SavableItemType::PressedPaper)});
    });
    world.Step(1);
  }

  engine::SceneObject* Put(SavableItemType type, engine::Vec3 at, engine::Vec3 angles = {0.f, 0.f, 0.f}) {
    engine::SceneObject* o = engine::Instantiate(Loose(type), at, engine::FromEuler(angles));
    return o;
  }

  std::vector<SaveSpawnedObject*> All(SavableItemType type) {
    std::vector<SaveSpawnedObject*> found;
    for (engine::SceneObject* o : world.Scene().Objects())
      if (auto* s = o->GetComponent<SaveSpawnedObject>(); s && s->type == type && !o->IsDestroying())
        found.push_back(s);
    return found;
  }

  engine::Settings& Store() { return engine::Settings::Current(); }

  testing_support::TestWorld world;
  InventoryItem paper, metal, wood;
  Inventory* placed = nullptr;
  DataSaveManager* manager = nullptr;
  int paperOut = 0;
};

TEST_F(DataSaveManagerTest, AFirstRunKeepsTheDesignersStartQuantities) {
  Run();
  EXPECT_EQ(placed->GetItemEntryByType(InventoryItemType::Paper)->quantity, 7);
  EXPECT_EQ(placed->GetItemEntryByType(InventoryItemType::Wood)->quantity, 3);
  EXPECT_TRUE(world.Log().Contains("Loading TrashBag 0"));
  EXPECT_TRUE(world.Log().Contains("Loading PressedPaper 0"));
  EXPECT_TRUE(All(SavableItemType::TrashBag).empty());
}

TEST_F(DataSaveManagerTest, OnlyKeysThatExistAreLoaded) {
  Store().SetInt("MachineWood", 0);  // written by an earlier run: the wood was used up
  Run();
  EXPECT_EQ(placed->GetItemEntryByType(InventoryItemType::Paper)->quantity, 7) << "no key: designer value";
  EXPECT_EQ(placed->GetItemEntryByType(InventoryItemType::Wood)->quantity, 0);
}

TEST_F(DataSaveManagerTest, PlacedCountsAreWrittenInTheFrameTheyChangeWithUnitsOutCountedIn) {
  Run();
  EXPECT_EQ(Store().GetInt("MachinePaper", -1), 7) << "written at the first frame";
  placed->RemoveItem(InventoryItemType::Paper, 2);
  paperOut = 2;  // the two are out on a belt
  world.Step(1);
  EXPECT_EQ(Store().GetInt("MachinePaper", -1), 7);
  paperOut = 1;  // one was sorted away
  world.Step(1);
  EXPECT_EQ(Store().GetInt("MachinePaper", -1), 6);
  Run();
  EXPECT_EQ(placed->GetItemEntryByType(InventoryItemType::Paper)->quantity, 6);
}

// Frames in which nothing changed skip the store; a placed count changed behind the manager's
// back in the store (a key deleted, another value written) is still put right the next frame.
TEST_F(DataSaveManagerTest, APlacedCountChangedInTheStoreIsWrittenAgain) {
  Run();
  world.Step(3);
  const uint64_t quiet = Store().Revision();
  world.Step(1);
  EXPECT_EQ(Store().Revision(), quiet) << "a frame with nothing new wrote to the store";
  Store().SetInt("MachinePaper", 40);
  world.Step(1);
  EXPECT_EQ(Store().GetInt("MachinePaper", -1), 7);
  Store().DeleteKey("MachineWood");
  world.Step(1);
  EXPECT_EQ(Store().GetInt("MachineWood", -1), 3);
}

TEST_F(DataSaveManagerTest, LooseObjectsInsideTheAreaComeBackWithTheirPlacesAndCounts) {
  Run();
  engine::SceneObject* a = Put(SavableItemType::TrashBag, {1.f, 0.5f, 2.f}, {0.f, -90.f, 0.f});
  a->GetComponent<Inventory>()->AddItem(InventoryItemType::Paper, 6);
  a->GetComponent<Inventory>()->AddItem(InventoryItemType::Metal, 4);
  Put(SavableItemType::TrashBag, {-2.f, 0.5f, 0.f})->GetComponent<Inventory>()->AddItem(InventoryItemType::Wood, 5);
  Put(SavableItemType::TrashBag, {3.f, 0.5f, -3.f})->GetComponent<Inventory>()->AddItem(InventoryItemType::Metal, 1);
  Put(SavableItemType::TrashBag, {40.f, 0.5f, 0.f})->GetComponent<Inventory>()->AddItem(InventoryItemType::Paper, 9);
  Put(SavableItemType::PressedPaper, {0.f, 0.5f, 0.f})->GetComponent<Inventory>()->AddItem(InventoryItemType::Paper, 8);
  manager->RequestSave();
  world.Step(2);

  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 3) << "the bag outside is not kept";
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsPressedPaper", -1), 1);
  EXPECT_TRUE(Store().HasKey("PressedPaper0Paper"));
  EXPECT_TRUE(world.Log().Contains("Saving TrashBag"));
  // One line per save at info; the objects themselves at debug.
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "Saving 4 objects"));
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Debug, "Saving TrashBag"));
  EXPECT_FALSE(world.Log().Contains(engine::LogLevel::Info, "Saving TrashBag"));
  world.Log().Clear();
  world.RunFor(2.f);  // polled four times with nothing moved: nothing written, nothing told
  EXPECT_FALSE(world.Log().ContainsSubstring("Saving "));
  // Find bag a's index: detection order is the physics engine's.
  int ai = -1;
  for (int i = 0; i < 3; ++i)
    if (Store().GetInt("TrashBag" + std::to_string(i) + "Paper", -1) == 6) ai = i;
  ASSERT_GE(ai, 0);
  const std::string p = "TrashBag" + std::to_string(ai);
  EXPECT_EQ(Store().GetInt(p + "Metal", -1), 4);
  EXPECT_EQ(Store().GetInt(p + "Wood", -1), 0) << "every entry of its list has a key";
  EXPECT_FLOAT_EQ(Store().GetFloat(p + "positionX", -1.f), 1.f);
  EXPECT_FLOAT_EQ(Store().GetFloat(p + "positionZ", -1.f), 2.f);
  EXPECT_NEAR(Store().GetFloat(p + "rotaionY", -1.f), 270.f, 0.01f);

  Run();  // the next run
  std::vector<SaveSpawnedObject*> bags = All(SavableItemType::TrashBag);
  ASSERT_EQ(bags.size(), 3u);
  int units = 0;
  bool foundA = false;
  for (SaveSpawnedObject* b : bags) {
    units += b->inventory->GetTotalQuantity();
    const engine::Vec3 at = b->node().Position();
    if (std::abs(at.x - 1.f) < 1e-4f && std::abs(at.z - 2.f) < 1e-4f) {
      foundA = true;
      EXPECT_EQ(b->inventory->GetItemEntryByType(InventoryItemType::Paper)->quantity, 6);
      EXPECT_NEAR(b->node().EulerAngles().y, 270.f, 0.05f);
    }
  }
  EXPECT_TRUE(foundA);
  EXPECT_EQ(units, 16);
  EXPECT_EQ(All(SavableItemType::PressedPaper).size(), 1u);
  EXPECT_TRUE(world.Log().Contains("Loading TrashBag 3"));
}

TEST_F(DataSaveManagerTest, ABagTakenIntoAMachineLeavesTheSaveInTheSameFrame) {
  Run();
  engine::SceneObject* bag = Put(SavableItemType::TrashBag, {0.f, 0.5f, 0.f});
  bag->GetComponent<Inventory>()->AddItem(InventoryItemType::Paper, 5);
  manager->RequestSave();
  world.Step(1);
  ASSERT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1);
  // The machine takes the bag in: its stock rises and the bag goes, in one frame.
  placed->AddItem(InventoryItemType::Paper, 5);
  engine::Destroy(bag);
  world.Step(1);
  EXPECT_EQ(Store().GetInt("MachinePaper", -1), 12);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 0) << "no unit saved twice";
}

// A return home sets the bags down in the hall and ends the visit in one frame: that frame's
// save holds them, though the physics query sees them there only after the next step.
TEST_F(DataSaveManagerTest, AnObjectPutIntoTheAreaIsInThatFramesSave) {
  Run();
  engine::SceneObject* bag = Put(SavableItemType::TrashBag, {40.f, 0.5f, 0.f});
  bag->GetComponent<Inventory>()->AddItem(InventoryItemType::Paper, 10);
  world.RunFor(DataSaveManager::kPollSeconds + 0.1f);
  ASSERT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 0);
  // Moved after the frame's physics, as a travel sequence does.
  struct Mover : engine::Behaviour {
    engine::Ref<engine::SceneObject> bag;
    void Update() override {
      if (engine::SceneObject* b = bag.Get()) b->node().SetPosition({1.f, 0.5f, 1.f});
      DataSaveManager::RequestSaveNow();
      bag = nullptr;
    }
  };
  world.Scene().CreateObject("Mover")->AddComponent<Mover>()->bag = bag;
  world.Step(1);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1);
  EXPECT_EQ(Store().GetInt("TrashBag0Paper", -1), 10);
  world.RunFor(1.f);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1) << "found once, by either way";
}

TEST_F(DataSaveManagerTest, WhatMovesInTheAreaIsInTheStoreWithinASecond) {
  Run();
  engine::SceneObject* bag = Put(SavableItemType::TrashBag, {0.f, 0.5f, 0.f});
  world.RunFor(DataSaveManager::kPollSeconds + 0.1f);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1);
  bag->node().SetPosition({2.f, 0.5f, 1.f});
  world.RunFor(1.f);
  EXPECT_FLOAT_EQ(Store().GetFloat("TrashBag0positionX", -1.f), 2.f);
}

// A hand parents what it carries and switches its collider off, so the area no longer sees it.
TEST_F(DataSaveManagerTest, ABagInAHandIsKeptWhereItWasTakenFromAndForgottenOnceDroppedOutside) {
  Run();
  engine::SceneObject* hand = world.Scene().CreateObject("Hand");
  hand->node().SetPosition({0.f, 1.5f, 0.f});
  engine::SceneObject* bag = Put(SavableItemType::TrashBag, {2.f, 0.5f, 1.f}, {0.f, 90.f, 0.f});
  bag->GetComponent<Inventory>()->AddItem(InventoryItemType::Metal, 7);
  world.RunFor(DataSaveManager::kPollSeconds + 0.1f);
  ASSERT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1);

  bag->node().SetParent(&hand->node(), true);
  bag->GetComponent<engine::Collider>()->SetEnabled(false);
  bag->node().SetPosition({0.5f, 1.5f, 0.f});
  world.RunFor(1.f);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1) << "a carried bag is not lost";
  EXPECT_FLOAT_EQ(Store().GetFloat("TrashBag0positionX", -1.f), 2.f) << "kept where it was taken from";
  EXPECT_FLOAT_EQ(Store().GetFloat("TrashBag0rotaionY", -1.f), 90.f);
  EXPECT_EQ(Store().GetInt("TrashBag0Metal", -1), 7);

  Run();  // killed while it was carried: it is back, once
  std::vector<SaveSpawnedObject*> back = All(SavableItemType::TrashBag);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_FLOAT_EQ(back[0]->node().Position().x, 2.f);
  EXPECT_EQ(back[0]->inventory->GetTotalQuantity(), 7);

  // Carried off and set down outside the area (at a client site): no longer saved.
  hand = world.Scene().CreateObject("Hand");
  engine::SceneObject* again = &back[0]->Owner();
  again->node().SetParent(&hand->node(), true);
  again->GetComponent<engine::Collider>()->SetEnabled(false);
  world.RunFor(1.f);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1);
  again->node().SetParent(nullptr, true);
  again->node().SetPosition({40.f, 0.5f, 0.f});
  again->GetComponent<engine::Collider>()->SetEnabled(true);
  world.RunFor(1.f);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 0) << "outside the area: not brought back";
}

TEST_F(DataSaveManagerTest, PausingSavesAtOnce) {
  Run();
  Put(SavableItemType::TrashBag, {0.f, 0.5f, 0.f});
  world.Step(1);  // into the physics world
  world.Engine().SendApplicationPause(true);
  EXPECT_EQ(Store().GetInt("TotalSpawnedObjectsTrashBag", -1), 1);
}

TEST_F(DataSaveManagerTest, DamagedCountsAndPositionsStayInRange) {
  Store().SetInt("MachinePaper", 1000000);
  Store().SetInt("TotalSpawnedObjectsTrashBag", 1);
  Store().SetFloat("TrashBag0positionX", std::nanf(""));
  Store().SetInt("TrashBag0Metal", -5);
  Run();
  EXPECT_EQ(placed->GetItemEntryByType(InventoryItemType::Paper)->quantity, 50);
  std::vector<SaveSpawnedObject*> bags = All(SavableItemType::TrashBag);
  ASSERT_EQ(bags.size(), 1u);
  EXPECT_EQ(bags[0]->node().Position().x, 0.f);
  EXPECT_EQ(bags[0]->inventory->GetTotalQuantity(), 0);
}

}  // namespace

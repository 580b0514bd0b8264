#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/settings/settings.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/game_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/inventory.h"
#include "game/player/player_interaction_controller.h"
#include "game/processing/conveyer_belt.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/crushing_machine2.h"
#include "game/processing/machine_control_panel.h"
#include "game/processing/machine_intake.h"
#include "game/processing/pressed_item.h"
#include "game/processing/sorting_box.h"
#include "game/support/game_globals.h"
#include "sorting_fixture.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::ConveyerBelt;
using Quillmoor::ConveyerBeltItem;
using Quillmoor::ConveyerBeltType;
using Quillmoor::CrushingMachine;
using Quillmoor::Inventory;
using Quillmoor::InventoryItemType;
using Quillmoor::InteractionWith;
using Quillmoor::MachineControlPanel;
using Quillmoor::MachineIntake;
using Quillmoor::SortingBox;
using testing_support::TestWorld;
namespace st = sorting_test;

namespace {

class ShredderTest : public ::testing::Test {
 protected:
  ShredderTest() { game_testing::ResetGameGlobals(); }
  ~ShredderTest() override { game_testing::ResetGameGlobals(); }

  // A paper shredder with its stock (all four raw materials accepted, `capacity` in all), its
  // spawn point and a product template that counts what it makes; its intake and panel; a
  // player's hands; and a warning spawner with nothing to draw (it logs what it would show).
  void Load(int capacity = 500) {
    world.Load([=, this](engine::Scene& s) {
      s.CreateObject("Warnings")->AddComponent<WarningSpawner>();
      SceneObject* root = s.CreateObject("Shredder_Paper");
      stock = st::RawInventory(root, materials, capacity);
      machine = root->AddComponent<CrushingMachine>();
      machine->myInventory = stock;
      machine->itemType = InventoryItemType::Paper;
      spawn = s.CreateObject("ProductSpawn", root);
      spawn->node().SetLocalPosition({0.f, 1.f, 2.f});
      machine->productSpawnPoint = spawn;
      machine->productPrefab = engine::Template{"Bale", [this](engine::Scene& sc, engine::Node* parent) {
                                                  SceneObject* o = sc.CreateObject("Bale");
                                                  if (parent) o->node().SetParent(parent);
                                                  products.push_back(o);
                                                  return o;
                                                }};
      SceneObject* intakeObj = s.CreateObject("Intake", root);
      intake = intakeObj->AddComponent<MachineIntake>();
      intake->interactionType = InteractionWith::PaperShreddingMachine;
      intake->crushingMachine = machine;
      target = s.CreateObject("BoxTarget", intakeObj);
      target->node().SetPosition({0.f, 2.5f, 0.f});
      intake->targetPos = target;
      blade = s.CreateObject("Blade1", intakeObj);
      intake->blade1 = blade;
      panel = s.CreateObject("ControlPanel", root)->AddComponent<MachineControlPanel>();
      panel->machine = machine;
      player = s.CreateObject("Player");
      hands = player->AddComponent<Quillmoor::PlayerInteractionController>();
    });
    world.Step();
  }

  // A sorting box in the player's hands, from a basket holding `units` of `type`.
  SortingBox* HoldBox(InventoryItemType type, int units) {
    engine::Scene& s = world.Scene();
    SceneObject* basketObj = s.CreateObject("Basket");
    Inventory* basket = st::RawInventory(basketObj, materials, 500);
    basket->GetItemEntryByType(type)->quantity = units;
    SceneObject* o = s.CreateObject("SortingBox", player);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    auto* box = o->AddComponent<SortingBox>();
    box->myInventory = st::RawInventory(o, materials, 500);
    box->inventory = basket;
    box->TakeBasketCount();
    hands->PickItem(box);
    return box;
  }

  int Units(InventoryItemType t = InventoryItemType::Paper) const { return st::Quantity(stock, t); }

  TestWorld world;
  st::Materials materials;
  Inventory* stock = nullptr;
  CrushingMachine* machine = nullptr;
  SceneObject* spawn = nullptr;
  MachineIntake* intake = nullptr;
  SceneObject* target = nullptr;
  SceneObject* blade = nullptr;
  MachineControlPanel* panel = nullptr;
  SceneObject* player = nullptr;
  Quillmoor::PlayerInteractionController* hands = nullptr;
  std::vector<SceneObject*> products;
};

// Every ten units become one product, a second apart, at the spawn point; what does not
// make a whole product stays in the machine and the run ends.
TEST_F(ShredderTest, TwentyFiveUnitsMakeTwoProductsAndLeaveFive) {
  Load();
  ASSERT_TRUE(machine->AddItems(25));
  EXPECT_TRUE(machine->StartProduction());
  EXPECT_EQ(products.size(), 1u);  // the first at once
  EXPECT_EQ(products[0]->node().Parent(), &spawn->node());
  EXPECT_EQ(products[0]->node().LocalPosition(), Vec3(0.f));
  world.RunFor(0.9f);
  EXPECT_EQ(products.size(), 1u);
  world.RunFor(0.2f);
  EXPECT_EQ(products.size(), 2u);
  world.RunFor(3.f);
  EXPECT_EQ(products.size(), 2u);
  EXPECT_EQ(Units(), 5);
  EXPECT_FALSE(machine->IsProducing());
}

// Only the machine's own material is taken: other material beside it makes nothing (it
// used to count towards the ratio, and the run made products without taking anything).
TEST_F(ShredderTest, OtherMaterialInTheMachineMakesNoProducts) {
  Load();
  stock->GetItemEntryByType(InventoryItemType::Paper)->quantity = 5;
  stock->GetItemEntryByType(InventoryItemType::Plastic)->quantity = 20;
  EXPECT_FALSE(machine->HasEnoughMaterial());
  machine->StartProduction();
  world.RunFor(3.f);
  EXPECT_TRUE(products.empty());
  EXPECT_EQ(Units(), 5);
  EXPECT_EQ(Units(InventoryItemType::Plastic), 20);
  EXPECT_FALSE(machine->IsProducing());
}

// One run at a time: a second start during a run neither doubles the pace nor the products.
TEST_F(ShredderTest, ASecondStartDuringARunStartsNothing) {
  Load();
  machine->AddItems(30);
  EXPECT_TRUE(machine->StartProduction());
  EXPECT_FALSE(machine->StartProduction());
  EXPECT_EQ(products.size(), 1u);
  world.RunFor(0.5f);
  EXPECT_EQ(products.size(), 1u);
  world.RunFor(5.f);
  EXPECT_EQ(products.size(), 3u);
  EXPECT_EQ(Units(), 0);
  // Finished, it starts again when asked.
  machine->AddItems(10);
  EXPECT_TRUE(machine->StartProduction());
  EXPECT_EQ(products.size(), 4u);
}

// The panel: below one product's worth it warns and starts nothing; with enough it starts.
TEST_F(ShredderTest, ThePanelWarnsBelowTheRatioAndStartsAtIt) {
  Load();
  int used = 0;
  panel->onInteraction.AddListener([&] { ++used; });
  machine->AddItems(9);
  EXPECT_TRUE(panel->Interact(player));
  EXPECT_TRUE(world.Log().ContainsSubstring(MachineControlPanel::kAddMoreMaterial));
  EXPECT_TRUE(products.empty());
  EXPECT_FALSE(machine->IsProducing());
  machine->AddItems(1);
  EXPECT_TRUE(panel->Interact(player));
  EXPECT_EQ(products.size(), 1u);
  EXPECT_EQ(used, 2);
  world.RunFor(2.f);
  EXPECT_EQ(products.size(), 1u);
  EXPECT_FALSE(machine->IsProducing());
}

// The intake takes a box of its material whole: the machine gets the units, the basket
// starts over, the box leaves the hands, goes to the target, cannot be picked up while it
// is shaken out and is gone after its two seconds.
TEST_F(ShredderTest, TheIntakeEmptiesABoxOfItsMaterial) {
  Load();
  int used = 0;
  intake->onInteract.AddListener([&] { ++used; });
  SortingBox* box = HoldBox(InventoryItemType::Paper, 12);
  engine::Ref<SortingBox> kept = box;
  Inventory* basket = box->inventory.Get();
  EXPECT_TRUE(intake->Interact(player));
  EXPECT_EQ(used, 1);
  EXPECT_EQ(Units(), 12);
  EXPECT_EQ(st::Quantity(basket, InventoryItemType::Paper), 0);
  EXPECT_EQ(st::Quantity(box->myInventory.Get(), InventoryItemType::Paper), 0);
  EXPECT_FALSE(hands->isItemPicked);
  EXPECT_EQ(hands->currentInteractionType, InteractionWith::Player);
  EXPECT_EQ(box->interactionType, InteractionWith::None);
  EXPECT_FALSE(box->GetComponent<engine::BoxCollider>()->Enabled());
  world.RunFor(1.1f);
  ASSERT_TRUE(kept);
  EXPECT_NEAR(glm::distance(box->node().Position(), target->node().Position()), 0.f, 0.6f);
  EXPECT_NE(blade->node().LocalEulerAngles(), Vec3(0.f)) << "the blades turn";
  world.RunFor(2.5f);
  EXPECT_FALSE(kept);
  world.RunFor(2.f);
  EXPECT_EQ(blade->node().LocalEulerAngles(), Vec3(0.f)) << "and come back";
}

// A box of another material, or one the machine has no room for, stays in the hands as it
// was; the full machine tells the player why.
TEST_F(ShredderTest, TheIntakeRefusesOtherMaterialAndAFullMachine) {
  struct Case {
    InventoryItemType type;
    int units, capacity;
    bool warned;
  };
  for (const Case c : {Case{InventoryItemType::Plastic, 5, 500, false}, Case{InventoryItemType::Paper, 15, 10, true}}) {
    Load(c.capacity);
    SortingBox* box = HoldBox(c.type, c.units);
    EXPECT_FALSE(intake->Interact(player));
    EXPECT_EQ(Units(), 0);
    EXPECT_EQ(st::Quantity(box->inventory.Get(), c.type), c.units);
    EXPECT_EQ(st::Quantity(box->myInventory.Get(), c.type), c.units);
    EXPECT_TRUE(hands->isItemPicked);
    EXPECT_EQ(hands->_currentPickedItem.Get(), box);
    EXPECT_NE(box->interactionType, InteractionWith::None);
    EXPECT_EQ(world.Log().ContainsSubstring(MachineIntake::kMachineFull), c.warned) << static_cast<int>(c.type);
    world.RunFor(3.f);
    EXPECT_FALSE(box->IsDestroying());
  }
}

// A pressed paper bale counts itself once it appears; other bales do not.
TEST_F(ShredderTest, PressedPaperCountsItselfInTheGameManager) {
  world.Load([](engine::Scene& s) { s.CreateObject("GameManager")->AddComponent<Quillmoor::GameManager>(); });
  world.Step();
  Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  for (bool paper : {true, false, true}) {
    engine::Template t{"Bale", [paper](engine::Scene& s, engine::Node*) {
                         SceneObject* o = s.CreateObject("Bale");
                         o->AddComponent<Quillmoor::PressedItem>()->isPressedPaper = paper;
                         return o;
                       }};
    engine::Instantiate(t);
  }
  EXPECT_EQ(gm->pressedPaperCount, 2);
}

class BeltTest : public ::testing::Test {
 protected:
  BeltTest() { game_testing::ResetGameGlobals(); }
  ~BeltTest() override { game_testing::ResetGameGlobals(); }

  SceneObject* Item(engine::Scene& s, const std::string& name, ConveyerBeltType type, float x) {
    SceneObject* o = s.CreateObject(name);
    o->node().SetPosition({x, 0.35f, 0.f});
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    o->AddComponent<engine::Rigidbody>()->SetMass(2.f);
    o->AddComponent<ConveyerBeltItem>()->beltType = type;
    return o;
  }

  TestWorld world;
};

// A belt moves the items of its own type along its direction, rotation held; items of
// another type lie still and keep their freedom.
TEST_F(BeltTest, ABeltCarriesOnlyItemsOfItsType) {
  ConveyerBelt* belt = nullptr;
  SceneObject *paper = nullptr, *metal = nullptr;
  world.Load([&](engine::Scene& s) {
    SceneObject* b = s.CreateObject("Belt");
    b->AddComponent<engine::BoxCollider>()->SetSize({6.f, 0.2f, 2.f});
    belt = b->AddComponent<ConveyerBelt>();
    belt->beltType = ConveyerBeltType::PaperShredder;
    belt->speed = 1.f;
    belt->moveDirection = ConveyerBelt::MoveDirection::Right;
    paper = Item(s, "Paper", ConveyerBeltType::PaperShredder, -2.f);
    metal = Item(s, "Metal", ConveyerBeltType::MetalShredder, 0.5f);
  });
  world.RunFor(0.5f);  // both settle on the belt
  ASSERT_EQ(belt->itemsOnBelt.size(), 1u);
  EXPECT_EQ(belt->itemsOnBelt[0].Get(), paper->GetComponent<engine::Rigidbody>());
  EXPECT_FALSE(belt->IsEmpty());
  const Vec3 paperFrom = paper->node().Position(), metalFrom = metal->node().Position();
  world.RunFor(1.f);
  EXPECT_GT(paper->node().Position().x - paperFrom.x, 0.6f);  // about 1 m in 1 s
  EXPECT_NEAR(paper->node().Position().z, paperFrom.z, 0.05f);
  EXPECT_NEAR(metal->node().Position().x, metalFrom.x, 0.05f);
  EXPECT_EQ(paper->GetComponent<engine::Rigidbody>()->Constraints(), engine::RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(metal->GetComponent<engine::Rigidbody>()->Constraints(), engine::RigidbodyConstraints::None);
}

TEST_F(BeltTest, EachDirectionIsTheBeltsOwnAxis) {
  ConveyerBelt* belt = nullptr;
  world.Load([&](engine::Scene& s) {
    SceneObject* b = s.CreateObject("Belt");
    b->node().SetEulerAngles({0.f, 90.f, 0.f});  // forward (-z) turned to -x
    belt = b->AddComponent<ConveyerBelt>();
  });
  using D = ConveyerBelt::MoveDirection;
  const struct {
    D direction;
    Vec3 expected;
  } cases[] = {{D::Forward, {-1.f, 0.f, 0.f}}, {D::Backward, {1.f, 0.f, 0.f}}, {D::Left, {0.f, 0.f, 1.f}},
               {D::Right, {0.f, 0.f, -1.f}}};
  for (const auto& c : cases) {
    belt->moveDirection = c.direction;
    EXPECT_NEAR(glm::distance(belt->Direction(), c.expected), 0.f, 1e-4f) << static_cast<int>(c.direction);
  }
}

// The bundle press: targets add up to at most 100; the unbounded target is the cap too.
TEST(CrushingMachine2Test, TargetsAddUpToTheCap) {
  game_testing::ResetGameGlobals();
  TestWorld world;
  CrushingMachine2* press = nullptr;
  int made = 0;
  world.Load([&](engine::Scene& s) {
    press = s.CreateObject("Press")->AddComponent<CrushingMachine2>();
    press->spawnPoint = s.CreateObject("Spawn");
    press->paperBundlePrefab = engine::Template{"Bundle", [&made](engine::Scene& sc, engine::Node* parent) {
                                                  ++made;
                                                  SceneObject* o = sc.CreateObject("Bundle");
                                                  if (parent) o->node().SetParent(parent);
                                                  return o;
                                                }};
  });
  world.Step();
  press->targetPaperBundles = 60;
  press->Produce(0, 50);
  EXPECT_EQ(press->targetPaperBundles, 100);
  EXPECT_TRUE(world.Log().Contains("Updated Production: Total Items: 0, Target Bundles: 100"));
  press->targetPaperBundles = 0;
  press->SetInsertedPaper(3);
  press->SetProductionValue(7);
  EXPECT_EQ(press->productionQuantity, CrushingMachine2::kUnboundedTarget);
  EXPECT_EQ(press->targetPaperBundles, 100);
  world.RunFor(5.f);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(press->paperItemsInserted, 0);
  EXPECT_FALSE(press->isProducing);
  EXPECT_TRUE(world.Log().Contains("Produced bundle 3/100. Items left: 0"));
  EXPECT_TRUE(world.Log().Contains("No more items to process. Machine paused."));
  game_testing::ResetGameGlobals();
}

}  // namespace

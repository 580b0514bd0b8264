/*
 * Checks what a sorting basket does with an item: the right material is counted and gets a box,
 * other materials are lost, and both give feedback. Load() builds the scene and must run first,
 * because the fixture's pointers are null until then. Tests then call Baskets::Drop on items
 * placed out of reach, or let one fall into the trigger, and read the inventory, combo timer,
 * haptics record and box. Several concern two separate stores, the basket's inventory and the
 * box's own, and when the second follows the first.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/template.h"
#include "engine/services/haptics.h"
#include "game/core/material_ledger.h"
#include "game/processing/baskets.h"
#include "game/processing/combo_timer.h"
#include "game/processing/sorting_box.h"
#include "game/support/game_globals.h"
#include "sorting_fixture.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::Baskets;
using Quillmoor::ComboTimer;
using Quillmoor::Inventory;
using Quillmoor::InventoryItemType;
using Quillmoor::SortingBox;
using testing_support::TestWorld;
namespace st = sorting_test;

namespace {

class BasketsTest : public ::testing::Test {
 protected:
  // Globals are reset on both sides of a test so that it neither inherits nor leaves state. Both
  // bodies run while `world` exists, after its construction and before its destruction.
  BasketsTest() { game_testing::ResetGameGlobals(); }
  ~BasketsTest() override { game_testing::ResetGameGlobals(); }

  // A metal basket (id 0) at the origin, with its trigger, box spawn point, camera shake and
  // combo timer; `restored` units of metal in it before the first frame.
  void Load(int restored = 0, std::function<void(engine::Scene&)> more = {}) {
    world.Load([=, this](engine::Scene& s) {
      SceneObject* timer = s.CreateObject("ComboTimer");
      combo = timer->AddComponent<ComboTimer>();
      Quillmoor::ComboText texts;
      // Five chain labels, then the one for a wrong drop. They start inactive, so an active one
      // was shown by a drop.
      for (int i = 0; i < 6; ++i) {
        SceneObject* l = s.CreateObject("Label" + std::to_string(i), timer);
        l->SetActive(false);
        texts.comboText.push_back(l);
      }
      wrongLabel = texts.comboText.back().Get();
      combo->comboTextClass = {texts};
      camera = s.CreateObject("Camera");
      shake = camera->AddComponent<CameraShake>();
      SceneObject* b = st::TriggerBox(s, "Basket_Metal", Vec3(0.f), {1.f, 0.8f, 1.f});
      basket = b->AddComponent<Baskets>();
      inventory = st::RawInventory(b, materials, 500);
      // Set before the first frame, so the basket finds the stock in place when it starts.
      inventory->GetItemEntryByType(InventoryItemType::Metal)->quantity = restored;
      basket->myInventory = inventory;
      basket->myType = InventoryItemType::Metal;
      basket->comboTimer = combo;
      basket->cameraShake = shake;
      spawn = s.CreateObject("BoxSpawn", b);
      spawn->node().SetLocalPosition({0.f, 0.f, 1.2f});
      basket->sortingBoxSpawnPoint = spawn;
      // Builds a box with its own inventory, attached to the parent when one is given, and counts
      // the builds so that tests can tell a kept box from a new one.
      basket->sortingBoxPrefab =
          engine::Template{"SortingBox", [this](engine::Scene& sc, engine::Node* parent) {
                             SceneObject* o = sc.CreateObject("SortingBox");
                             if (parent) o->node().SetParent(parent);
                             auto* box = o->AddComponent<SortingBox>();
                             box->myInventory = st::RawInventory(o, materials, 500);
                             ++boxesMade;
                             return o;
                           }};
      basket->OnItemAdded.AddListener([this] { ++drops; });
      // Empty is the default, and calling an empty std::function throws std::bad_function_call.
      if (more) more(s);
    });
    // Runs the first frame, in which a restored basket gets its box; the haptics record is then
    // cleared so that a test sees just the calls it causes.
    world.Step();
    engine::Haptics::Current().ClearCalls();
  }

  TestWorld world;
  st::Materials materials;
  ComboTimer* combo = nullptr;
  Baskets* basket = nullptr;
  Inventory* inventory = nullptr;
  SceneObject* camera = nullptr;
  CameraShake* shake = nullptr;
  SceneObject* spawn = nullptr;
  SceneObject* wrongLabel = nullptr;
  int boxesMade = 0;
  int drops = 0;
};

struct DropCase {
  const char* name;
  InventoryItemType item;
  bool right;
};

class BasketDropTest : public BasketsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(BasketDropTest, ADropIsCountedOrLostAndTheItemIsGone) {
  const DropCase& c = GetParam();
  Load();
  // A Ref turns false once its object is destroyed, where a raw pointer would dangle in the check
  // below. At x = 5 the item is clear of the trigger, so it is the Drop call that counts it.
  engine::Ref<SceneObject> item = &st::Item(world.Scene(), c.item, {5.f, 0.f, 0.f})->Owner();
  world.Step();
  basket->Drop(*item->GetComponent<Quillmoor::TrashableItem>());
  world.Step();

  EXPECT_FALSE(item) << "the item stays in the world";
  EXPECT_EQ(drops, 1);
  // Both outcomes raise the total, but a wrong drop leaves the sorted count alone: 1 of 1 against
  // 0 of 1 for the success percentage.
  EXPECT_EQ(combo->totalItems, 1);
  EXPECT_EQ(inventory->GetTotalQuantity(), c.right ? 1 : 0);
  EXPECT_EQ(combo->sortedTrashCount, c.right ? 1 : 0);
  EXPECT_EQ(boxesMade, c.right ? 1 : 0);
  EXPECT_EQ(wrongLabel->ActiveSelf(), !c.right);
  const auto& calls = engine::Haptics::Current().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, c.right ? engine::HapticCall::Kind::Emphasis : engine::HapticCall::Kind::Constant);
  if (!c.right) {
    EXPECT_FLOAT_EQ(calls[0].duration, Baskets::kWrongVibrationSeconds);
  }
  if (c.right) {
    SortingBox* box = basket->sortingBox.Get();
    ASSERT_NE(box, nullptr);
    // The box's `inventory` refers to the basket's stock; its own store is `myInventory`.
    EXPECT_EQ(box->inventory.Get(), inventory);
    EXPECT_EQ(box->Owner().node().Parent(), &spawn->node());
    EXPECT_NEAR(glm::distance(box->Owner().node().Position(), spawn->node().Position()), 0.f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BasketDropTest,
                         ::testing::Values(DropCase{"Right", InventoryItemType::Metal, true},
                                           DropCase{"WrongPaper", InventoryItemType::Paper, false},
                                           DropCase{"WrongWood", InventoryItemType::Wood, false},
                                           // A bale is no raw metal.
                                           DropCase{"WrongPressed", InventoryItemType::PressedMetal, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasketsTest, AWrongDropShakesTheCamera) {
  Load();
  const Vec3 rest = camera->node().Position();
  basket->Drop(*st::Item(world.Scene(), InventoryItemType::Wood, {5.f, 0.f, 0.f}));
  bool moved = false;
  // Stops at the first visible movement, because a shake may be close to rest in one particular
  // frame.
  for (int i = 0; i < 10 && !moved; ++i) {
    world.Step();
    moved = glm::distance(camera->node().Position(), rest) > 1e-4f;
  }
  EXPECT_TRUE(moved);
}

TEST_F(BasketsTest, AnItemFallingInIsCountedOnce) {
  Load();
  engine::Ref<SceneObject> item =
      &st::Item(world.Scene(), InventoryItemType::Metal, {0.f, 1.5f, 0.f}, /*falling=*/true)->Owner();
  // At 9.81 m/s2 a fall of 1.5 m takes about 0.55 s, so time remains in which a second count would
  // show.
  world.RunFor(1.5f);
  EXPECT_FALSE(item);
  EXPECT_EQ(inventory->GetTotalQuantity(), 1);
  EXPECT_EQ(drops, 1);
}

TEST_F(BasketsTest, OneBoxWaitsWhateverTheDropsAndANewOneAfterItIsGone) {
  Load();
  for (int i = 0; i < 3; ++i)
    basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  world.Step();
  EXPECT_EQ(boxesMade, 1);
  EXPECT_EQ(inventory->GetTotalQuantity(), 3);
  engine::Destroy(basket->sortingBox->Owner());  // sold
  // Lets the destruction go through, so the basket no longer has a box when the next drop comes.
  world.Step();
  basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  EXPECT_EQ(boxesMade, 2);
}

TEST_F(BasketsTest, ARestoredBasketGetsItsBoxBack) {
  Load(/*restored=*/4);
  ASSERT_NE(basket->sortingBox.Get(), nullptr);
  EXPECT_EQ(boxesMade, 1);
}

TEST_F(BasketsTest, TheBoxHoldsWhatItsBasketSortedHoweverOftenItIsPickedUp) {
  Load();
  for (int i = 0; i < 3; ++i)
    basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  SortingBox* box = basket->sortingBox.Get();
  ASSERT_NE(box, nullptr);
  // Two pick-ups in a row: the box takes over the basket's count instead of adding it again, so 3
  // stays 3 and does not become 6.
  box->Interact(nullptr);
  box->Interact(nullptr);
  EXPECT_EQ(st::Quantity(box->myInventory.Get(), InventoryItemType::Metal), 3);
  basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  box->Interact(nullptr);
  EXPECT_EQ(st::Quantity(box->myInventory.Get(), InventoryItemType::Metal), 4);
  EXPECT_EQ(box->myInventory->GetTotalQuantity(), 4);
  EXPECT_EQ(inventory->GetTotalQuantity(), 4) << "the basket keeps its count";
}

// Sorted after its box was carried off: the box in storage counts it too, so the storage shows
// it and a sale (which empties the basket) pays for every unit it takes away.
TEST_F(BasketsTest, WhatIsSortedWhileTheBoxIsAwayIsInTheBox) {
  Load();
  for (int i = 0; i < 3; ++i)
    basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  SortingBox* box = basket->sortingBox.Get();
  ASSERT_NE(box, nullptr);
  // This pick-up matters: from here on the box follows the basket's count, and the two later drops
  // take it from 3 to 5 without another Interact.
  box->Interact(nullptr);
  box->Owner().node().SetParent(nullptr);
  box->Owner().node().SetPosition({20.f, 0.f, 0.f});  // set down in storage
  EXPECT_EQ(st::Quantity(box->myInventory.Get(), InventoryItemType::Metal), 3);
  for (int i = 0; i < 2; ++i)
    basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  // A box set down elsewhere is still the basket's box, so later drops make no second one.
  EXPECT_EQ(boxesMade, 1);
  EXPECT_EQ(st::Quantity(box->myInventory.Get(), InventoryItemType::Metal), 5);
  EXPECT_EQ(inventory->GetTotalQuantity(), 5);
}

// A right drop into a full basket is lost with the item, and the books say so.
TEST_F(BasketsTest, ADropIntoAFullBasketIsBookedAsWasted) {
  Load();
  inventory->maxQuantity = 2;
  // Read beforehand so that the test measures the change: two of the three drops fit under the
  // limit, and the third adds one wasted unit.
  const int wasted = MaterialLedger::Read(LedgerCount::UnitsWasted);
  for (int i = 0; i < 3; ++i)
    basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  EXPECT_EQ(inventory->GetTotalQuantity(), 2);
  EXPECT_EQ(MaterialLedger::Read(LedgerCount::UnitsWasted), wasted + 1);
  EXPECT_EQ(world.Log().Count("Baskets: 'Basket_Metal' is full; the item dropped in is lost"), 1);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Warning, "Baskets: 'Basket_Metal' is full; the item dropped in is lost"));
}

// Before its first pick-up the box at the basket stays empty: it takes the count when lifted.
TEST_F(BasketsTest, ABoxNotYetPickedUpTakesNothingBeforeItIs) {
  Load();
  for (int i = 0; i < 2; ++i)
    basket->Drop(*st::Item(world.Scene(), InventoryItemType::Metal, {5.f, 0.f, 0.f}));
  ASSERT_NE(basket->sortingBox.Get(), nullptr);
  // The two units are in the basket alone, as Interact, which fills the box, has not been called.
  EXPECT_TRUE(basket->sortingBox->myInventory->IsEmpty());
}

}  // namespace

/*
 * Checks how the shop manager counts and removes units stored in the warehouse, and that it sets
 * up the deal cards once at start. Stock objects are placed inside and outside the storage area,
 * the manager totals them by type, and a subtraction takes units from them in order until the
 * amount is met. Inventories left with nothing are destroyed, which shows after the next frame, so
 * tests step the world before looking. The stock is laid out once in SetUp, and the expected
 * numbers follow from its amounts and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/area_detector.h"
#include "game/items/inventory.h"
#include "game/market/shop_manager.h"
#include "game/processing/sorting_box.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::Inventory;
using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;
using Quillmoor::ShopManager;
using testing_support::TestWorld;

namespace {

// The type is enough here, since these tests count and remove units and never price them.
InventoryItem Item(InventoryItemType type) {
  InventoryItem item;
  item.InventoryItemType = type;
  return item;
}

// Entries point at these, so they must outlive the worlds built below.
const InventoryItem kPaper = Item(InventoryItemType::Paper);
const InventoryItem kMetal = Item(InventoryItemType::Metal);
const InventoryItem kPressedPaper = Item(InventoryItemType::PressedPaper);

// The real warehouse with the shop, and stock placed in (and outside) its storage area.
class ShopStorageTest : public ::testing::Test {
 protected:
  // The singleton is cleared before a new manager is created, and the warehouse is built first
  // because the shop needs its detector to know what is in storage.
  void SetUp() override {
    ShopManager::instance.Reset();
    world.Load([this](engine::Scene& s) {
      const game::WarehouseRefs hall = game::BuildWarehouse(s);
      shop = game::BuildLaptopScreen(s, nullptr, hall.storageArea.detector);
      const Vec3 at = s.Find("StorageArea")->node().Position();
      bales = {Stock(s, "Bale1", at + Vec3(-4.f, 0.5f, 0.f), {{&kPressedPaper, 1}}),
               Stock(s, "Bale2", at + Vec3(-3.f, 0.5f, 0.f), {{&kPressedPaper, 1}}),
               Stock(s, "Bale3", at + Vec3(-2.f, 0.5f, 0.f), {{&kPressedPaper, 1}})};
      // Comes before the mixed object, and the subtraction tests rely on paper leaving this box
      // first.
      box = Stock(s, "PaperBox", at + Vec3(0.f, 0.5f, 1.f), {{&kPaper, 10}});
      mixed = Stock(s, "Mixed", at + Vec3(2.f, 0.5f, 1.f), {{&kPaper, 3}, {&kMetal, 2}});
      // Were this counted, paper would read 20 instead of 13 and pressed paper 7 instead of 3.
      Stock(s, "Outside", at + Vec3(0.f, 0.5f, 30.f), {{&kPaper, 7}, {&kPressedPaper, 4}});
    });
    world.Step();
  }
  void TearDown() override { ShopManager::instance.Reset(); }

  // Takes a world position. The kinematic body keeps the object where it is placed, so it doesn't
  // fall out of the area.
  static Inventory* Stock(engine::Scene& s, const std::string& name, const Vec3& pos,
                          std::vector<Inventory::InventoryEntry> entries) {
    SceneObject* o = s.CreateObject(name);
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    o->node().SetPosition(pos);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* inv = o->AddComponent<Inventory>();
    inv->items = std::move(entries);
    inv->maxQuantity = 20;
    return inv;
  }
  // Destroyed stock reads as null through its reference once the frame is over.
  static bool Gone(const engine::Ref<Inventory>& inv) { return inv.Get() == nullptr; }

  TestWorld world;
  game::LaptopShop shop;
  std::vector<engine::Ref<Inventory>> bales;
  engine::Ref<Inventory> box;
  engine::Ref<Inventory> mixed;
};

TEST_F(ShopStorageTest, CountsTheStockInsideTheArea) {
  ShopManager* m = shop.manager;
  ASSERT_EQ(ShopManager::instance.Get(), m);
  EXPECT_EQ(m->GetStorageItemValue(InventoryItemType::PressedPaper), 3);
  // Adds up across objects: 10 in the box and 3 in the mixed one.
  EXPECT_EQ(m->GetStorageItemValue(InventoryItemType::Paper), 13);
  EXPECT_EQ(m->GetStorageItemValue(InventoryItemType::Metal), 2);
  // A type with no stock gives 0.
  EXPECT_EQ(m->GetStorageItemValue(InventoryItemType::PressedWood), 0);
}

TEST_F(ShopStorageTest, OneUnitBundlesGoOneObjectPerUnit) {
  // Two units empty the first two bales and leave the third, so the order of removal shows as well
  // as the amount.
  shop.manager->SubtractItemsFromStorage(InventoryItemType::PressedPaper, 2);
  world.Step();
  EXPECT_TRUE(Gone(bales[0]));
  EXPECT_TRUE(Gone(bales[1]));
  EXPECT_FALSE(Gone(bales[2]));
  EXPECT_EQ(shop.manager->GetStorageItemValue(InventoryItemType::PressedPaper), 1);
}

TEST_F(ShopStorageTest, UnitsAreTakenNotWholeBoxesPerUnit) {
  // Four paper: not four stock objects, but four units out of the first box.
  shop.manager->SubtractItemsFromStorage(InventoryItemType::Paper, 4);
  world.Step();
  EXPECT_FALSE(Gone(box));
  EXPECT_FALSE(Gone(mixed));
  EXPECT_EQ(box->GetItemEntryByType(InventoryItemType::Paper)->quantity, 6);
  EXPECT_EQ(shop.manager->GetStorageItemValue(InventoryItemType::Paper), 9);

  // The rest of the box and the mixed one's paper: the empty box goes, the metal stays.
  shop.manager->SubtractItemsFromStorage(InventoryItemType::Paper, 9);
  world.Step();
  EXPECT_TRUE(Gone(box));
  ASSERT_FALSE(Gone(mixed));
  EXPECT_EQ(mixed->GetItemEntryByType(InventoryItemType::Paper)->quantity, 0);
  EXPECT_EQ(mixed->GetItemEntryByType(InventoryItemType::Metal)->quantity, 2);
  EXPECT_EQ(shop.manager->GetStorageItemValue(InventoryItemType::Paper), 0);
}

// A sorting box holds what its basket counted; units taken from the box leave the basket too,
// or the basket would make a new box with them.
TEST_F(ShopStorageTest, UnitsTakenFromASortingBoxLeaveItsBasketToo) {
  // The basket has no collider and isn't in the area, so its 10 units don't add to the storage
  // count.
  auto* basket = world.Scene().CreateObject("Basket")->AddComponent<Inventory>();
  basket->items = {{&kPaper, 10}};
  basket->maxQuantity = 20;
  auto* sortingBox = box->Owner().AddComponent<Quillmoor::SortingBox>();
  sortingBox->inventory = basket;
  // Both links are set by hand: one to the basket that did the counting, one to the box's own
  // stock.
  sortingBox->myInventory = box.Get();
  world.Step();
  shop.manager->SubtractItemsFromStorage(InventoryItemType::Paper, 4);
  world.Step();
  EXPECT_EQ(box->GetItemEntryByType(InventoryItemType::Paper)->quantity, 6);
  // Box and basket go down together, 10 - 4 = 6 in both.
  EXPECT_EQ(basket->GetItemEntryByType(InventoryItemType::Paper)->quantity, 6);
  shop.manager->SubtractItemsFromStorage(InventoryItemType::Paper, 9);  // the box's 6, then the mixed one's 3
  world.Step();
  EXPECT_TRUE(Gone(box));
  // Of the 9 units only the box's 6 are taken off the basket; the 3 from the mixed object have
  // nothing to do with it, so it ends at 0 and not below.
  EXPECT_EQ(basket->GetItemEntryByType(InventoryItemType::Paper)->quantity, 0);
}

TEST_F(ShopStorageTest, AskingForMoreThanThereIsTakesWhatThereIsAndSaysSo) {
  // There are 3 bales for 5 units, so the request is met in part and the missing 5 - 3 = 2 are
  // logged.
  shop.manager->SubtractItemsFromStorage(InventoryItemType::PressedPaper, 5);
  world.Step();
  for (const engine::Ref<Inventory>& b : bales) EXPECT_TRUE(Gone(b));
  EXPECT_TRUE(world.Log().ContainsSubstring("2 PressedPaper short of 5"));
}

TEST_F(ShopStorageTest, StartGeneratesEveryCardOnceWithinTheWeightRange) {
  ASSERT_EQ(shop.cards.size(), 3u);
  std::vector<float> totals;
  for (auto* card : shop.cards) {
    EXPECT_GE(card->deal.totalWeight, 40.f);
    EXPECT_LE(card->deal.totalWeight, 60.f);
    EXPECT_GT(card->deal.totalItems(), 0);
    // Exactly one listener, or a single purchase would be handled twice.
    EXPECT_EQ(card->onDealBuy.ListenerCount(), 1u);
    totals.push_back(card->deal.totalWeight);
  }
  world.RunFor(1.f);
  // Compared exactly because the values must be untouched: another second of frames may not
  // generate the deals again.
  for (size_t i = 0; i < shop.cards.size(); ++i) EXPECT_EQ(shop.cards[i]->deal.totalWeight, totals[i]);
}

}  // namespace

/*
 * Checks the limits of an inventory and the two ways of passing its contents to another one. Each
 * inventory has a fixed list of entries, one per accepted item type, and a single capacity shared
 * by them all. Adds and removals either happen in full and fire their event, or are refused and
 * leave the quantities alone. Exchange and Copy go through the destination's same rules, but
 * Exchange empties the source whatever was accepted.
 */
#include <gtest/gtest.h>

#include "game/items/inventory.h"
#include "support/test_world.h"

using namespace engine;
using namespace Quillmoor;
using testing_support::TestWorld;

namespace {

class InventoryTest : public ::testing::Test {
 protected:
  InventoryTest() {
    paper.InventoryItemType = InventoryItemType::Paper;
    paper.price = 2.5f;
    plastic.InventoryItemType = InventoryItemType::Plastic;
    plastic.price = 4.f;
    metal.InventoryItemType = InventoryItemType::Metal;
    metal.price = 1.f;
    // Loads an empty scene so that Make has somewhere to create its objects.
    world.Load([](Scene&) {});
  }
  // Entries point at the fixture's items and do not own them, so those items have to outlive the
  // inventory's use in the test.
  Inventory* Make(std::vector<Inventory::InventoryEntry> entries, int capacity) {
    auto* inv = world.Scene().CreateObject("inv")->AddComponent<Inventory>();
    inv->items = std::move(entries);
    inv->maxQuantity = capacity;
    return inv;
  }
  TestWorld world;
  InventoryItem paper, plastic, metal;
};

TEST_F(InventoryTest, CapacityIsForTheWholeInventoryAndAddsAreAllOrNothing) {
  Inventory* inv = Make({{&paper, 5}, {&plastic, 2}}, 10);
  int adds = 0;
  inv->onAddItem.AddListener([&] { ++adds; });
  // The total decides, not the paper entry: 5 + 2 + 4 is 11, over 10, so none of the four is
  // added. Three more make exactly 10, which still fits.
  EXPECT_FALSE(inv->AddItem(InventoryItemType::Paper, 4, 0));
  EXPECT_TRUE(world.Log().Contains("Cannot add 4 Paper(s). Reached maximum limit of 10 for the entire inventory."));
  EXPECT_EQ(inv->GetTotalQuantity(), 7);
  EXPECT_TRUE(inv->AddItem(InventoryItemType::Paper, 3, 0));
  EXPECT_EQ(inv->GetItemEntryByType(InventoryItemType::Paper)->quantity, 8);
  EXPECT_TRUE(inv->IsFull());
  EXPECT_FLOAT_EQ(inv->FillPercentage(), 1.f);
  EXPECT_EQ(adds, 1);
  // Adding nothing is fine even when full, and still fires the event.
  EXPECT_TRUE(inv->AddItem(InventoryItemType::Plastic, 0, 0));
  EXPECT_EQ(adds, 2);
}

TEST_F(InventoryTest, UnlistedTypeIsRefusedWithAnError) {
  // An entry with quantity 0 still makes its type acceptable. Plastic has no entry, and adding
  // does not create one.
  Inventory* inv = Make({{&paper, 0}}, 10);
  EXPECT_FALSE(inv->AddItem(InventoryItemType::Plastic, 1, 0));
  EXPECT_FALSE(inv->RemoveItem(InventoryItemType::Plastic, 1, 0));
  EXPECT_EQ(world.Log().Count("Item not found in inventory!"), 2);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "Item not found in inventory!"));
}

TEST_F(InventoryTest, RemoveExactlyHeldThenOneMoreFails) {
  Inventory* inv = Make({{&paper, 3}}, 10);
  int removes = 0;
  inv->onRemoveItem.AddListener([&] {
    ++removes;
    EXPECT_EQ(inv->GetTotalQuantity(), 0);  // listeners see the new total
  });
  EXPECT_TRUE(inv->RemoveItem(InventoryItemType::Paper, 3, 0));
  EXPECT_TRUE(inv->IsEmpty());
  EXPECT_FALSE(inv->RemoveItem(InventoryItemType::Paper, 1, 0));
  EXPECT_TRUE(world.Log().Contains("Not enough quantity to remove."));
  EXPECT_EQ(removes, 1);
}

TEST_F(InventoryTest, NegativeAndOverflowingQuantitiesAreRefused) {
  Inventory* inv = Make({{&paper, 3}}, 10);
  // A negative add would be a hidden removal, and a negative removal a hidden add past the
  // capacity check.
  EXPECT_FALSE(inv->AddItem(InventoryItemType::Paper, -5, 0));
  EXPECT_FALSE(inv->RemoveItem(InventoryItemType::Paper, -5, 0));
  // 3 + 2147483647 does not fit in an int, so a limit check that simply sums could wrap to a
  // negative total and let it through.
  EXPECT_FALSE(inv->AddItem(InventoryItemType::Paper, 2147483647, 0));
  EXPECT_EQ(inv->GetTotalQuantity(), 3);
}

TEST_F(InventoryTest, ExchangeMovesWhatFitsAndLosesTheRest) {
  Inventory* bag = Make({{&paper, 4}, {&metal, 3}}, 10);
  Inventory* dest = Make({{&paper, 0}}, 50);
  int adds = 0;
  dest->onAddItem.AddListener([&] { ++adds; });
  // Metal has no entry in the destination, so its three pieces are refused with one error and
  // lost; only the paper fires the add event.
  ExchangeInventory::Exchange(*bag, *dest);
  EXPECT_EQ(dest->GetItemEntryByType(InventoryItemType::Paper)->quantity, 4);
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(world.Log().Count("Item not found in inventory!"), 1);
  EXPECT_TRUE(bag->IsEmpty());
}

TEST_F(InventoryTest, ExchangeIntoAFullInventoryZeroesTheSourceAnyway) {
  Inventory* bag = Make({{&paper, 4}}, 10);
  Inventory* dest = Make({{&paper, 9}}, 10);
  // 9 + 4 exceeds 10, so not even the one free place is filled, and all four papers are gone.
  ExchangeInventory::Exchange(*bag, *dest);
  EXPECT_EQ(dest->GetTotalQuantity(), 9);
  EXPECT_TRUE(bag->IsEmpty());
}

TEST_F(InventoryTest, CopyTwiceDoublesAndKeepsTheSource) {
  Inventory* box = Make({{&paper, 2}, {&plastic, 1}}, 10);
  Inventory* dest = Make({{&paper, 0}, {&plastic, 0}}, 100);
  ExchangeInventory::Copy(*box, *dest);
  // Copy adds to what is there instead of replacing it, so paper goes 0, 2, 4 while the box keeps
  // its three items.
  ExchangeInventory::Copy(*box, *dest);
  EXPECT_EQ(dest->GetItemEntryByType(InventoryItemType::Paper)->quantity, 4);
  EXPECT_EQ(dest->GetItemEntryByType(InventoryItemType::Plastic)->quantity, 2);
  EXPECT_EQ(box->GetTotalQuantity(), 3);
}

TEST_F(InventoryTest, TotalPriceResetAndZeroCapacity) {
  Inventory* inv = Make({{&paper, 3}, {&plastic, 2}}, 10);
  // Quantity times unit price, summed: 3 * 2.5 + 2 * 4 = 15.5.
  EXPECT_FLOAT_EQ(inv->TotalInventoryPrice(), 15.5f);
  inv->ResetInventory();
  EXPECT_TRUE(inv->IsEmpty());
  Inventory* none = Make({{&paper, 0}}, 0);
  EXPECT_FALSE(none->AddItem(InventoryItemType::Paper, 1, 0));
  // Nothing held over no capacity is 0 / 0, so the result is not a usable fraction and a caller
  // has to handle this case.
  EXPECT_FALSE(std::isfinite(none->FillPercentage()));
}

TEST(ItemNamesTest, MemberNamesAreTheLabelTexts) {
  EXPECT_STREQ(ToString(InventoryItemType::PressedMetal), "PressedMetal");
  // The numbers are pinned as well as the names, so inserting or reordering members ahead of these
  // fails here.
  EXPECT_EQ(static_cast<int>(InventoryItemType::PressedMetal), 5);
  EXPECT_STREQ(ToString(ItemsType::SortingBox), "SortingBox");
  EXPECT_EQ(static_cast<int>(ItemsType::Plastic), 3);
}

}  // namespace

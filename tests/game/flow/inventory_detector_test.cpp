/*
 * Loads the real warehouse scene, places five kinematic stock objects around its storage area and
 * queries them through the static InventoryDetector functions, which take the area's own
 * AreaDetector. Four objects lie inside and one lies 30 units away on z. The fixture keeps
 * pointers to the inside inventories, so results are compared by identity and order as well as by
 * count. A last test uses no world at all and passes a null detector.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/area_detector.h"
#include "game/flow/inventory_detector.h"
#include "game/items/inventory.h"
#include "game/scenes/warehouse_scene.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::AreaDetector;
using Quillmoor::Inventory;
using Quillmoor::InventoryDetector;
using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;
using testing_support::TestWorld;

namespace {

InventoryItem Item(InventoryItemType type) {
  InventoryItem item;
  item.InventoryItemType = type;
  return item;
}

// Inventory entries store the addresses of these items, so they live at namespace scope and
// outlast each fixture.
const InventoryItem kPaper = Item(InventoryItemType::Paper);
const InventoryItem kMetal = Item(InventoryItemType::Metal);
const InventoryItem kPressedWood = Item(InventoryItemType::PressedWood);

// Stock placed in the warehouse's storage area, found through the area's own detector.
class StorageAreaInventoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT_NE returns from the enclosing function, which must be void; here that is the
    // scene-building lambda, not SetUp.
    world.Load([this](engine::Scene& s) {
      game::BuildWarehouse(s);
      SceneObject* area = s.Find("StorageArea");
      ASSERT_NE(area, nullptr);
      storage = area->GetComponent<AreaDetector>();
      ASSERT_NE(storage, nullptr);
      const Vec3 at = area->node().Position();
      // The creation order mixed, emptyPaper, pressed, bale is also the order the list tests
      // expect.
      mixed = Stock(s, "Mixed", at + Vec3(-3.f, 0.5f, 0.f), {{&kPaper, 3}, {&kMetal, 2}});
      emptyPaper = Stock(s, "EmptyPaper", at + Vec3(-1.f, 0.5f, 0.f), {{&kPaper, 0}});
      pressed = Stock(s, "Pressed", at + Vec3(1.f, 0.5f, 1.f), {{&kPressedWood, 5}});
      // A bale of two boxes: its inventory must count once.
      bale = Stock(s, "Bale", at + Vec3(3.f, 0.5f, 0.f), {{&kPaper, 4}});
      bale->Owner().AddComponent<engine::BoxCollider>()->SetCenter({0.f, 0.5f, 0.f});
      // The result is dropped because this stock must not show up: counting it would raise the
      // paper total from 7 to 14.
      Stock(s, "Outside", at + Vec3(0.f, 0.5f, 30.f), {{&kPaper, 7}});
    });
  }

  // Builds one stocked object whose position is its collider's centre. The layer is set by name.
  static Inventory* Stock(engine::Scene& s, const std::string& name, const Vec3& pos,
                          std::vector<Inventory::InventoryEntry> entries) {
    SceneObject* o = s.CreateObject(name);
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    o->node().SetPosition(pos);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    o->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);  // placed stock, moved by its node
    auto* inv = o->AddComponent<Inventory>();
    inv->items = std::move(entries);
    inv->maxQuantity = 20;
    return inv;
  }

  TestWorld world;
  AreaDetector* storage = nullptr;
  Inventory *mixed = nullptr, *emptyPaper = nullptr, *pressed = nullptr, *bale = nullptr;
};

// Comparing whole vectors catches a wrong order, a missing inventory and a duplicate of the
// two-box bale alike.
TEST_F(StorageAreaInventoriesTest, ListsEveryInventoryInsideOnce) {
  const std::optional<std::vector<Inventory*>> all = InventoryDetector::GetAllInventories(storage);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(*all, (std::vector<Inventory*>{mixed, emptyPaper, pressed, bale}));
}

TEST_F(StorageAreaInventoriesTest, SumsTheEntriesOfOneType) {
  struct Case {
    InventoryItemType type;
    int amount;
  };
  // Paper adds mixed 3, emptyPaper 0 and bale 4, giving 7; counting the bale per box would give
  // 11. Wood has no entry anywhere and must come out as 0.
  for (const Case& c : {Case{InventoryItemType::Paper, 3 + 0 + 4}, Case{InventoryItemType::Metal, 2},
                        Case{InventoryItemType::PressedWood, 5}, Case{InventoryItemType::Wood, 0}}) {
    SCOPED_TRACE(Quillmoor::ToString(c.type));
    EXPECT_EQ(InventoryDetector::GetAmountOfItemByType(c.type, storage), c.amount);
  }
}

TEST_F(StorageAreaInventoriesTest, HavingATypeMeansHavingItsEntryEvenAtZero) {
  EXPECT_EQ(InventoryDetector::GetAllInventoriesHavingType(InventoryItemType::Paper, storage),
            (std::vector<Inventory*>{mixed, emptyPaper, bale}));
  EXPECT_EQ(InventoryDetector::GetAllInventoriesHavingType(InventoryItemType::PressedWood, storage),
            (std::vector<Inventory*>{pressed}));
  // No match gives an engaged optional holding an empty vector, which callers can tell from the
  // nullopt returned for a missing detector.
  const auto none = InventoryDetector::GetAllInventoriesHavingType(InventoryItemType::PressedMetal, storage);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST_F(StorageAreaInventoriesTest, StockLeavingTheAreaNoLongerCounts) {
  // Moving mixed away removes its 3 paper and 2 metal: 7 - 3 leaves 4 paper, and 2 - 2 leaves no
  // metal.
  mixed->Owner().node().SetPosition({0.f, 0.5f, 200.f});
  world.Step(3);  // kinematic bodies take their node's pose at the next physics step
  EXPECT_EQ(InventoryDetector::GetAmountOfItemByType(InventoryItemType::Paper, storage), 4);
  EXPECT_EQ(InventoryDetector::GetAmountOfItemByType(InventoryItemType::Metal, storage), 0);
}

TEST(InventoryDetector, AMissingDetectorGivesNoneAndZero) {
  EXPECT_FALSE(InventoryDetector::GetAllInventories(nullptr).has_value());
  EXPECT_FALSE(InventoryDetector::GetAllInventoriesHavingType(InventoryItemType::Paper, nullptr).has_value());
  EXPECT_EQ(InventoryDetector::GetAmountOfItemByType(InventoryItemType::Paper, nullptr), 0);
}

}  // namespace

/*
 * Runs a sorting machine in a small test world and checks its spawn timing, belt limit, completion
 * signal, returns from the belt end and intake of bags. Load installs prefabs that log each spawn
 * in spawns and onBelt; the tests then advance time and compare those logs, the stock and the
 * completion counter. Spawned items have no body, so TakeOne and RideOffTheEnd do what a player or
 * a moving belt would do to them. Load has to run first in each test, because the machine,
 * inventory and combo pointers are null until then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/core/time.h"
#include "game/flow/area_detector.h"
#include "game/player/trash_bag.h"
#include "game/processing/combo_timer.h"
#include "game/processing/item_wasted.h"
#include "game/processing/sorting_machine.h"
#include "game/support/game_globals.h"
#include "sorting_fixture.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::ComboTimer;
using Quillmoor::Inventory;
using Quillmoor::InventoryItemType;
using Quillmoor::ItemWasted;
using Quillmoor::SortingMachine;
using Quillmoor::TrashableItem;
using testing_support::TestWorld;
namespace st = sorting_test;
using T = InventoryItemType;

namespace {

// Shared by the output, the spawned items and the belt detector, so an item counts as lying on the
// belt from the moment it appears.
constexpr Vec3 kOutput{0.f, 1.f, 0.f};

struct Spawn {
  T type;
  float at;
};

class SortingMachineTest : public ::testing::Test {
 protected:
  // Global state is reset on both sides of a test, so nothing leaks in or out. The destructor body
  // runs before the members are destroyed, so world still exists during the second reset.
  SortingMachineTest() { game_testing::ResetGameGlobals(); }
  ~SortingMachineTest() override { game_testing::ResetGameGlobals(); }

  // A machine whose items appear at kOutput and stay there (no body) until taken off; the
  // belt area is a box around kOutput.
  void Load(std::vector<std::pair<T, int>> stock, int limit = 5,
            std::function<void(engine::Scene&)> more = {}) {
    // The prefabs go in before world.Load because the inventory entries made there point at these
    // items. Each material has a single variant, and the lambda captures its own t, so the log
    // tells which stock entry was used.
    for (auto t : Quillmoor::RawMaterials()) {
      materials.items[static_cast<size_t>(t)].prefabOfVariants = {
          engine::Template{std::string(Quillmoor::ToString(t)), [this, t](engine::Scene& s, engine::Node*) {
                             spawns.push_back({t, engine::Time::Now()});
                             TrashableItem* item = st::Item(s, t, kOutput);
                             onBelt.push_back(&item->Owner());
                             return &item->Owner();
                           }}};
    }
    world.Load([=, this](engine::Scene& s) {
      SceneObject* m = s.CreateObject("SortingMachine");
      machine = m->AddComponent<SortingMachine>();
      inventory = st::RawInventory(m, materials, 500);
      // Only raw materials may be listed, since RawInventory makes entries for no others. A type
      // listed twice keeps the last quantity.
      for (auto [t, n] : stock) inventory->GetItemEntryByType(t)->quantity = n;
      machine->inventory = inventory;
      SceneObject* out = s.CreateObject("Output");
      out->node().SetPosition(kOutput);
      machine->outputPosition = out;
      SceneObject* belt = s.CreateObject("BeltArea");
      belt->node().SetPosition(kOutput);
      auto* area = belt->AddComponent<Quillmoor::AreaDetector>();
      area->cubeSize = {2.f, 1.f, 1.f};
      machine->outputBeltAreaDetector = area;
      machine->atATimeSpawnLimit = limit;
      // The waits in the tests below are worked out from this delay: spawns fall at about 0, 2 and
      // 4 s.
      machine->spawnDelay = 2.f;
      machine->onSortingComplete.AddListener([this] { ++completions; });
      SceneObject* t = s.CreateObject("ComboTimer");
      combo = t->AddComponent<ComboTimer>();
      if (more) more(s);
    });
    world.Step();
  }
  // Takes the oldest item still on the belt off it.
  void TakeOne() {
    for (auto& o : onBelt)
      if (o) {
        engine::Destroy(o.Get());
        // Clearing the slot makes the next call move on to the following item. With every slot
        // cleared the call does nothing.
        o = nullptr;
        return;
      }
  }
  std::vector<T> SpawnedTypes() const {
    std::vector<T> types;
    for (const Spawn& s : spawns) types.push_back(s.type);
    return types;
  }

  TestWorld world;
  st::Materials materials;
  SortingMachine* machine = nullptr;
  Inventory* inventory = nullptr;
  ComboTimer* combo = nullptr;
  std::vector<Spawn> spawns;
  // One slot per spawn, in spawn order; taken items leave an empty slot behind.
  std::vector<engine::Ref<SceneObject>> onBelt;
  int completions = 0;
};

TEST_F(SortingMachineTest, EmptyTurnsAreSkippedFrameByFrameAndTheRunEndsOnceTheBeltIsClear) {
  Load({{T::Metal, 2}, {T::Wood, 1}});
  const float t0 = engine::Time::Now();
  ASSERT_TRUE(machine->StartSorting());
  world.RunFor(7.f);
  ASSERT_EQ(SpawnedTypes(), (std::vector<T>{T::Metal, T::Wood, T::Metal}));
  const float frame = world.FrameTime();
  // The tolerance of 1.5 frames is smaller than the two frames spent on empty turns below, so
  // skipping them in no time at all would fail the next check.
  EXPECT_NEAR(spawns[0].at, t0, frame * 1.5f);
  // Plastic and paper are empty: one frame each, no spawn delay.
  EXPECT_NEAR(spawns[1].at - spawns[0].at, 2.f + 2.f * frame, frame * 1.5f);
  // Wood is followed directly by metal's next turn, so no empty turn adds a frame here.
  EXPECT_NEAR(spawns[2].at - spawns[1].at, 2.f, frame * 1.5f);
  // With the stock spent the machine leaves its sorting phase and only waits for the belt to
  // clear.
  EXPECT_FALSE(machine->isSorting);
  EXPECT_TRUE(machine->checkForWin) << "three items still lie on the belt";
  EXPECT_EQ(completions, 0);
  TakeOne();
  TakeOne();
  world.Step(3);
  EXPECT_EQ(completions, 0);
  TakeOne();
  world.Step(3);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(machine->checkForWin);
  // Further time on an empty belt must not signal completion again.
  world.RunFor(3.f);
  EXPECT_EQ(completions, 1);
}

TEST_F(SortingMachineTest, AFullBeltSpawnsNothingUntilAnItemLeavesIt) {
  Load({{T::Metal, 6}}, /*limit=*/2);
  machine->StartSorting();
  // Without the limit, 10 s at one item per 2 s would give at least five spawns. Two are out, so 6
  // - 2 = 4 stay in stock.
  world.RunFor(10.f);
  EXPECT_EQ(spawns.size(), 2u);
  EXPECT_EQ(machine->TotalQuantity(), 4);
  TakeOne();
  world.RunFor(2.2f);  // the next check comes at most one spawn delay later
  EXPECT_EQ(spawns.size(), 3u);
}

TEST_F(SortingMachineTest, ASecondStartStartsNothingMore) {
  Load({{T::Metal, 4}});
  EXPECT_TRUE(machine->StartSorting());
  world.Step();
  EXPECT_FALSE(machine->StartSorting());
  // A little over 3 s covers the spawns at 0 and 2 s but not the one at 4 s.
  world.RunFor(3.f);
  // One sequence: one spawn at the start and one after the delay, not two of each.
  EXPECT_EQ(spawns.size(), 2u);
}

TEST_F(SortingMachineTest, AMachineSwitchedOffMidRunCanStartAgain) {
  Load({{T::Metal, 4}});
  machine->StartSorting();
  world.Step();
  machine->Owner().SetActive(false);
  // Longer than the spawn delay, so a sequence that survived the switch-off would have spawned a
  // second item by now.
  world.RunFor(3.f);
  machine->Owner().SetActive(true);
  EXPECT_EQ(spawns.size(), 1u);
  EXPECT_TRUE(machine->StartSorting());
  // Shorter than the spawn delay, so the second item can only come from the new start.
  world.RunFor(0.5f);
  EXPECT_EQ(spawns.size(), 2u);
}

TEST_F(SortingMachineTest, AnEmptyMachineDoesNotStart) {
  Load({});
  EXPECT_FALSE(machine->StartSorting());
  EXPECT_FALSE(machine->isSorting);
  world.RunFor(3.f);
  EXPECT_EQ(completions, 0);
}

TEST_F(SortingMachineTest, EachRunIsScoredFromZero) {
  Load({{T::Metal, 1}});
  machine->StartSorting();
  combo->AddCombos(0);
  ++combo->totalItems;
  // No step lies between the start and this call, so the item must spawn inside StartSorting.
  // Otherwise nothing would be taken and the run could not complete.
  TakeOne();
  world.RunFor(3.f);
  ASSERT_EQ(completions, 1);
  // The only unit was spent in the first run, and an empty machine refuses to start.
  inventory->AddItem(T::Metal, 1);
  ASSERT_TRUE(machine->StartSorting());
  EXPECT_EQ(combo->sortedTrashCount, 0);
  EXPECT_EQ(combo->totalItems, 0);
  EXPECT_EQ(combo->bonusSortedTrash, 0);
}

class CatcherTest : public SortingMachineTest {
 protected:
  void LoadWithCatcher(std::vector<std::pair<T, int>> stock) {
    Load(stock, 5, [this](engine::Scene& s) {
      SceneObject* c = st::TriggerBox(s, "BeltEnd", {10.f, 0.f, 0.f}, {1.f, 0.5f, 1.f});
      catcher = c->AddComponent<ItemWasted>();
      catcher->OnItemAdded.AddListener([this] { ++returned; });
    });
    // Returned items go into the machine's own stock, which lets a running sequence send them out
    // again.
    catcher->sortingMachineInventory = inventory;
  }
  // Lets the oldest item on the belt fall into the catcher.
  void RideOffTheEnd() {
    for (auto& o : onBelt)
      if (o) {
        // Placed above the catcher at x = 10, well away from the belt area. The body added next
        // lets it fall; without one it would hang there.
        o->node().SetPosition({10.f, 1.2f, 0.f});
        o->AddComponent<engine::Rigidbody>();
        o = nullptr;
        return;
      }
  }
  ItemWasted* catcher = nullptr;
  int returned = 0;
};

TEST_F(CatcherTest, AnItemOffTheBeltEndComesBackAndOutAgain) {
  LoadWithCatcher({{T::Metal, 1}, {T::Paper, 1}});
  machine->StartSorting();  // metal now
  world.Step();
  RideOffTheEnd();
  world.RunFor(1.f);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(st::Quantity(inventory, T::Metal), 1);
  // The metal came back while the run was still going, so it gets a turn after paper, at about 4
  // s.
  world.RunFor(6.f);  // paper, then metal's next turn
  EXPECT_EQ(SpawnedTypes(), (std::vector<T>{T::Metal, T::Paper, T::Metal}));
  EXPECT_EQ(machine->TotalQuantity(), 0);
}

TEST_F(CatcherTest, AReturnAfterTheStockRanOutStaysForTheNextRunAndTheRunStillEnds) {
  LoadWithCatcher({{T::Wood, 1}});
  machine->StartSorting();
  // The single spawn is at 0 s and its delay ends at 2 s, so by now the machine only waits for the
  // belt.
  world.RunFor(2.5f);
  ASSERT_TRUE(machine->checkForWin);
  RideOffTheEnd();
  world.RunFor(1.f);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(st::Quantity(inventory, T::Wood), 1);
  EXPECT_EQ(spawns.size(), 1u);
}

TEST_F(CatcherTest, AFullStockLeavesTheItemRatherThanLosingIt) {
  LoadWithCatcher({});
  // No room at all, so the catcher cannot put the item back into stock.
  inventory->maxQuantity = 0;
  engine::Ref<SceneObject> item = &st::Item(world.Scene(), T::Plastic, {10.f, 1.2f, 0.f}, true)->Owner();
  world.RunFor(1.f);
  EXPECT_TRUE(item);
  EXPECT_EQ(returned, 0);
}

// --- Bags --------------------------------------------------------------------------------

class BagIntakeTest : public SortingMachineTest {
 protected:
  Quillmoor::TrashBag* Bag(const Vec3& at, std::vector<std::pair<T, int>> contents, bool falling) {
    SceneObject* o = world.Scene().CreateObject("TrashBag");
    o->node().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
    if (falling) o->AddComponent<engine::Rigidbody>();
    auto* bag = o->AddComponent<Quillmoor::TrashBag>();
    bag->inventory = st::RawInventory(o, materials, 10);
    // Written straight into the entries, so filling a bag raises no add event.
    for (auto [t, n] : contents) bag->inventory->GetItemEntryByType(t)->quantity = n;
    return bag;
  }
};

TEST_F(BagIntakeTest, ABagDroppedOnTheMachineEmptiesIntoItsStock) {
  Load({{T::Paper, 1}}, 5, [](engine::Scene& s) {
    s.Find("SortingMachine")->AddComponent<engine::BoxCollider>()->SetSize({2.f, 0.5f, 2.f});
  });
  int adds = 0;
  inventory->onAddItem.AddListener([&] { ++adds; });
  // The Ref turns empty when the bag is destroyed, which the check below relies on.
  engine::Ref<SceneObject> bag = &Bag({0.f, 1.5f, 0.f}, {{T::Paper, 3}, {T::Metal, 2}}, true)->Owner();
  world.RunFor(1.5f);
  EXPECT_FALSE(bag);
  EXPECT_EQ(st::Quantity(inventory, T::Paper), 4);
  EXPECT_EQ(st::Quantity(inventory, T::Metal), 2);
  // The bag has an entry for each of the four raw materials, and the two with quantity 0 count as
  // well.
  EXPECT_EQ(adds, 4) << "one add per entry moved";
}

TEST_F(BagIntakeTest, ABagThatDoesNotFitWholeStaysABag) {
  Load({{T::Paper, 8}});
  inventory->maxQuantity = 10;
  Quillmoor::TrashBag* bag = Bag({5.f, 0.f, 0.f}, {{T::Paper, 1}, {T::Wood, 2}}, false);
  // 8 + 3 = 11 exceeds 10, so nothing is moved, not even the part that would fit.
  EXPECT_FALSE(machine->TakeBag(*bag));
  world.Step();
  EXPECT_EQ(bag->inventory->GetTotalQuantity(), 3);
  EXPECT_EQ(machine->TotalQuantity(), 8);
  // 8 + 2 = 10 fills the stock exactly, which is still allowed.
  EXPECT_TRUE(machine->TakeBag(*Bag({5.f, 0.f, 0.f}, {{T::Wood, 2}}, false)));
  EXPECT_EQ(machine->TotalQuantity(), 10);
}

}  // namespace

/*
 * Runs the InBelt sorting belt in a small scene and checks its shuffle, the spawning of stock, the
 * countdown to completion, the intake of a bag, and dragging with basket hints. Load() sets the
 * item templates, then builds inventory, baskets, catcher and belt; a test starts sorting, invokes
 * events by hand or lets time run, and reads the result from the belt, the inventory and the
 * recorded spawns. The belt and basket pointers are null until Load() has run. The drag fixture
 * loads an empty stock itself and adds a camera and one metal item for pointer input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/template.h"
#include "engine/input/input_system.h"
#include "engine/physics/layers.h"
#include "engine/render/outline.h"
#include "game/processing/baskets.h"
#include "game/processing/in_belt.h"
#include "game/processing/item_wasted.h"
#include "game/support/game_globals.h"
#include "sorting_fixture.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::InBelt;
using Quillmoor::InventoryItemType;
using Quillmoor::SortingItem;
using testing_support::TestWorld;
namespace st = sorting_test;
using T = InventoryItemType;

namespace {

// The baskets the belt is given, each taking its own material.
constexpr T kBasketOrder[] = {T::Paper, T::Wood, T::Plastic, T::Metal};

// Three elements have 3! = 6 orders, so 600 runs give each about 100. The standard deviation is
// about 9, which puts the bound of 60 more than four deviations below the mean, while a strongly
// skewed shuffle falls under it.
TEST(ShuffleListTest, KeepsTheElementsAndReachesEveryOrder) {
  TestWorld world(7);
  std::map<std::vector<int>, int> seen;
  for (int run = 0; run < 600; ++run) {
    std::vector<int> list = {1, 2, 3};
    InBelt::ShuffleList(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    ++seen[list];
  }
  // The map holds just the orders that came up, so the loop below can't notice a missing one; this
  // size check does.
  EXPECT_EQ(seen.size(), 6u);
  for (const auto& [order, n] : seen) EXPECT_GT(n, 60) << "an order far below its share of 100";
  std::vector<int> empty;
  InBelt::ShuffleList(empty);
  EXPECT_TRUE(empty.empty());
}

// Globals are reset before and after a test, so what one test leaves there doesn't reach the next.
// The destructor's body runs before the members are destroyed, so the world still exists at the
// second reset.
class InBeltTest : public ::testing::Test {
 protected:
  InBeltTest() { game_testing::ResetGameGlobals(); }
  ~InBeltTest() override { game_testing::ResetGameGlobals(); }

  // `stock` gives the units per material; a material left out keeps the count RawInventory gave
  // it. The templates go into `materials` before the inventory is built from it.
  void Load(std::vector<std::pair<T, int>> stock) {
    for (auto t : Quillmoor::RawMaterials())
      materials.items[static_cast<size_t>(t)].prefabOfVariants = {
          engine::Template{"Item", [this, t](engine::Scene& s, engine::Node*) {
                             SceneObject* o = st::Item(s, t, Vec3(0.f))->OwnerPtr();
                             // Stored as a Ref, so a test can tell whether the item still lives.
                             spawned.push_back(o);
                             return o;
                           }}};
    world.Load([=, this](engine::Scene& s) {
      SceneObject* o = s.CreateObject("InBelt");
      inventory = st::RawInventory(o, materials, 100);
      for (auto [t, n] : stock) inventory->GetItemEntryByType(t)->quantity = n;
      SceneObject* out = s.CreateObject("Out");
      out->node().SetPosition({0.f, 1.f, -3.f});
      for (size_t i = 0; i < 4; ++i) {
        SceneObject* b = s.CreateObject("Basket" + std::to_string(i));
        // Dark from the start, so Lit() reports what the belt did and not the state the outline
        // was created in.
        b->AddComponent<engine::Outline>()->SetEnabled(false);
        baskets[i] = b->AddComponent<Quillmoor::Baskets>();
        baskets[i]->myType = kBasketOrder[i];
      }
      catcher = s.CreateObject("Catcher")->AddComponent<Quillmoor::ItemWasted>();
      belt = o->AddComponent<InBelt>();
      belt->OutInitialPosition = out;
      // The run times in the tests build on these: 5 s leaves room for four waits of up to 1 s,
      // and 1.2 s for one.
      belt->minSpawnTime = 0.5f;
      belt->maxSpawnTime = 1.f;
      for (size_t i = 0; i < 4; ++i) belt->baskets[i] = baskets[i]->OwnerPtr();
      belt->itemWasted = catcher;
      belt->OnSortingComplete.AddListener([this] { ++completions; });
    });
  }
  bool Lit(size_t i) const { return baskets[i]->GetComponent<engine::Outline>()->Enabled(); }

  TestWorld world;
  st::Materials materials;
  InBelt* belt = nullptr;
  Quillmoor::Inventory* inventory = nullptr;
  std::array<Quillmoor::Baskets*, 4> baskets{};
  Quillmoor::ItemWasted* catcher = nullptr;
  std::vector<engine::Ref<SceneObject>> spawned;
  int completions = 0;
};

// Ten seconds is ten times the longest spawn wait, so a belt that began by itself would show here.
TEST_F(InBeltTest, NothingSpawnsUntilItsStartIsCalled) {
  Load({{T::Paper, 2}, {T::Metal, 1}});
  world.RunFor(10.f);
  EXPECT_TRUE(spawned.empty());
  EXPECT_EQ(inventory->GetTotalQuantity(), 3);
  EXPECT_FALSE(belt->isSorting);
}

TEST_F(InBeltTest, StartSpawnsEveryUnitMarkedAndEmptiesTheStock) {
  Load({{T::Paper, 2}, {T::Metal, 1}, {T::Wood, 1}});
  belt->StartSorting();
  // The total is set by the call itself, before any time has run: 2 + 1 + 1 = 4.
  EXPECT_EQ(belt->totalItemsToBeSorted, 4);
  world.RunFor(5.f);
  ASSERT_EQ(spawned.size(), 4u);
  EXPECT_EQ(inventory->GetTotalQuantity(), 0);
  std::map<T, int> types;
  for (auto& o : spawned) {
    ASSERT_TRUE(o);
    auto* item = o->GetComponent<SortingItem>();
    ASSERT_NE(item, nullptr);
    ++types[item->myType];
    // The material is held by two components of the item, and they have to agree.
    EXPECT_EQ(item->myType, o->GetComponent<Quillmoor::TrashableItem>()->type);
    auto* outline = o->GetComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->Enabled());
    EXPECT_NEAR(std::abs(o->node().Position().x), 0.f, belt->spawnXRange);
  }
  // Comparing whole maps also catches a material that was never in the stock.
  EXPECT_EQ(types, (std::map<T, int>{{T::Paper, 2}, {T::Metal, 1}, {T::Wood, 1}}));
  // Byte channels scaled to 0..1: 236 / 255 is about 0.925.
  const Vec3 metalColor = Vec3(0.f, 236.f, 255.f) / 255.f;
  for (auto& o : spawned) {
    if (o->GetComponent<SortingItem>()->myType == T::Metal) {
      EXPECT_LT(glm::distance(Vec3(o->GetComponent<engine::Outline>()->color), metalColor), 1e-5f);
    }
  }
}

TEST_F(InBeltTest, SpawnedItemsRideToTheBeltEnd) {
  Load({{T::Plastic, 1}});
  belt->StartSorting();
  world.RunFor(1.2f);
  ASSERT_EQ(spawned.size(), 1u);
  // The wait above covers the spawn, this one the ride, with half a second to spare.
  world.RunFor(SortingItem::kRideSeconds + 0.5f);
  EXPECT_NEAR(spawned[0]->node().Position().z, SortingItem::kBeltEndZ, 1e-3f);
}

// No time runs here, so the count moves by the invoked events alone: 3 at the start, 2 after a
// basket, 1 after the catcher, 0 after another basket, which fires completion once. While disabled
// the belt ignores the event and stays at 0. Enabled again it goes to -1, as the count has no
// floor; a listener added twice would give -2.
TEST_F(InBeltTest, EveryDropOrReturnCountsDownToCompletionWhileEnabled) {
  Load({{T::Paper, 3}});
  belt->StartSorting();
  baskets[0]->OnItemAdded.Invoke();
  catcher->OnItemAdded.Invoke();
  EXPECT_EQ(completions, 0);
  baskets[3]->OnItemAdded.Invoke();
  EXPECT_EQ(completions, 1);
  belt->SetEnabled(false);
  baskets[0]->OnItemAdded.Invoke();
  EXPECT_EQ(belt->totalItemsToBeSorted, 0);
  belt->SetEnabled(true);
  baskets[0]->OnItemAdded.Invoke();
  EXPECT_EQ(belt->totalItemsToBeSorted, -1) << "listening once again, not twice";
}

// The collision is made by hand, so the bag needn't touch the belt. Detaching, freezing and
// emptying it are checked before any time runs: they belong to the collision call, not to the
// ride.
TEST_F(InBeltTest, ABagTakenInEmptiesIntoTheBeltAndRidesToItsEnd) {
  Load({{T::Paper, 1}});
  SceneObject *start = nullptr, *mid = nullptr, *end = nullptr;
  for (auto [name, at, target] :
       {std::tuple{"Start", Vec3(0.f, 2.f, 0.f), &start}, std::tuple{"P1", Vec3(0.f, 2.f, 2.f), &mid},
        std::tuple{"P2", Vec3(0.f, 1.f, 4.f), &end}}) {
    *target = world.Scene().CreateObject(name);
    (*target)->node().SetPosition(at);
  }
  belt->InitialPosition = start;
  belt->p1 = mid;
  belt->p2 = end;
  belt->duration = 1.f;
  SceneObject* holder = world.Scene().CreateObject("Holder");
  SceneObject* bag = world.Scene().CreateObject("Bag", holder);
  bag->SetTag("Item");
  bag->node().SetPosition({7.f, 0.f, 0.f});
  bag->AddComponent<engine::BoxCollider>();
  auto* body = bag->AddComponent<engine::Rigidbody>();
  auto* contents = st::RawInventory(bag, materials, 10);
  contents->AddItem(T::Wood, 3);
  // The raw pointer would dangle once the ride destroys the bag; the Ref turns false instead.
  engine::Ref<SceneObject> ref = bag;
  engine::Collision hit;
  hit.object = bag;
  belt->OnCollisionEnter(hit);
  EXPECT_EQ(bag->node().Parent(), nullptr);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(bag->GetComponent<engine::BoxCollider>()->Enabled());
  EXPECT_EQ(st::Quantity(inventory, T::Wood), 3);
  EXPECT_EQ(contents->GetTotalQuantity(), 0);
  world.RunFor(0.45f);  // the first leg took 0.4 s; the second has just begun
  ASSERT_TRUE(ref);
  EXPECT_LT(glm::distance(ref->node().Position(), mid->node().Position()), 0.3f);
  EXPECT_GT(ref->node().Position().z, mid->node().Position().z);
  // 0.45 + 0.7 = 1.15 s, just past the belt's duration of 1 s.
  world.RunFor(0.7f);
  EXPECT_FALSE(ref) << "gone at the end of its ride";
}

class InBeltDragTest : public InBeltTest {
 protected:
  // The screen size is global and decides where world points land in pixels, so it is fixed here
  // and put back in TearDown().
  void SetUp() override {
    savedWidth = engine::Screen::Width();
    savedHeight = engine::Screen::Height();
    engine::Screen::SetSize(1280, 720);
    Load({});
    SceneObject* c = world.Scene().CreateObject("SortCam");
    c->node().SetPosition({0.f, 6.f, 0.f});
    // The small z offset keeps the view from being exactly vertical, where an upright axis gives
    // no defined roll.
    c->node().LookAt({0.f, 0.f, 0.01f});
    belt->cam = camera = c->AddComponent<engine::Camera>();
    belt->xMin = belt->zMin = -2.f;
    belt->xMax = belt->zMax = 2.f;
    SceneObject* o = world.Scene().CreateObject("Metal");
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    o->node().SetPosition({0.5f, 0.f, 0.5f});
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.3f));
    body = o->AddComponent<engine::Rigidbody>();
    // Nothing lies under the item, so with gravity it would drop away from the point the tests
    // press.
    body->SetUseGravity(false);
    o->AddComponent<SortingItem>()->SetType(T::Metal);
    o->AddComponent<engine::Outline>()->SetEnabled(false);
    item = o;
    world.Step();
  }
  void TearDown() override { engine::Screen::SetSize(savedWidth, savedHeight); }
  engine::Vec2 OnScreen(const Vec3& at) const {
    const Vec3 p = camera->WorldToScreenPoint(at);
    return {p.x, p.y};
  }

  engine::Camera* camera = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Ref<SceneObject> item;
  // Declared in the derived class, so it is created after the world and destroyed before it.
  engine::InputInjector input;
  int savedWidth = 0, savedHeight = 0;
};

TEST_F(InBeltDragTest, OnlyWhileSortingAGrabLiftsTheItemAndLightsItsBasket) {
  // The same press as below but with the flag unset. It is released afterwards so that the second
  // one counts as a new press.
  input.PointerDown(OnScreen(item->node().Position()));
  world.Step(2);
  EXPECT_FALSE(belt->isDragging) << "the belt drags only while its flag is set";
  input.PointerUp(OnScreen(item->node().Position()));
  world.Step(2);

  belt->isSorting = true;
  input.PointerDown(OnScreen(item->node().Position()));
  world.Step();
  ASSERT_TRUE(belt->isDragging);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_TRUE(Lit(3)) << "metal's basket";
  EXPECT_NEAR(item->node().Position().y, belt->liftHeight, 1e-3f);
  input.PointerMove(OnScreen({-1.5f, 0.f, -1.5f}));
  world.RunFor(1.f);
  // Height is left out of the comparison because the item is carried above the ground point the
  // pointer aims at.
  EXPECT_LT(
      glm::distance(Vec3(item->node().Position().x, 0.f, item->node().Position().z), Vec3(-1.5f, 0.f, -1.5f)),
      0.1f);
  input.PointerUp(OnScreen({-1.5f, 0.f, -1.5f}));
  world.Step();
  EXPECT_FALSE(belt->isDragging);
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_FALSE(Lit(3));
}

// No pointer release is sent, so the belt has to notice by itself that the item is gone and clear
// both flag and hint.
TEST_F(InBeltDragTest, AnItemDestroyedWhileDraggedCountsAsLetGo) {
  belt->isSorting = true;
  input.PointerDown(OnScreen(item->node().Position()));
  world.Step();
  ASSERT_TRUE(belt->isDragging);
  engine::Destroy(item.Get());  // dropped into a basket under the finger
  world.Step(2);
  EXPECT_FALSE(belt->isDragging);
  EXPECT_FALSE(Lit(3));
}

// PressedPaper has no basket here: its -1 matches no index, so all four must stay dark. Clearing
// before each case keeps the previous basket's light out of the result.
TEST_F(InBeltTest, EachMaterialLightsItsBasket) {
  Load({});
  struct Case {
    T type;
    int lit;
  };
  for (const Case& c : {Case{T::Paper, 0}, Case{T::Wood, 1}, Case{T::Plastic, 2}, Case{T::Metal, 3},
                        Case{T::PressedPaper, -1}}) {
    belt->DisableBasketHighlight();
    belt->HighlightBasket(c.type);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Lit(static_cast<size_t>(i)), i == c.lit) << ToString(c.type) << " " << i;
  }
  belt->DisableBasketHighlight();
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Lit(i));
}

}  // namespace

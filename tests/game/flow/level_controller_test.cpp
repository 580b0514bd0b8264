/*
 * Drives LevelController through a whole level: dealing trash over spawn areas, tracking bags in
 * the load area, counting picks and cleaning up. Tests call Build to make a scene with the
 * controller, its bars, the areas and optionally a picker, then StartLevel with a deal. Trash
 * templates log each piece they build into a shared vector, which the distribution tests sort into
 * areas by x position. The bar tests put inventories into the load area or invoke the picker's
 * event, then step the world so the controller can react.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "game/flow/area_detector.h"
#include "game/flow/level_controller.h"
#include "game/flow/spawn_area.h"
#include "game/items/inventory.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trashable_item.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::AreaDetector;
using Quillmoor::Deal;
using Quillmoor::Inventory;
using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;
using Quillmoor::LevelController;
using Quillmoor::PlayerTrashPickController;
using testing_support::TestWorld;

namespace {

using T = InventoryItemType;

// Spawn area k covers x in [100k, 100k + 4], z in [-2, 3], drops from y 1.5: the x position of
// a spawned piece tells its area.
constexpr float kAreaStride = 100.f;

struct Spawned {
  T type;
  SceneObject* object;
};

class LevelControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These singletons outlive a single test, so they are cleared both before and after each one.
    LevelController::instance.Reset();
    PlayerTrashPickController::instance.Reset();
    AudioManager::instance.Reset();
    for (T t : {T::Paper, T::Metal, T::Plastic, T::Wood}) {
      // The enum value is the index into items, here and in Build and Bag, so a material must keep
      // the same slot everywhere.
      InventoryItem& item = items[static_cast<size_t>(t)];
      item.InventoryItemType = t;
      item.itemName = Quillmoor::ToString(t);
      // Two variants per material, so the pick is a real choice.
      for (int v = 0; v < 2; ++v) item.prefabOfVariants.push_back(TrashTemplate(t, v));
    }
  }
  void TearDown() override {
    LevelController::instance.Reset();
    PlayerTrashPickController::instance.Reset();
    AudioManager::instance.Reset();
  }

  // A piece of trash that notes when it is made (the order of spawning is what is tested).
  engine::Template TrashTemplate(T type, int variant) {
    engine::Template t;
    t.name = std::string(Quillmoor::ToString(type)) + std::to_string(variant);
    // The lambda outlives this function, so type and name are captured by value. It holds the
    // fixture pointer to append to spawned on each instantiation.
    t.build = [this, type, name = t.name](engine::Scene& s, engine::Node* parent) {
      SceneObject* o = s.CreateObject(name, parent);
      o->AddComponent<Quillmoor::TrashableItem>()->type = type;
      spawned.push_back({type, o});
      return o;
    };
    return t;
  }

  // Must run before StartLevel, Bag or anything else that uses scene, level or loadArea. An
  // areaCount of 0 is valid and leaves areas empty.
  void Build(int areaCount, bool withPicker = false) {
    world.Load([this, areaCount, withPicker](engine::Scene& s) {
      scene = &s;
      audio = game_test::MakeAudio(s, {SoundName::CompleteCleaning});
      SceneObject* canvas = game_test::MakeCanvas(s);
      level = s.CreateObject("LevelController")->AddComponent<LevelController>();
      level->papers = &items[static_cast<size_t>(T::Paper)];
      level->metals = &items[static_cast<size_t>(T::Metal)];
      level->plastics = &items[static_cast<size_t>(T::Plastic)];
      level->woods = &items[static_cast<size_t>(T::Wood)];
      // Pairs the address of each image reference with an object name, so one loop can create and
      // assign all six bars.
      for (auto [ref, name] : {std::pair{&level->truckFillAmountImage, "Truck"},
                               std::pair{&level->paperFillAmountImage, "Paper"},
                               std::pair{&level->metalFillAmountImage, "Metal"},
                               std::pair{&level->plasticFillAmountImage, "Plastic"},
                               std::pair{&level->woodFillAmountImage, "Wood"},
                               std::pair{&level->overallFillAmountImage, "Overall"}}) {
        auto* img = game_test::MakeUi(s, name, canvas)->AddComponent<engine::Image>();
        // Half full is neither the empty nor the full state, so a test can tell a bar that was
        // reset to 0 from one that was left alone.
        img->fillAmount = 0.5f;
        *ref = img;
      }
      for (int k = 0; k < areaCount; ++k) areas.push_back(Area(s, k));
      SceneObject* load = s.CreateObject("LoadArea");
      // At z -50 the load area is well clear of the spawn rectangles, which span z -2 to 3.
      load->node().SetPosition({0.f, 0.f, -50.f});
      loadArea = load->AddComponent<AreaDetector>();
      loadArea->cubeSize = {3.f, 3.f, 3.f};
      // The detector looks at the Item layer, the one Bag assigns to its objects.
      loadArea->detectionLayer = engine::LayerMask::GetMask({"Item"});
      // The picker made after the controller: the hook-up must not depend on creation order.
      if (withPicker) picker = s.CreateObject("Player")->AddComponent<PlayerTrashPickController>();
    });
  }

  // Makes one spawn area bounded by child marker objects. Tests may clear a marker reference
  // afterwards to make the area incomplete.
  SpawnArea* Area(engine::Scene& s, int k) {
    SceneObject* a = s.CreateObject("SpawnArea" + std::to_string(k));
    auto* area = a->AddComponent<SpawnArea>();
    auto marker = [&](const char* name, const Vec3& at) {
      SceneObject* m = s.CreateObject(name, a);
      m->node().SetPosition(at);
      return m;
    };
    const float x0 = kAreaStride * static_cast<float>(k);
    // x2 before x1 and z1 above z2: the markers may come in either order.
    area->x1 = marker("x1", {x0 + 4.f, 0.f, 0.f});
    area->x2 = marker("x2", {x0, 0.f, 0.f});
    area->z1 = marker("z1", {x0, 0.f, 3.f});
    area->z2 = marker("z2", {x0, 0.f, -2.f});
    area->height = marker("height", {x0, 1.5f, 0.f});
    return area;
  }

  // Returns the materials that landed in area k, in spawning order. A margin of one unit on each
  // side absorbs rounding: for k = 1 it accepts x from 99 to 105, far from the neighbouring areas.
  std::vector<T> TypesInArea(int k) const {
    std::vector<T> out;
    for (const Spawned& s : spawned) {
      const float x = s.object->node().Position().x;
      if (x >= kAreaStride * k - 1.f && x <= kAreaStride * k + 5.f) out.push_back(s.type);
    }
    return out;
  }

  // A filled bag: an inventory with the given counts on two collision shapes.
  SceneObject* Bag(const Vec3& at, int papers, int metals, int plastics, int woods) {
    SceneObject* bag = scene->CreateObject("TrashBag");
    bag->SetLayer(engine::LayerMask::NameToLayer("Item"));
    bag->node().SetPosition(at);
    bag->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.4f, 0.5f});
    bag->AddComponent<engine::SphereCollider>()->SetCenter({0.f, 0.3f, 0.f});
    bag->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* inv = bag->AddComponent<Inventory>();
    inv->maxQuantity = 10;
    for (auto [t, n] : {std::pair{T::Paper, papers}, std::pair{T::Metal, metals},
                        std::pair{T::Plastic, plastics}, std::pair{T::Wood, woods}})
      inv->items.push_back({&items[static_cast<size_t>(t)], n});
    return bag;
  }

  // A moved body reaches the physics world at the next fixed step; two frames hold one.
  void Settle() { world.Step(2); }

  // Collects the truck fill and the four material fills so one loop can check them all for NaN.
  static std::vector<float> Fills(const LevelController& l) {
    return {l.truckFill, l.paperFill, l.metalFill, l.plasticFill, l.woodFill};
  }

  TestWorld world;
  engine::Scene* scene = nullptr;
  AudioManager* audio = nullptr;
  LevelController* level = nullptr;
  PlayerTrashPickController* picker = nullptr;
  AreaDetector* loadArea = nullptr;
  std::vector<SpawnArea*> areas;
  // Indexed by InventoryItemType value; SetUp fills the paper, metal, plastic and wood slots.
  std::array<InventoryItem, 8> items;
  std::vector<Spawned> spawned;
};

// Each part gets the quotient, and the remainder is handed out one by one from the front: 20 over
// 3 is 6 with 2 left, so 7, 7, 6. A negative total counts as 0, and zero parts give an empty list
// instead of a division by zero.
TEST(DivideIntoInts, TheFirstAreasTakeTheRemainder) {
  struct Case {
    int total, parts;
    std::vector<int> shares;
  };
  const Case cases[] = {
      {20, 3, {7, 7, 6}}, {2, 3, {1, 1, 0}}, {6, 3, {2, 2, 2}}, {0, 2, {0, 0}},
      {5, 1, {5}},        {5, 0, {}},        {-4, 2, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelController::DivideIntoInts(c.total, c.parts), c.shares) << c.total << " over " << c.parts;
}

// The shares are 7, 7 and 6. Each of the first two areas takes 2 paper, 2 metal, 2 plastic and 1
// wood, so the third starts with 1, 1, 1 and 3 left, which explains its tail of wood.
TEST_F(LevelControllerTest, TwentyUnitsOverThreeAreasInterleaveTheMaterials) {
  Build(3);
  level->StartLevel(loadArea, Deal::OfCounts(5, 5, 5, 5), areas);
  ASSERT_EQ(spawned.size(), 20u);
  EXPECT_EQ(TypesInArea(0),
            (std::vector<T>{T::Paper, T::Metal, T::Plastic, T::Wood, T::Paper, T::Metal, T::Plastic}));
  EXPECT_EQ(TypesInArea(1),
            (std::vector<T>{T::Paper, T::Metal, T::Plastic, T::Wood, T::Paper, T::Metal, T::Plastic}));
  // The cycle restarts at paper in every area; once the others run out only wood is left.
  EXPECT_EQ(TypesInArea(2), (std::vector<T>{T::Paper, T::Metal, T::Plastic, T::Wood, T::Wood, T::Wood}));
  // Spawning draws down RemainingSpawn, while deal keeps the full amounts because the fill ratios
  // are measured against it.
  EXPECT_EQ(level->RemainingSpawn.totalItems(), 0);
  EXPECT_EQ(level->deal.totalItems(), 20);
}

TEST_F(LevelControllerTest, PiecesLandInsideTheirRectangleAtTheDropHeightUnrotated) {
  Build(2);
  level->StartLevel(loadArea, Deal::OfCounts(3, 3, 3, 3), areas);
  ASSERT_EQ(spawned.size(), 12u);
  std::vector<std::string> variants;
  for (const Spawned& s : spawned) {
    const Vec3 p = s.object->node().Position();
    // Area 0 spans x 0 to 4 and area 1 spans 100 to 104, so 50 separates them cleanly.
    const float x0 = p.x > 50.f ? kAreaStride : 0.f;
    EXPECT_GE(p.x, x0);
    EXPECT_LE(p.x, x0 + 4.f);
    EXPECT_GE(p.z, -2.f);
    EXPECT_LE(p.z, 3.f);
    EXPECT_FLOAT_EQ(p.y, 1.5f);
    EXPECT_NEAR(glm::angle(s.object->node().Rotation()), 0.f, 1e-5f);
    variants.push_back(s.object->Name());
  }
  // Both variants of some material turn up among twelve draws.
  int second = 0;
  // Template names end in their variant number, so a final '1' marks the second variant. A count
  // strictly between 0 and 12 means both variants were drawn.
  for (const std::string& v : variants) second += v.back() == '1';
  EXPECT_GT(second, 0);
  EXPECT_LT(second, 12);
}

// Two units split into 1, 1, 0. The second area also starts its cycle at paper, but the single
// paper is already used, so it takes the metal.
TEST_F(LevelControllerTest, TwoUnitsOverThreeAreasLeaveTheThirdEmpty) {
  Build(3);
  level->StartLevel(loadArea, Deal::OfCounts(1, 1, 0, 0), areas);
  EXPECT_EQ(TypesInArea(0), (std::vector<T>{T::Paper}));
  EXPECT_EQ(TypesInArea(1), (std::vector<T>{T::Metal}));
  EXPECT_TRUE(TypesInArea(2).empty());
}

// Twelve units give 6 per area. With no paper to place, its turn must pass without using up part
// of the share, so the first area still gets six pieces: metal, plastic, wood, twice over.
TEST_F(LevelControllerTest, ADealWithoutPaperSkipsPapersTurnsAndSpawnsEverythingElse) {
  Build(2);
  level->StartLevel(loadArea, Deal::OfCounts(0, 3, 4, 5), areas);
  ASSERT_EQ(spawned.size(), 12u);
  int counts[8] = {};
  for (const Spawned& s : spawned) ++counts[static_cast<int>(s.type)];
  EXPECT_EQ(counts[static_cast<int>(T::Paper)], 0);
  EXPECT_EQ(counts[static_cast<int>(T::Metal)], 3);
  EXPECT_EQ(counts[static_cast<int>(T::Plastic)], 4);
  EXPECT_EQ(counts[static_cast<int>(T::Wood)], 5);
  EXPECT_EQ(TypesInArea(0), (std::vector<T>{T::Metal, T::Plastic, T::Wood, T::Metal, T::Plastic, T::Wood}));
}

TEST_F(LevelControllerTest, TrashLiesUnderItsMaterialsContainerUntilTheLevelIsCleaned) {
  Build(3);
  level->StartLevel(loadArea, Deal::OfCounts(2, 2, 2, 2), areas);
  SceneObject* trash = scene->Find("Trash");
  ASSERT_NE(trash, nullptr);
  EXPECT_EQ(level->trashParent.Get(), trash);
  std::vector<std::string> children;
  for (engine::Node* c : trash->node().Children()) children.push_back(c->Object()->Name());
  // The containers are created in the order paper, plastic, metal, wood, which differs from the
  // spawning cycle of paper, metal, plastic, wood.
  EXPECT_EQ(children, (std::vector<std::string>{"paper", "plastic", "metal", "wood"}));
  const std::pair<T, SceneObject*> containers[] = {{T::Paper, level->paperParent.Get()},
                                                   {T::Metal, level->metalParent.Get()},
                                                   {T::Plastic, level->plasticParent.Get()},
                                                   {T::Wood, level->woodParent.Get()}};
  // Each piece is checked against the container reference of its own material, so a swapped pair
  // of parents would fail even though the child names are right.
  for (const Spawned& s : spawned)
    for (auto [type, parent] : containers)
      if (s.type == type) {
        EXPECT_EQ(s.object->Parent(), parent) << s.object->Name();
      }
  // Read without stepping the world, so StartLevel has to set the bar itself instead of animating
  // it down.
  EXPECT_EQ(level->overallFillAmountImage->fillAmount, 0.f);  // emptied at once
  EXPECT_EQ(level->pickedItems, 0);

  level->CleanLevel();
  // The removal is looked for after one step, which gives destroyed objects a frame to leave the
  // scene.
  world.Step();
  EXPECT_EQ(scene->Find("Trash"), nullptr);
  // Searching for every possible piece name shows that the children went with their container, not
  // just the Trash object.
  for (const char* name : {"Paper0", "Paper1", "Metal0", "Metal1", "Plastic0", "Plastic1", "Wood0", "Wood1"})
    EXPECT_EQ(scene->Find(name), nullptr) << name;
  EXPECT_FALSE(level->trashParent);
  EXPECT_EQ(level->deal.totalItems(), 8);  // the last level's values stay
  level->CleanLevel();                     // nothing left to remove
}

// With nowhere to place anything, the full deal of 20 must not divide by zero areas or leave an
// empty Trash object. CleanLevel must then cope with having no container.
TEST_F(LevelControllerTest, ASiteWithoutSpawnAreasSpawnsNothingAndMakesNoContainers) {
  Build(0);
  level->StartLevel(loadArea, Deal::OfCounts(5, 5, 5, 5), areas);
  EXPECT_TRUE(spawned.empty());
  EXPECT_EQ(scene->Find("Trash"), nullptr);
  level->CleanLevel();
}

TEST_F(LevelControllerTest, AnAreaMissingAMarkerPassesItsShareToTheOthers) {
  Build(2);
  // Without the height marker the area has no drop height. All 8 units then go to area 0, not just
  // the 4 an even split would give it.
  areas[1]->height = nullptr;
  level->StartLevel(loadArea, Deal::OfCounts(2, 2, 2, 2), areas);
  EXPECT_EQ(spawned.size(), 8u);
  EXPECT_EQ(TypesInArea(0).size(), 8u);
  EXPECT_TRUE(world.Log().ContainsSubstring("skipping a spawn area"));
}

// Both paper units are still taken off RemainingSpawn although nothing is built for them, which
// lets the spawn loop reach 0. One message is logged per unit, hence the count of 2.
TEST_F(LevelControllerTest, AMaterialWithoutModelsIsReportedAndTheRestStillSpawns) {
  Build(2);
  level->papers = nullptr;
  level->StartLevel(loadArea, Deal::OfCounts(2, 1, 0, 1), areas);
  EXPECT_EQ(spawned.size(), 2u);  // metal and wood; the loop ends all the same
  EXPECT_EQ(level->RemainingSpawn.totalItems(), 0);
  EXPECT_EQ(world.Log().Count("LevelController: no model variants for Paper; one unit not spawned"), 2);
}

TEST_F(LevelControllerTest, ASecondStartRemovesTheTrashOfALevelNeverCleaned) {
  Build(1);
  level->StartLevel(loadArea, Deal::OfCounts(1, 1, 1, 1), areas);
  // Kept for its address alone: the second start removes this object, so the pointer is compared
  // later but not dereferenced.
  SceneObject* first = level->trashParent.Get();
  level->StartLevel(loadArea, Deal::OfCounts(1, 0, 0, 0), areas);
  world.Step();
  EXPECT_EQ(scene->Find("Trash"), level->trashParent.Get());
  EXPECT_NE(level->trashParent.Get(), first);
  // The new deal holds a single paper, so any piece left from the first level's four would raise
  // this count.
  EXPECT_EQ(level->trashParent->GetComponentsInChildren<Quillmoor::TrashableItem>().size(), 1u);
}

// Follows one deal of 10 units (4 paper, 3 metal, 3 wood) as two bags enter, one leaves and
// returns. The fill fields change as soon as the contents do, while the images move towards them
// over kFillSeconds. onTruckFill reports reaching full and OnItemAddedInTruck reports each change
// of contents, removals included.
TEST_F(LevelControllerTest, TheTruckBarFollowsTheBagsInTheLoadArea) {
  Build(1);
  level->StartLevel(loadArea, Deal::OfCounts(4, 3, 0, 3), areas);
  int filled = 0, changed = 0;
  level->onTruckFill.AddListener(nullptr, [&] { ++filled; });
  level->OnItemAddedInTruck.AddListener(nullptr, [&] { ++changed; });
  world.Step();
  EXPECT_EQ(changed, 0);  // nothing in the truck, nothing changed
  for (float f : Fills(*level)) EXPECT_FALSE(std::isnan(f));

  const Vec3 inTruck = loadArea->Owner().node().Position();
  // The first bag brings 4 + 1 = 5 of 10 units, so the truck reads 0.5, paper 4/4 and metal 1/3.
  SceneObject* first = Bag(inTruck + Vec3(0.5f, 0.f, 0.f), 4, 1, 0, 0);
  world.Step();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(filled, 0);
  EXPECT_EQ(level->totalPapers, 4);  // two shapes, one inventory
  EXPECT_FLOAT_EQ(level->truckFill, 0.5f);
  EXPECT_FLOAT_EQ(level->paperFill, 1.f);
  EXPECT_FLOAT_EQ(level->metalFill, 1.f / 3.f);
  // The deal has no plastic: that bar reads as done, never 0/0.
  EXPECT_EQ(level->plasticFill, 1.f);

  // The second bag adds 2 metal and 3 wood, completing 10 of 10. Full is compared exactly here, as
  // the fill must be precisely 1.
  SceneObject* second = Bag(inTruck - Vec3(0.5f, 0.f, 0.f), 0, 2, 0, 3);
  world.Step();
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(level->truckFill, 1.f);
  EXPECT_EQ(filled, 1);
  // The extra 0.05 s carries the clock past the end of the animation, so the images are read at
  // their final values.
  world.RunFor(LevelController::kFillSeconds + 0.05f);
  EXPECT_FLOAT_EQ(level->truckFillAmountImage->fillAmount, 1.f);
  EXPECT_FLOAT_EQ(level->woodFillAmountImage->fillAmount, 1.f);
  EXPECT_FLOAT_EQ(level->plasticFillAmountImage->fillAmount, 1.f);

  // Out of the truck: the bar drops, the change is reported, nothing is "full".
  second->node().SetPosition(inTruck + Vec3(10.f, 0.f, 0.f));
  Settle();
  EXPECT_EQ(changed, 3);
  EXPECT_LT(level->truckFill, 1.f);
  EXPECT_FLOAT_EQ(level->truckFill, 0.5f);
  EXPECT_EQ(filled, 1);
  world.RunFor(LevelController::kFillSeconds + 0.05f);
  EXPECT_FLOAT_EQ(level->truckFillAmountImage->fillAmount, 0.5f);
  EXPECT_EQ(changed, 3);  // no change, no report

  // Back in: full again, and said so again.
  second->node().SetPosition(inTruck - Vec3(0.5f, 0.f, 0.f));
  Settle();
  // The full event is tied to reaching full, not to the level, so it fires a second time after the
  // drop.
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(changed, 4);
  (void)first;
}

// Five papers and one metal against a deal of 2 papers would give ratios above 1, so the fills
// have to be capped. Metal, absent from the deal, reads as done.
TEST_F(LevelControllerTest, MoreInTheTruckThanTheDealStillReadsExactlyFull) {
  Build(1);
  level->StartLevel(loadArea, Deal::OfCounts(2, 0, 0, 0), areas);
  Bag(loadArea->Owner().node().Position(), 5, 1, 0, 0);
  world.Step();
  EXPECT_EQ(level->truckFill, 1.f);
  EXPECT_EQ(level->paperFill, 1.f);
  EXPECT_EQ(level->metalFill, 1.f);
}

TEST_F(LevelControllerTest, AfterCleaningTheEmptiedLoadAreaTakesTheBarsBackToZero) {
  Build(1);
  level->StartLevel(loadArea, Deal::OfCounts(2, 0, 0, 0), areas);
  SceneObject* bag = Bag(loadArea->Owner().node().Position(), 2, 0, 0, 0);
  world.Step();
  EXPECT_EQ(level->truckFill, 1.f);
  // Cleaning removes the spawned trash but not the bag, and the controller goes on watching the
  // load area. That is why the fill falls only once the bag is moved away.
  level->CleanLevel();
  bag->node().SetPosition({0.f, 0.f, 200.f});  // the bags went home
  Settle();
  EXPECT_EQ(level->truckFill, 0.f);
  EXPECT_EQ(level->totalPapers, 0);
}

// Invoking the picker's onAddItem stands for one picked unit. Of the 3 dealt units, two picks put
// the bar at 2/3 without event or sound; the third triggers both, once.
TEST_F(LevelControllerTest, PickingTheLastUnitFillsTheOverallBarOnce) {
  Build(1, /*withPicker=*/true);
  // The controller finds the picker on a timer after the scene starts, so picks invoked before
  // these steps might not be heard.
  world.Step(2);  // the hook-up timer
  ASSERT_NE(picker, nullptr);
  level->StartLevel(loadArea, Deal::OfCounts(1, 1, 1, 0), areas);
  int done = 0;
  level->onAllItemsPicked.AddListener(nullptr, [&] { ++done; });
  engine::AudioSource* sound = game_test::SourceOf(audio, SoundName::CompleteCleaning);
  ASSERT_NE(sound, nullptr);

  picker->onAddItem.Invoke();
  picker->onAddItem.Invoke();
  world.RunFor(LevelController::kFillSeconds + 0.05f);
  EXPECT_EQ(level->pickedItems, 2);
  EXPECT_NEAR(level->overallFillAmountImage->fillAmount, 2.f / 3.f, 1e-5f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(sound->IsPlaying());

  picker->onAddItem.Invoke();
  world.Step();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(sound->IsPlaying());
  // One active voice shows that the completion sound was started a single time.
  EXPECT_EQ(engine::AudioSystem::Of(world.Engine()).Voices().ActiveVoiceCount(), 1u);
  world.RunFor(LevelController::kFillSeconds);
  EXPECT_FLOAT_EQ(level->overallFillAmountImage->fillAmount, 1.f);
}

// No StartLevel call means an empty deal, so a ratio of 1 picked unit to 0 dealt has no meaning.
// The pick is still counted, but the bar keeps the 0.5 from Build and no completion is reported.
TEST_F(LevelControllerTest, APickOutsideALevelChangesNoBar) {
  Build(1, /*withPicker=*/true);
  world.Step(2);
  int done = 0;
  level->onAllItemsPicked.AddListener(nullptr, [&] { ++done; });
  picker->onAddItem.Invoke();
  world.RunFor(0.3f);
  EXPECT_EQ(level->pickedItems, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(level->overallFillAmountImage->fillAmount, 0.5f);  // untouched, not NaN
}

}  // namespace

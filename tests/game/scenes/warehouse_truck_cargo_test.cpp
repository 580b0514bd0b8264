// The bags brought home are put at the warehouse truck's container point, inside its cargo
// hull: they must come to rest there, on the cargo floor, where its load area counts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "game/flow/area_detector.h"
#include "game/flow/bed_interaction.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

namespace {

// The gameplay scene loaded, with its game manager and the trash-bag template at hand.
class WarehouseTruckCargo : public ::testing::Test {
 protected:
  void SetUp() override {
    game_testing::ResetGameGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    world.Engine().Scenes().Load(game::kGameplayScene);
    world.Step(1);
    gm = Quillmoor::GameManager::instance.Get();
    picker = Quillmoor::PlayerTrashPickController::instance.Get();
  }
  void TearDown() override { game_testing::ResetGameGlobals(); }

  // A free physical bag (as one made at a site) at `at`.
  engine::SceneObject* FreeBag(const engine::Vec3& at) {
    engine::SceneObject* o = engine::Instantiate(picker->TrashBagPrefab, at, engine::QuatIdentity());
    if (!o) return nullptr;
    auto* bag = o->GetComponent<Quillmoor::TrashBag>();
    bag->SetBagInvisible();
    bag->CreateBag();
    return o;
  }

  testing_support::TestWorld world;
  Quillmoor::GameManager* gm = nullptr;
  Quillmoor::PlayerTrashPickController* picker = nullptr;
};

TEST_F(WarehouseTruckCargo, ABagPutAtTheContainerPointRestsInsideTheLoadArea) {
  ASSERT_TRUE(gm && picker && picker->TrashBagPrefab);
  const engine::Vec3 at = gm->wareHouseTruckContainer->node().Position();
  engine::SceneObject* o = FreeBag(at);
  ASSERT_NE(o, nullptr);
  Quillmoor::TrashBag* bag = o->GetComponent<Quillmoor::TrashBag>();
  world.RunFor(3.f);
  std::vector<Quillmoor::TrashBag*> found =
      gm->warehouseTruckContainer->areaDetector->DetectObjectOfType<Quillmoor::TrashBag>();
  EXPECT_NE(std::find(found.begin(), found.end(), bag), found.end())
      << "the bag lies at (" << o->node().Position().x << ", " << o->node().Position().y << ", "
      << o->node().Position().z << ")";
  EXPECT_GT(o->node().Position().y, 0.9f) << "on the cargo floor, not under the truck";
}

// A truckful brought home (ten bags) is laid in the bed from the tail: every bag comes to rest
// in the load area and within a person's reach of the tail, where the doors open. All put at
// the container point, they burst apart, and some ended at the headboard or over the side.
TEST_F(WarehouseTruckCargo, ATruckfulOfBagsRestsInTheLoadAreaWithinReachOfTheTail) {
  ASSERT_TRUE(gm && picker && picker->TrashBagPrefab && gm->warehouseTruck && gm->warehouseTruck->travelWithTruck);
  const Quillmoor::AreaDetector* area = gm->warehouseTruckContainer->areaDetector.Get();
  const engine::Vec3 at = gm->wareHouseTruckContainer->node().Position();
  std::vector<engine::SceneObject*> bags;
  for (int i = 0; i < 10; ++i) {
    engine::SceneObject* o = FreeBag(at);
    ASSERT_NE(o, nullptr);
    o->node().SetPosition(gm->SlotInWarehouseTruck(i, *o, at));
    bags.push_back(o);
  }
  world.RunFor(3.f);
  // The tail: the end of the load area farther from the cab.
  const engine::Vec3 c = area->BoxCenter();
  const engine::Vec3 along = area->BoxRotation() * engine::Vec3(0.f, 0.f, area->BoxHalfExtents().z);
  const engine::Vec3 cab = gm->warehouseTruck->travelWithTruck->node().Position();
  const engine::Vec3 tail = glm::distance(c + along, cab) > glm::distance(c - along, cab) ? c + along : c - along;
  std::vector<Quillmoor::TrashBag*> found = area->DetectObjectOfType<Quillmoor::TrashBag>();
  for (engine::SceneObject* o : bags) {
    const engine::Vec3 p = o->node().Position();
    EXPECT_NE(std::find(found.begin(), found.end(), o->GetComponent<Quillmoor::TrashBag>()), found.end())
        << "a bag lies at (" << p.x << ", " << p.y << ", " << p.z << ")";
    EXPECT_LT(std::hypot(p.x - tail.x, p.z - tail.z), 2.5f) << "out of reach from the tail";
  }
}

}  // namespace

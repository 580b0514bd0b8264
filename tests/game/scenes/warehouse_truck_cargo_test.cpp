// The bags brought home are put at the warehouse truck's container point, inside its cargo
// hull: they must come to rest there, on the cargo floor, where its load area counts them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "game/flow/bed_interaction.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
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

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

TEST(WarehouseTruckCargo, ABagPutAtTheContainerPointRestsInsideTheLoadArea) {
  ResetGlobals();
  testing_support::TestWorld world;
  game::RegisterScenes(world.Engine().Scenes());
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step(1);
  Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
  Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
  ASSERT_TRUE(gm && picker && picker->TrashBagPrefab);
  const engine::Vec3 at = gm->wareHouseTruckContainer->node().Position();
  engine::SceneObject* o = engine::Instantiate(picker->TrashBagPrefab, at, engine::QuatIdentity());
  ASSERT_NE(o, nullptr);
  Quillmoor::TrashBag* bag = o->GetComponent<Quillmoor::TrashBag>();
  bag->SetBagInvisible();
  bag->CreateBag();  // a free physical bag, as one made at a site
  world.RunFor(3.f);
  std::vector<Quillmoor::TrashBag*> found =
      gm->warehouseTruckContainer->areaDetector->DetectObjectOfType<Quillmoor::TrashBag>();
  EXPECT_NE(std::find(found.begin(), found.end(), bag), found.end())
      << "the bag lies at (" << o->node().Position().x << ", " << o->node().Position().y << ", "
      << o->node().Position().z << ")";
  EXPECT_GT(o->node().Position().y, 0.9f) << "on the cargo floor, not under the truck";
  ResetGlobals();
}

}  // namespace

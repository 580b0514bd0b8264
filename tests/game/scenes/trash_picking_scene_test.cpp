// The trash picker in the real Gameplay scene: on the player, its holder under the camera,
// the arc controller, and the bag gauge in the HUD.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/player/jump_controller.h"
#include "game/player/player_controls_settings.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trashable_item.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "game/scenes/trash_templates.h"
#include "support/test_world.h"
#include "game/support/game_globals.h"

namespace {

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

// SetUp only registers the scenes and does not load one, so that a test can write settings first
// and have the scene start with them.
class TrashPickingSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    game::RegisterScenes(world.Engine().Scenes());
  }
  void TearDown() override { ResetGlobals(); }
  testing_support::TestWorld world;
};

TEST_F(TrashPickingSceneTest, ThePlayerPicksTrashIntoABagShownOnTheHudGauge) {
  // Stored before the load, so that the scene already finds the tutorial completed when it starts.
  world.Engine().GetSettings().SetInt("IsTutorialCompleted", 1);
  world.Engine().Scenes().Load(game::kGameplayScene);
  world.Step(2);
  engine::SceneObject* player = world.Scene().Find("Player");
  ASSERT_NE(player, nullptr);
  auto* picker = player->GetComponent<Quillmoor::PlayerTrashPickController>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(Quillmoor::PlayerTrashPickController::instance.Get(), picker);
  ASSERT_TRUE(picker->staticHolder);
  EXPECT_EQ(picker->staticHolder->Parent(), world.Scene().Find("Player/PlayerCamera"));
  EXPECT_EQ(picker->TrashBagPrefab.name, "TrashBag");
  EXPECT_NE(JumpController::instance.Get(), nullptr);
  EXPECT_FALSE(engine::UiQuery::IsVisible("HUD/TrashBagGauge"));
  // The gauge's text is kept up to date even while it is hidden, so it can be read here.
  EXPECT_EQ(engine::UiQuery::TextOf("HUD/TrashBagGauge"), "Trash bag Fill 0/10");

  // Two units in front of the player and slightly raised, so the can does not start inside the
  // player or at floor level.
  const engine::Vec3 front =
      player->node().Position() + player->node().Forward() * 2.f + engine::Vec3(0.f, 0.3f, 0.f);
  engine::SceneObject* can =
      engine::Instantiate(game::TrashTemplate("MetalCan"), front, engine::QuatIdentity());
  // The can gets 20 frames to start up and come to rest before it is picked.
  world.Step(20);
  // Interact is called on the can itself, so aiming is not part of this test. One can moves the
  // gauge from 0/10 to 1/10 and makes it appear.
  can->GetComponent<Quillmoor::TrashableItem>()->Interact(player);
  EXPECT_TRUE(engine::UiQuery::IsVisible("HUD/TrashBagGauge"));
  EXPECT_EQ(engine::UiQuery::TextOf("HUD/TrashBagGauge"), "Trash bag Fill 1/10");
  ASSERT_TRUE(picker->trashBag);
  EXPECT_EQ(picker->trashBag->Owner().Parent(), picker->staticHolder.Get());
  // Closing the bag empties the player's hands, and the gauge has to be gone within 0.3 s.
  picker->CreateBag();
  world.RunFor(0.3f);
  EXPECT_FALSE(engine::UiQuery::IsVisible("HUD/TrashBagGauge"));
}

}  // namespace

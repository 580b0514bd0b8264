/*
 * Walks the game from splash to menu, into a new game, back home and in again through Continue,
 * using the real registered scenes and clicks on named UI nodes. Each stage depends on the one
 * before, so the order of the steps matters. Time has to advance after a click before the new
 * scene is checked.
 */
#include <gtest/gtest.h>

#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/ui_query.h"
#include "game/data/data_files.h"
#include "game/data/new_game.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/splash_scene.h"
#include "support/test_world.h"

using engine::UiQuery;
using testing_support::TestWorld;

namespace {

class StartUpFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These instances are static and outlive a single test, so one left set could be mistaken for
    // an object of this world.
    AudioManager::instance.Reset();
    Tessary::CurrencyManager::instance.Reset();
    UIManager::instance.Reset();
    game::RegisterScenes(world.Engine().Scenes());
  }
  // The same resets run again while world is still alive, before its members are destroyed.
  void TearDown() override { SetUp(); }
  const std::string& Active() { return world.Engine().Scenes().ActiveName(); }
  TestWorld world;
};

TEST_F(StartUpFlowTest, SplashMenuNewGameGameplayAndHomeAgain) {
  ASSERT_EQ(game::DefaultScene(), "Splash");
  world.Engine().Scenes().Load(game::DefaultScene());
  // The extra 0.1 s carries the run past the end of the splash.
  world.RunFor(game::kSplashSeconds + 0.1f);
  ASSERT_EQ(Active(), "Main Menu");
  EXPECT_FALSE(UiQuery::IsVisible("Canvas/Menu/Continue"));

  ASSERT_TRUE(UiQuery::Click("Canvas/Menu/NewGame"));
  world.RunFor(0.2f);
  ASSERT_EQ(Active(), "Gameplay");
  world.Step(1);
  const game::NewGameValues& start = game::ShippedNewGameValues();
  // Expected texts come from the shipped values, so retuning the starting cash or energy does not
  // break the test.
  EXPECT_EQ(UiQuery::TextOf("HUD/Cash/Counter"), "$" + engine::FormatFloat(start.startingCash));
  EXPECT_EQ(UiQuery::TextOf("HUD/Energy/Counter"), engine::FormatFloat(start.startingEnergy));
  EXPECT_NE(UIManager::instance.Get(), nullptr);
  // The menu's audio manager came along; the gameplay scene's copy removed itself.
  EXPECT_EQ(world.Engine().Scenes().FindObjectsOfType<AudioManager>().size(), 1u);

  ASSERT_TRUE(UiQuery::Click("HUD/Pause"));
  ASSERT_TRUE(UiQuery::Click("HUD/PauseMenu/Panel/Home"));
  world.Step(1);
  ASSERT_EQ(Active(), "Main Menu");
  // Continue was hidden before the new game was started and must be offered now.
  EXPECT_TRUE(UiQuery::IsVisible("Canvas/Menu/Continue"));
  ASSERT_TRUE(UiQuery::Click("Canvas/Menu/Continue"));
  world.Step(1);
  EXPECT_EQ(Active(), "Gameplay");
}

}  // namespace

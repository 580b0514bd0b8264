/*
 * Builds the gameplay scene in a test world and checks two things: that its UIManager is published
 * through the static instance in time for objects created after it, and that a new game's cash and
 * energy reach both the HUD counters and the settings store. The fixture empties three static
 * instances around each test, because they outlive any single scene.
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
#include "game/scenes/gameplay_scene.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

class GameplaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioManager::instance.Reset();
    Tessary::CurrencyManager::instance.Reset();
    UIManager::instance.Reset();
  }
  // Members are destroyed after TearDown returns, so the instances are emptied while world still
  // exists.
  void TearDown() override { SetUp(); }
  TestWorld world;
};

TEST_F(GameplaySceneTest, TheRegistryIsSetOnCreationAndGoesWithItsScene) {
  UIManager* seenInAwake = nullptr;
  world.Load([&](engine::Scene& s) {
    game::BuildGameplay(s);
    // A component created after the registry reads it in its own Awake.
    struct Reader : engine::Behaviour {
      UIManager** out = nullptr;
      // Copying the pointer inside Awake records what the instance held at that moment, not after
      // the load finished.
      void Awake() override { *out = UIManager::instance.Get(); }
    };
    s.CreateObject("Reader")->AddComponent<Reader>()->out = &seenInAwake;
  });
  ASSERT_NE(UIManager::instance.Get(), nullptr);
  EXPECT_EQ(seenInAwake, UIManager::instance.Get());
  EXPECT_EQ(world.Engine().Scenes().FindObjectOfType<UIManager>(), UIManager::instance.Get());

  world.Load([](engine::Scene&) {});
  world.Step(1);
  EXPECT_EQ(UIManager::instance.Get(), nullptr);
}

TEST_F(GameplaySceneTest, ANewGameShowsTheStartingWalletOnTheHud) {
  world.Load(game::BuildGameplay);
  world.Step(1);
  const game::NewGameValues& start = game::ShippedNewGameValues();
  EXPECT_EQ(engine::UiQuery::TextOf("HUD/Cash/Counter"), "$" + engine::FormatFloat(start.startingCash));
  EXPECT_EQ(engine::UiQuery::TextOf("HUD/Energy/Counter"), engine::FormatFloat(start.startingEnergy));
  // A key that was never stored reads back as -1, which cannot pass for the starting amount.
  EXPECT_FLOAT_EQ(engine::Settings::Current().GetFloat("Cash", -1.f), game::ShippedNewGameValues().startingCash);
  EXPECT_FLOAT_EQ(engine::Settings::Current().GetFloat("Energy", -1.f), game::ShippedNewGameValues().startingEnergy);
}

}  // namespace

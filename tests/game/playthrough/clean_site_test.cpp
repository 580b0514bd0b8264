// The scripted player cleans a client site on the real "Gameplay" scene: boards with the
// first deal, picks all 20 items into two bags, loads them into the client truck and rides
// home, through input only. The refusals it meets on the way must come in the cab's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/services/analytics.h"
#include "engine/settings/settings.h"
#include "game/autoplay/autopilot.h"
#include "game/autoplay/pointer_routing.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/warning_watch.h"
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

using game::autoplay::Autopilot;
using Quillmoor::GameManager;
using Quillmoor::LevelController;
using Quillmoor::TrashBag;

namespace {

void ResetGlobals() {
  game_testing::ResetGameGlobals();
}

class CleanSitePlaythrough : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    game::autoplay::RouteUiPointerFromInput(world.Engine());
    game::RegisterScenes(world.Engine().Scenes());
    game::autoplay::RegisterBuiltInScenarios();
  }
  void TearDown() override { ResetGlobals(); }

  testing_support::TestWorld world;
};

TEST_F(CleanSitePlaythrough, TheSiteIsCleanedLoadedAndTheBagsRideHome) {
  const game::autoplay::Scenario* scenario = game::autoplay::FindScenario("clean-site");
  ASSERT_NE(scenario, nullptr);
  auto analytics = std::make_shared<engine::MemoryAnalyticsRecorder>();
  engine::Analytics::Of(world.Engine()).AddSink(analytics);
  world.Engine().Scenes().Load(scenario->scene);
  Autopilot& pilot = Autopilot::Get(world.Engine());
  pilot.Run(*scenario);

  // The truck bar empties again once the level is cleaned up at home: watch it on the way.
  float fullest = 0.f;
  int truckFilled = 0;
  LevelController::instance->onTruckFill.AddListener([&] { ++truckFilled; });
  for (int frame = 0; frame < 150 * 60 && !pilot.Finished(); ++frame) {
    world.Step(1);
    if (LevelController* level = LevelController::instance.Get())
      fullest = std::max(fullest, level->truckFill);
  }
  ASSERT_TRUE(pilot.Passed()) << "at '" << pilot.CurrentStep() << "': " << pilot.FailureReason();

  EXPECT_EQ(fullest, 1.f);
  EXPECT_GE(truckFilled, 1);
  game::autoplay::WarningWatch* watch = game::autoplay::WarningWatch::Find(world.Engine());
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->Texts(), (std::vector<std::string>{"Please buy a deal first", "Make Trash Bag.",
                                                      "Pickup All Trash First", "Close doors First"}));

  // Home: the visit is over and both bags, 20 items between them, lie in the warehouse truck.
  GameManager* gm = GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->currentSite.Get(), nullptr);
  EXPECT_FALSE(gm->HaveDeal());
  EXPECT_EQ(engine::Settings::Current().GetInt("HasSavedDeal"), 0);
  EXPECT_EQ(engine::Settings::Current().GetInt("PurchasedDeal"), 1);
  std::vector<TrashBag*> inTruck = gm->warehouseTruckContainer->areaDetector->DetectObjectOfType<TrashBag>();
  std::sort(inTruck.begin(), inTruck.end());
  inTruck.erase(std::unique(inTruck.begin(), inTruck.end()), inTruck.end());
  ASSERT_EQ(inTruck.size(), 2u);
  int items = 0;
  for (TrashBag* b : inTruck) items += b->inventory->GetTotalQuantity();
  EXPECT_EQ(items, 20);
  EXPECT_EQ(world.Engine().Scenes().FindObjectsOfType<TrashBag>().size(), 2u);

  // The visit is one level: its start on arrival, its end back home.
  std::vector<std::string> levels;
  for (const engine::AnalyticsRecord& r : analytics->Records())
    if (r.name == "lvlStart" || r.name == "lvlEnd") levels.push_back(r.name + " " + r.parameters.at(0).second);
  EXPECT_EQ(levels, (std::vector<std::string>{"lvlStart 1", "lvlEnd 1"}));
}

}  // namespace

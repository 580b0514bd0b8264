#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"
#include "engine/ui/ui_query.h"
#include "game/scenes/services_setup.h"
#include "game/services/no_internet.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using engine::NetworkReachability;
using engine::UiQuery;
using testing_support::TestWorld;

namespace {

class NoInternetTest : public ::testing::Test {
 protected:
  NoInternetTest() {
    game_testing::ResetGameGlobals();
    world.Load([this](engine::Scene& s) { watch = game::AddNoInternetScreen(s); });
    world.Step(1);
  }
  ~NoInternetTest() override { game_testing::ResetGameGlobals(); }

  void SetOnline(bool online) {
    engine::App::Of(world.Engine())
        .ForceReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                  : NetworkReachability::NotReachable);
  }
  bool PanelShown() { return watch->Internet_Panel->ActiveInHierarchy(); }
  float BoxScale() { return watch->panel->node().LocalScale().x; }
  int OutageLines() {
    int n = 0;
    for (const auto& e : world.Log().Entries()) n += e.message == "Error. Check internet connection!";
    return n;
  }

  TestWorld world;
  NoInternet* watch = nullptr;
};

TEST_F(NoInternetTest, AnOutageFreezesTheGameWithinOneFrameAndItsEndResumesItWithoutRetry) {
  ASSERT_TRUE(watch);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  SetOnline(false);
  world.Step(1);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  world.Step(120);
  EXPECT_EQ(OutageLines(), 1);  // once for the outage, not once a frame
  SetOnline(true);
  world.Step(1);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  SetOnline(false);
  world.Step(1);
  EXPECT_EQ(OutageLines(), 2);  // a second outage is a second line
}

TEST_F(NoInternetTest, TimeStaysStoppedWhileOfflineWhateverSetsItMeanwhile) {
  SetOnline(false);
  world.Step(1);
  engine::Time::SetTimeScale(1.f);  // a resume button pressed behind the screen
  world.Step(1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
}

TEST_F(NoInternetTest, RetryWhileOfflineShrinksTheBoxAndLetsItGrowBackInFull) {
  SetOnline(false);
  world.Step(1);
  ASSERT_TRUE(UiQuery::Click("NoInternet/Internet_Panel/Panel/Retry"));
  EXPECT_TRUE(watch->isRetryPressed);
  EXPECT_EQ(BoxScale(), 0.f);
  world.Step(1);
  const float early = BoxScale();
  EXPECT_GT(early, 0.f);
  EXPECT_LT(early, 0.5f);
  world.Step(600);  // ten seconds of frames; game time stands still, the box does not
  EXPECT_EQ(BoxScale(), 1.f);
  EXPECT_FALSE(watch->isRetryPressed);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
}

TEST_F(NoInternetTest, RetryOnceOnlineResumesAtOnce) {
  SetOnline(false);
  world.Step(1);
  SetOnline(true);
  watch->Retry_Function();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(NoInternetTest, AGamePausedBeforeTheOutageStaysPausedAfterIt) {
  engine::Time::SetTimeScale(0.f);  // the pause menu
  SetOnline(false);
  world.Step(1);
  SetOnline(true);
  world.Step(1);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
}

TEST_F(NoInternetTest, TheFirstScreenOfTheRunStays) {
  NoInternet* first = watch;
  world.Load([](engine::Scene& s) { game::AddNoInternetScreen(s); });
  world.Step(1);
  EXPECT_EQ(NoInternet::instance.Get(), first);
  EXPECT_EQ(world.Scene().Find("NoInternet"), nullptr);
  SetOnline(false);
  world.Step(1);
  EXPECT_TRUE(first->Internet_Panel->ActiveInHierarchy());
}

}  // namespace

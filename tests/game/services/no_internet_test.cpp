/*
 * Checks that losing the connection shows a panel and stops game time, and that its return hides
 * the panel and lets time run unless something else holds it. The fixture loads the screen into a
 * test world; tests force the reachability and then usually step a frame, so that the component
 * notices. A derived fixture adds a full-screen ad and overlaps it with an outage in both orders.
 * The last test loads the screen twice and expects the first one to stay in charge.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/services/ad_service.h"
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

  // Changes just the reachability the engine reports. The panel and the time scale follow when the
  // screen next looks, so callers step the world before checking them, or call Retry_Function.
  void SetOnline(bool online) {
    engine::App::Of(world.Engine())
        .ForceReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                  : NetworkReachability::NotReachable);
  }
  bool PanelShown() { return watch->Internet_Panel->ActiveInHierarchy(); }
  float BoxScale() { return watch->panel->node().LocalScale().x; }
  int OutageLines() {
    int n = 0;
    // Each comparison adds 0 or 1, and the whole message must match.
    for (const auto& e : world.Log().Entries()) n += e.message == "Error. Check internet connection!";
    return n;
  }

  TestWorld world;
  // Set inside the load callback. One test goes on using it after a second scene load, which
  // relies on the screen outliving its scene.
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
  // The screen has to put zero back while the outage lasts; doing so just once, when the outage
  // begins, would leave the scale at 1 here.
  engine::Time::SetTimeScale(1.f);  // a resume button pressed behind the screen
  world.Step(1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
}

TEST_F(NoInternetTest, RetryWhileOfflineShrinksTheBoxAndLetsItGrowBackInFull) {
  SetOnline(false);
  world.Step(1);
  // Clicking through the UI path also proves the button is wired up. The next two checks run
  // before any frame, so the press itself must set the flag and shrink the box.
  ASSERT_TRUE(UiQuery::Click("NoInternet/Internet_Panel/Panel/Retry"));
  EXPECT_TRUE(watch->isRetryPressed);
  EXPECT_EQ(BoxScale(), 0.f);
  world.Step(1);
  // One frame later the box must have begun to grow but be under half size, which rules out a jump
  // straight to full.
  const float early = BoxScale();
  EXPECT_GT(early, 0.f);
  EXPECT_LT(early, 0.5f);
  world.Step(600);  // ten seconds of frames; game time stands still, the box does not
  // An exact comparison: the growth has to end on 1, not merely near it.
  EXPECT_EQ(BoxScale(), 1.f);
  EXPECT_FALSE(watch->isRetryPressed);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
}

TEST_F(NoInternetTest, RetryOnceOnlineResumesAtOnce) {
  SetOnline(false);
  world.Step(1);
  SetOnline(true);
  // No frame is stepped after the connection returns, so the method must look at the reachability
  // itself and resume within the call.
  watch->Retry_Function();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(NoInternetTest, AGamePausedBeforeTheOutageStaysPausedAfterIt) {
  // With time already at zero before the outage, the end of the outage must not simply set the
  // scale to 1.
  engine::Time::SetTimeScale(0.f);  // the pause menu
  SetOnline(false);
  world.Step(1);
  SetOnline(true);
  world.Step(1);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
}

// A full-screen ad and an outage each stop game time; whichever ends first, time runs again
// only once both have.
class NoInternetWithAdTest : public NoInternetTest, public ::testing::WithParamInterface<bool> {
 protected:
  NoInternetWithAdTest() {
    auto p = std::make_unique<engine::ads::HeadlessAdPresenter>();
    // The raw pointer is taken before the move, since p is empty afterwards. It stays usable as
    // long as the ad service keeps the presenter.
    presenter = p.get();
    presenter->SetViewer(engine::ads::HeadlessAdPresenter::Viewer::CloseEarly, 1e9f);  // closed by the test
    ads.SetPresenter(std::move(p));
    ads.SetSdkKey("test-sdk-key-0001");
    ads.InitializeSdk();
    world.Step(1);
    ads.LoadInterstitial("inter");
    world.RunFor(2.f);
  }
  // A failed ASSERT leaves just this helper; the test body carries on with the failure recorded.
  void ShowAd() {
    ASSERT_TRUE(ads.IsInterstitialReady("inter"));
    ads.ShowInterstitial("inter");
    world.Step(1);
    ASSERT_TRUE(ads.IsShowingFullscreenAd());
  }
  void CloseAd() {
    presenter->SetViewer(engine::ads::HeadlessAdPresenter::Viewer::CloseEarly, 0.f);
    world.RunFor(4.f);  // past the close button's delay
    ASSERT_FALSE(ads.IsShowingFullscreenAd());
  }
  // Game time that passes while the world runs for the given real seconds: exactly 0 when time is
  // held, about the same number when it runs.
  float GameSecondsOver(float realSeconds) {
    const float before = engine::Time::Now();
    world.RunFor(realSeconds);
    return engine::Time::Now() - before;
  }

  engine::ads::AdService& ads = engine::ads::AdService::Of(world.Engine());
  engine::ads::HeadlessAdPresenter* presenter = nullptr;
};

TEST_P(NoInternetWithAdTest, TimeRunsAgainOnlyOnceTheAdIsClosedAndTheInternetIsBack) {
  // With true, the ad starts, the outage follows, and the ad closes first, leaving the panel up.
  // With false the roles swap, so in the middle the panel is shown exactly when adFirst is true.
  const bool adFirst = GetParam();
  if (adFirst) {
    ShowAd();
    SetOnline(false);
  } else {
    SetOnline(false);
    // Lets the outage take hold before the ad starts; otherwise both could begin in the same
    // frame.
    world.Step(1);
    ShowAd();
  }
  world.Step(1);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  // The first to start ends first: the other still holds time.
  if (adFirst) {
    CloseAd();
  } else {
    SetOnline(true);
  }
  world.Step(1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  EXPECT_EQ(GameSecondsOver(1.f), 0.f);
  EXPECT_EQ(PanelShown(), adFirst);
  EXPECT_EQ(ads.IsShowingFullscreenAd(), !adFirst);
  if (adFirst) {
    SetOnline(true);
  } else {
    CloseAd();
  }
  world.Step(1);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  // The tolerance leaves room for about one frame, 1/60 or 0.017 of a second.
  EXPECT_NEAR(GameSecondsOver(1.f), 1.f, 0.02f);
}

// Bool() supplies false and true, and the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(BothOrders, NoInternetWithAdTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AdThenOutage" : "OutageThenAd");
                         });

TEST_F(NoInternetTest, TheFirstScreenOfTheRunStays) {
  NoInternet* first = watch;
  world.Load([](engine::Scene& s) { game::AddNoInternetScreen(s); });
  world.Step(1);
  EXPECT_EQ(NoInternet::instance.Get(), first);
  EXPECT_EQ(world.Scene().Find("NoInternet"), nullptr);
  // The surviving screen must still react, not just exist.
  SetOnline(false);
  world.Step(1);
  EXPECT_TRUE(first->Internet_Panel->ActiveInHierarchy());
}

}  // namespace

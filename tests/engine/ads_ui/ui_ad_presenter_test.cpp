/*
 * Plays ads end to end: an AdService on a hand-stepped Engine passes loaded ads to a
 * UiAdPresenter, and the tests click the overlay by path and count the events that come back. The
 * fixture sets up the scene, settings, presenter and listeners, and leaves rewarded ad "r" loaded,
 * so a test can begin at the show call. Time moves through Step and RunFor, which keeps the
 * countdown texts exact. The last test leaves out the service and calls Begin and End on a
 * presenter itself to look at the creative's layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads_ui/ui_ad_presenter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/settings/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"

namespace engine::ads {
namespace {

// The drawn ad, driven through the same pointer routing a player's taps take.
class UiAdPresenterTest : public ::testing::Test {
 protected:
  UiAdPresenterTest() {
    Log::SetConsoleEnabled(false);
    e.Scenes().Register("Game", [this](Scene& s) {
      // A game button under the ad: it must never see a tap while the ad is up.
      auto* canvas = s.CreateObject("GameCanvas");
      canvas->AddComponent<Canvas>();
      canvas->AddComponent<RectNode>()->Stretch();
      auto* b = s.CreateObject("Play", canvas);
      b->AddComponent<RectNode>()->Stretch();
      b->AddComponent<Image>();
      b->AddComponent<Button>()->onClick.AddListener([this] { ++gameClicks; });
    });
    e.Scenes().Load("Game");
    UiSystem::Get(e);
    ads.SetSdkKey("test-sdk-key-0001");
    // The 0.1 s latency has to stay below the 0.2 s run at the end of this constructor, or "r"
    // would not be ready when a test starts. The 3 s duration and 1 s close delay are what the run
    // times in the tests are measured against.
    e.GetSettings().SetFloat("ads.load_latency", 0.1f);
    e.GetSettings().SetFloat("ads.rewarded_duration", 3.f);
    e.GetSettings().SetFloat("ads.close_delay", 1.f);
    auto p = std::make_unique<UiAdPresenter>();
    // The raw pointer is taken before the move hands ownership to the service; afterwards p is
    // empty.
    presenter = p.get();
    ads.SetPresenter(std::move(p));
    ads.Rewarded.OnAdReceivedRewardEvent.AddListener(
        [this](const std::string&, const Reward&, const AdInfo&) { ++rewards; });
    ads.Rewarded.OnAdHiddenEvent.AddListener([this](const std::string&, const AdInfo&) { ++hidden; });
    ads.Rewarded.OnAdClickedEvent.AddListener([this](const std::string&, const AdInfo&) { ++clicks; });
    ads.InitializeSdk();
    e.Step(1);
    ads.LoadRewardedAd("r");
    e.RunFor(0.2f);
  }
  ~UiAdPresenterTest() override { Log::SetConsoleEnabled(true); }
  std::string Countdown() { return UiQuery::TextOf("AdOverlay/Panel/Countdown"); }

  Engine e;
  // Bound to e, so it must stay declared after it: members are initialised in declaration order.
  AdService& ads = AdService::Of(e);
  UiAdPresenter* presenter = nullptr;
  int rewards = 0, hidden = 0, clicks = 0, gameClicks = 0;
};

TEST_F(UiAdPresenterTest, CountsDownOffersCloseAndRewardsOnlyWhenWatched) {
  ASSERT_TRUE(ads.IsRewardedAdReady("r"));
  ads.ShowRewardedAd("r");
  e.Step(2);
  ASSERT_TRUE(presenter->Showing());
  EXPECT_EQ(Countdown(), "Reward in 3");
  UiQuery::Click("Play");  // the shade takes the tap
  EXPECT_EQ(gameClicks, 0);
  // About 1.2 s of the 3 s are gone, leaving roughly 1.8 s, which is shown as 2.
  e.RunFor(1.2f);
  EXPECT_EQ(Countdown(), "Reward in 2");
  // 1.2 s + 2 s = 3.2 s, past the 3 s needed to earn the reward.
  e.RunFor(2.f);
  EXPECT_EQ(Countdown(), "Reward earned");
  ASSERT_TRUE(UiQuery::Click("AdOverlay/Panel/Close"));
  e.Step(3);
  EXPECT_FALSE(presenter->Showing());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hidden, 1);
  e.Step(1);  // the overlay goes with the ad
  EXPECT_EQ(UiQuery::Find("AdOverlay"), nullptr);
}

TEST_F(UiAdPresenterTest, ClosingEarlyForfeitsTheRewardAndTappingTheCreativeIsAClick) {
  ads.ShowRewardedAd("r");
  e.Step(2);
  ASSERT_TRUE(UiQuery::Click("AdOverlay/Panel/Creative"));
  // 1.2 s lies between the 1 s close delay and the 3 s duration, the stretch in which the ad can
  // be closed with the reward still unearned.
  e.RunFor(1.2f);
  ASSERT_TRUE(UiQuery::Click("AdOverlay/Panel/Close"));
  e.Step(3);
  EXPECT_FALSE(presenter->Showing());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(hidden, 1);
}

TEST_F(UiAdPresenterTest, AnInterstitialOffersCloseOnlyAfterItsDelay) {
  ads.LoadInterstitial("i");
  // The fixture loaded only "r", so this ad needs its own wait past the 0.1 s latency.
  e.RunFor(0.2f);
  ads.ShowInterstitial("i");
  e.Step(2);
  ASSERT_TRUE(presenter->Showing());
  EXPECT_EQ(Countdown(), "Ad ends in 5");
  EXPECT_FALSE(UiQuery::IsVisible("AdOverlay/Panel/Close"));
  // Just past the 1 s delay, while almost 4 s of the ad remain, so Close appears because of the
  // delay and not because the ad ended.
  e.RunFor(1.1f);
  EXPECT_TRUE(UiQuery::IsVisible("AdOverlay/Panel/Close"));
  ASSERT_TRUE(UiQuery::Click("AdOverlay/Panel/Close"));
  e.Step(2);
  EXPECT_FALSE(presenter->Showing());
}

// The creative shows what it is given: the icons in one row centred on it, then the texts.
TEST(UiAdPresenterCreative, ShowsTheHouseAdItIsGiven) {
  Log::SetConsoleEnabled(false);
  Engine e;
  e.Scenes().Register("Empty", [](Scene&) {});
  e.Scenes().Load("Empty");
  HouseAd ad;
  ad.icons = {"a", "b", "c", "d"};
  ad.headline = "Buy more bins.";
  ad.body = "Tap here.";
  UiAdPresenter presenter(ad);
  ASSERT_TRUE(presenter.Begin(AdPresentation{}));
  e.Step(1);
  SceneObject* creative = UiQuery::Find("AdOverlay/Panel/Creative");
  ASSERT_NE(creative, nullptr);
  std::vector<float> xs;
  std::vector<std::string> sprites;
  for (Node* child : creative->node().Children()) {
    SceneObject* o = child->Object();
    // The headline and body are children of the creative too, so icons are picked out by name.
    if (o->Name() != "Icon") continue;
    xs.push_back(o->GetComponent<RectNode>()->anchoredPosition.x);
    sprites.push_back(o->GetComponent<Image>()->sprite);
  }
  // Neighbours are 180 apart and the row is centred on 0: for four icons, (i - 1.5) * 180 gives
  // -270, -90, 90 and 270.
  EXPECT_EQ(xs, (std::vector<float>{-270.f, -90.f, 90.f, 270.f}));
  EXPECT_EQ(sprites, ad.icons);
  EXPECT_EQ(UiQuery::TextOf("AdOverlay/Panel/Creative/Headline"), "Buy more bins.");
  EXPECT_EQ(UiQuery::TextOf("AdOverlay/Panel/Creative/Body"), "Tap here.");
  presenter.End();
  Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace engine::ads

/*
 * Plays the HUD's video offers from button press to payout in the Gameplay scene, with a headless
 * presenter standing in for the ad display. The fixture prepares consent, ad timings and presenter
 * before the scene loads; Watch then presses one offer and measures the change in the currency.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/ad_service.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/flow/game_manager.h"
#include "game/items/currency_manager.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/scenes.h"
#include "game/services/ad_mediation_manager.h"
#include "game/support/game_globals.h"
#include "support/test_world.h"

using engine::ads::HeadlessAdPresenter;
using testing_support::TestWorld;

namespace {

// The game manager's video offers in the real gameplay scene, with the shipped remote
// settings: each pays only for an ad watched to its end.
class RewardedRewardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_testing::ResetGameGlobals();
    game::RegisterScenes(world.Engine().Scenes());
    engine::Settings& store = world.Engine().GetSettings();
    store.SetInt(AdMediationManager::kConsentKey, 1);  // answered in an earlier run
    store.SetFloat("ads.load_latency", 0.2f);
    store.SetFloat("ads.interstitial_duration", 1.f);
    store.SetFloat("ads.rewarded_duration", 2.f);
    sdk().SetSdkKey("test-sdk-key-0001");
    auto p = std::make_unique<HeadlessAdPresenter>();
    // The raw pointer is taken before ownership moves to the ad service, so the tests can still
    // steer the viewer; it must not be used once the service drops the presenter.
    presenter = p.get();
    sdk().SetPresenter(std::move(p));
    world.Engine().Scenes().Load(game::kGameplayScene);
  }
  void TearDown() override { game_testing::ResetGameGlobals(); }
  engine::ads::AdService& sdk() { return engine::ads::AdService::Of(world.Engine()); }
  // Counts simulated time, not real time: at a frame time of 0.25 s, 10 s allows up to 40 steps.
  // The condition is tested before each step and once more at the end.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(seconds / world.FrameTime());
    for (int i = 0; i < frames && !done(); ++i) world.Step(1);
    return done();
  }
  float Total(const char* currency) { return Tessary::CurrencyManager::instance->TotalCurrencyFor(currency); }
  // Presses the offer with the viewer `viewer` and returns what the currency gained.
  float Watch(const std::string& offer, const char* currency, HeadlessAdPresenter::Viewer viewer) {
    EXPECT_TRUE(StepUntil([&] { return engine::UiQuery::IsVisible(offer); }, 10.f)) << offer << " never offered";
    // The viewer is chosen before the click, because the ad is already showing when the click
    // returns.
    presenter->SetViewer(viewer, 0.5f);
    const float before = Total(currency);
    EXPECT_TRUE(engine::UiQuery::Click(offer));
    EXPECT_TRUE(sdk().IsShowingFullscreenAd()) << offer;
    EXPECT_TRUE(StepUntil([&] { return !sdk().IsShowingFullscreenAd(); }, 5.f));
    // A few more frames let a payout that follows the ad's closing reach the balance before it is
    // read.
    world.Step(3);
    return Total(currency) - before;
  }

  TestWorld world;
  HeadlessAdPresenter* presenter = nullptr;
};

TEST_F(RewardedRewardsTest, CashAndEnergyArePaidOnlyForAnAdWatchedToItsEnd) {
  struct Case {
    const char* offer;
    const char* currency;
    float reward;
  };
  for (const Case& c : {Case{"HUD/RewardedCash", "Cash", 500.f}, Case{"HUD/RewardedEnergy", "Energy", 50.f}}) {
    // The early close comes first and must pay exactly nothing; the same offer must then become
    // visible again for the full watch.
    EXPECT_EQ(Watch(c.offer, c.currency, HeadlessAdPresenter::Viewer::CloseEarly), 0.f) << c.offer << " closed early";
    EXPECT_EQ(Watch(c.offer, c.currency, HeadlessAdPresenter::Viewer::WatchToEnd), c.reward) << c.offer;
    // Wrapping "Cash" in std::string compares the text; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(presenter->Last().reward.label,
              Quillmoor::GameManager::RewardLineFor(c.currency == std::string("Cash")
                                                        ? Quillmoor::GameManager::kRewardedCashPlacement
                                                        : Quillmoor::GameManager::kRewardedEnergyPlacement));
  }
}

}  // namespace

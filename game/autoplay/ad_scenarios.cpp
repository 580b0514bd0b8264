#include "game/autoplay/ad_scenarios.h"

#include <cstdio>
#include <memory>

#include "engine/ui/ui_query.h"
#include "game/autoplay/scenario_registry.h"
#include "game/items/currency_manager.h"

namespace game::autoplay {
namespace {

constexpr const char* kOverlay = "AdOverlay/Panel";
constexpr const char* kClose = "AdOverlay/Panel/Close";
constexpr const char* kCashOffer = "HUD/RewardedCash";
constexpr float kRewardedCash = 500.f;

float Cash() {
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  return wallet ? wallet->TotalCurrencyFor("Cash") : -1.f;
}

std::string Money(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string AdState() {
  if (!engine::UiQuery::IsVisible(kOverlay)) return "no ad on screen";
  return "ad on screen, '" + engine::UiQuery::TextOf("AdOverlay/Panel/Countdown") + "', close " +
         (engine::UiQuery::IsVisible(kClose) ? "offered" : "not offered");
}

// Watches a rewarded ad for cash to the end (the cash grows by the reward), then closes the
// next one early (the cash stays).
void RewardedCash(Script& s, engine::Scene&) {
  auto before = std::make_shared<float>(0.f);
  AddAcceptAds(s);
  s.WaitUntil(
       "video offer for cash shown", [] { return engine::UiQuery::IsVisible(kCashOffer); }, 20.f,
       [] { return std::string("HUD/RewardedCash is hidden; ") + AdState(); })
      .Do("note the cash", [before] { *before = Cash(); });
  AddWatchRewardedAd(s, kCashOffer, true);
  s.WaitUntil(
      "the reward is paid", [before] { return Cash() == *before + kRewardedCash; }, 2.f,
      [before] { return "cash is " + Money(Cash()) + ", expected " + Money(*before + kRewardedCash); });
  s.WaitUntil(
       "next video offer shown", [] { return engine::UiQuery::IsVisible(kCashOffer); }, 20.f,
       [] { return std::string("HUD/RewardedCash is hidden; ") + AdState(); })
      .Do("note the cash again", [before] { *before = Cash(); });
  AddWatchRewardedAd(s, kCashOffer, false);
  s.Wait("a moment after closing", 1.f)
      .WaitUntil(
          "closed early, nothing paid", [before] { return Cash() == *before; }, 0.5f,
          [before] { return "cash is " + Money(Cash()) + ", was " + Money(*before) + " before the ad"; });
}

}  // namespace

void AddAcceptAds(Script& s) {
  s.WaitUntil(
       "ad question shown", [] { return engine::UiQuery::IsVisible("AdMediationManager/Consent/Allow"); }, 5.f)
      .Press("press allow ads", "AdMediationManager/Consent/Allow")
      .WaitUntil(
          "app-open ad can be closed", [] { return engine::UiQuery::IsVisible(kClose); }, 20.f,
          [] { return AdState(); })
      .Press("close the app-open ad", kClose)
      .WaitUntil(
          "app-open ad gone", [] { return !engine::UiQuery::IsVisible(kOverlay); }, 2.f, [] { return AdState(); });
}

void AddWatchRewardedAd(Script& s, const std::string& offerPath, bool toTheEnd) {
  s.Press("press the video offer", offerPath)
      .WaitUntil(
          "rewarded ad with its reward line",
          [] { return engine::UiQuery::IsVisible("AdOverlay/Panel/RewardLine"); }, 2.f, [] { return AdState(); });
  if (toTheEnd) {
    s.WaitUntil(
        "watch the ad to the end",
        [] { return engine::UiQuery::TextOf("AdOverlay/Panel/Countdown") == "Reward earned"; }, 40.f,
        [] { return AdState(); });
  } else {
    s.Wait("watch two seconds of the ad", 2.f);
  }
  s.Press(toTheEnd ? "close the watched ad" : "close the ad early", kClose)
      .WaitUntil(
          "ad gone", [] { return !engine::UiQuery::IsVisible(kOverlay); }, 2.f, [] { return AdState(); });
}

void RegisterAdScenarios() {
  RegisterWithAds("rewarded-cash", RewardedCash);
}

}  // namespace game::autoplay

#include "game/autoplay/ad_scenarios.h"

#include <cmath>
#include <memory>

#include "engine/ads_ui/ui_ad_views.h"
#include "engine/core/engine.h"
#include "engine/services/ad_service.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/market/buyable_item.h"

namespace game::autoplay {
namespace {

constexpr const char* kOverlay = "AdOverlay/Panel";
constexpr const char* kClose = "AdOverlay/Panel/Close";
constexpr const char* kCashOffer = "HUD/RewardedCash";
constexpr float kRewardedCash = 500.f;
constexpr const char* kSkipOffer = "HUD/Delivery/rewardBtn";
constexpr const char* kShredderWaitKey = "Shredder_PaperDeliveryTime";
constexpr float kLongestSkippedWait = 15.f;  // the tutorial machine's delivery

// Banners or MRECs on screen, as the ad views draw them.
int ShownViews(engine::ads::AdFormat format) {
  int n = 0;
  for (const auto& [id, v] : engine::ads::AdService::Current().Views())
    n += v.format == format && engine::UiQuery::IsVisible(std::string(engine::ads::UiAdViews::kRootName) + "/" + id);
  return n;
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
      .Do("note the cash", [before] { *before = Wallet("Cash"); });
  AddWatchRewardedAd(s, kCashOffer, true);
  s.WaitUntil(
      "the reward is paid", [before] { return Wallet("Cash") == *before + kRewardedCash; }, 2.f,
      [before] {
        return "cash is " + Number(Wallet("Cash")) + ", expected " + Number(*before + kRewardedCash);
      });
  s.WaitUntil(
       "next video offer shown", [] { return engine::UiQuery::IsVisible(kCashOffer); }, 20.f,
       [] { return std::string("HUD/RewardedCash is hidden; ") + AdState(); })
      .Do("note the cash again", [before] { *before = Wallet("Cash"); });
  AddWatchRewardedAd(s, kCashOffer, false);
  s.Wait("a moment after closing", 1.f)
      .WaitUntil(
          "closed early, nothing paid", [before] { return Wallet("Cash") == *before; }, 0.5f,
          [before] {
            return "cash is " + Number(Wallet("Cash")) + ", was " + Number(*before) + " before the ad";
          });
}

Quillmoor::BuyableItem* Shredder(Pilot& p) {
  engine::SceneObject* machine = p.Find(kShredder);
  return machine ? machine->GetComponent<Quillmoor::BuyableItem>() : nullptr;
}

bool ShredderStands(Pilot& p) {
  Quillmoor::BuyableItem* b = Shredder(p);
  return b && b->Owner().ActiveSelf() && !b->IsDelivering();
}

std::string DeliveryState(Pilot& p) {
  Quillmoor::BuyableItem* buyable = Shredder(p);
  if (!buyable) return "no paper shredder";
  return std::string(buyable->Owner().ActiveSelf() ? "the shredder stands" : "no shredder in the hall") +
         (buyable->IsDelivering() ? ", delivering, " + Seconds(buyable->RemainingSeconds()) + " left"
                                  : ", not delivering") +
         ", timer '" + engine::UiQuery::TextOf("HUD/Delivery/Timer") + "'" +
         (engine::Settings::Current().HasKey(kShredderWaitKey) ? ", wait saved" : ", no wait saved") + "; " +
         AdState();
}

// What the delivery had left when the ad came, and when the ad went.
struct SkipWatch {
  float leftBeforeAd = 0.f;
  double closedAt = 0.0;  // real seconds since start
};

// Buys the paper shredder and asks a rewarded ad from the delivery panel to skip its wait.
// The ad covers the game, so the delivery's countdown stands still under it. Watched to the
// end (`watched`), the machine arrives at the reward with time still left on its countdown;
// closed early, nothing is skipped and the delivery waits the time it had left, no less.
void RewardedSkip(Script& s, bool watched) {
  auto w = std::make_shared<SkipWatch>();
  AddAcceptAds(s);
  AddBuyShredder(s);
  s.WaitUntil(
      "video offer on the delivery panel", [](Pilot&) { return engine::UiQuery::IsVisible(kSkipOffer); }, 2.f,
      [](Pilot& p) { return DeliveryState(p); });
  AddViewRewardedAd(s, kSkipOffer, watched, [w](Pilot& p) {
    Quillmoor::BuyableItem* b = Shredder(p);
    w->leftBeforeAd = b && b->IsDelivering() ? b->RemainingSeconds() : 0.f;
  });
  s.WaitUntil(
      watched ? "watched to the end, the delivery's time left untouched"
              : "two seconds in, the delivery's time left untouched",
      [w](Pilot& p) {
        Quillmoor::BuyableItem* b = Shredder(p);
        // More left than it takes to close the ad and see the machine, so an arrival on its
        // own cannot pass for the skip.
        return w->leftBeforeAd > 5.f && b && !b->Owner().ActiveSelf() && b->IsDelivering() &&
               std::fabs(b->RemainingSeconds() - w->leftBeforeAd) < 0.01f;
      },
      0.1f, [w](Pilot& p) { return DeliveryState(p) + "; " + Seconds(w->leftBeforeAd) + " left when the ad came"; });
  AddCloseAd(s, watched);
  s.WaitUntil(
      "note when the ad went",
      [w](Pilot& p) {
        w->closedAt = p.Engine().Clock().realtime;
        return true;
      },
      0.1f);
  if (watched) {
    s.WaitUntil(
        "the shredder delivered at the reward, its wait forgotten",
        [](Pilot& p) {
          return ShredderStands(p) && !engine::UiQuery::IsVisible("HUD/Delivery") &&
                 !engine::Settings::Current().HasKey(kShredderWaitKey) &&
                 engine::Settings::Current().GetInt("Shredder_PaperBuyable") == 1;
        },
        0.5f, [](Pilot& p) { return DeliveryState(p); });
    return;
  }
  s.Wait("a moment after closing", 1.f)
      .WaitUntil(
          "closed early, no skip: still on its way, its countdown running again",
          [w](Pilot& p) {
            Quillmoor::BuyableItem* b = Shredder(p);
            const float ran = w->leftBeforeAd - (b ? b->RemainingSeconds() : 0.f);
            return b && !b->Owner().ActiveSelf() && b->IsDelivering() && ran > 0.9f && ran < 1.5f &&
                   engine::UiQuery::IsVisible("HUD/Delivery/Timer") &&
                   engine::Settings::Current().HasKey(kShredderWaitKey);
          },
          0.1f, [w](Pilot& p) { return DeliveryState(p) + "; " + Seconds(w->leftBeforeAd) + " left when the ad came"; })
      .WaitUntil(
          "the shredder arrives on its own when its time is up", [](Pilot& p) { return ShredderStands(p); },
          kLongestSkippedWait + 1.f, [](Pilot& p) { return DeliveryState(p); })
      .WaitUntil(
          "it waited all the time it had left after the ad",
          [w](Pilot& p) { return p.Engine().Clock().realtime - w->closedAt >= w->leftBeforeAd - 0.05; }, 0.1f,
          [w](Pilot& p) {
            return "arrived " + Seconds(static_cast<float>(p.Engine().Clock().realtime - w->closedAt)) +
                   " after the ad, with " + Seconds(w->leftBeforeAd) + " left when it came";
          });
}

// Every kind a player meets in the hall: the banners over the warehouse, an interstitial
// that comes with the pause button, then the MREC beside the pause menu.
void AdsTour(Script& s, engine::Scene&) {
  AddAcceptAds(s);
  s.WaitUntil(
       "banners shown", [] { return ShownViews(engine::ads::AdFormat::Banner) > 0; }, 5.f,
       [] { return std::to_string(ShownViews(engine::ads::AdFormat::Banner)) + " banners shown"; })
      .Wait("look at the banners", 1.f)
      .Press("press pause", "HUD/Pause")
      .WaitUntil(
          "interstitial can be closed", [] { return engine::UiQuery::IsVisible(kClose); }, 10.f,
          [] { return AdState(); })
      .Wait("look at the interstitial", 0.5f)
      .Press("close the interstitial", kClose)
      .WaitUntil(
          "MREC beside the pause menu",
          [] {
            return !engine::UiQuery::IsVisible(kOverlay) && engine::UiQuery::IsVisible("HUD/PauseMenu/Panel") &&
                   ShownViews(engine::ads::AdFormat::MRec) == 1;
          },
          3.f, [] { return AdState() + ", " + std::to_string(ShownViews(engine::ads::AdFormat::MRec)) + " MRECs"; })
      .Wait("look at the MREC", 1.f)
      .Press("press resume", "HUD/PauseMenu/Panel/Resume")
      .WaitUntil(
          "MREC gone with the menu", [] { return ShownViews(engine::ads::AdFormat::MRec) == 0; }, 2.f);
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

void AddViewRewardedAd(Script& s, const std::string& offerPath, bool toTheEnd,
                       std::function<void(Pilot&)> onShown) {
  s.Press("press the video offer", offerPath)
      .WaitUntil(
          "rewarded ad with its reward line",
          [onShown](Pilot& p) {
            if (!engine::UiQuery::IsVisible("AdOverlay/Panel/RewardLine")) return false;
            if (onShown) onShown(p);
            return true;
          },
          2.f, [](Pilot&) { return AdState(); });
  if (toTheEnd) {
    s.WaitUntil(
        "watch the ad to the end",
        [] { return engine::UiQuery::TextOf("AdOverlay/Panel/Countdown") == "Reward earned"; }, 40.f,
        [] { return AdState(); });
  } else {
    s.Wait("watch two seconds of the ad", 2.f);
  }
}

void AddCloseAd(Script& s, bool watched) {
  s.Press(watched ? "close the watched ad" : "close the ad early", kClose)
      .WaitUntil(
          "ad gone", [] { return !engine::UiQuery::IsVisible(kOverlay); }, 2.f, [] { return AdState(); });
}

void AddWatchRewardedAd(Script& s, const std::string& offerPath, bool toTheEnd) {
  AddViewRewardedAd(s, offerPath, toTheEnd);
  AddCloseAd(s, toTheEnd);
}

void RegisterAdScenarios() {
  RegisterWithAds("rewarded-cash", RewardedCash);
  RegisterWithAds("ads-tour", AdsTour);
  RegisterWithAds("rewarded-skip", [](Script& s, engine::Scene&) { RewardedSkip(s, true); });
  RegisterWithAds("rewarded-skip-closed-early", [](Script& s, engine::Scene&) { RewardedSkip(s, false); });
}

}  // namespace game::autoplay

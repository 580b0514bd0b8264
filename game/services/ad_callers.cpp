/*
 * Passes ad requests from scenes, buttons and a timer on to the AdMediationManager. AdCaller is
 * the shared entry point that can log a request before forwarding it; the interstitial buttons,
 * the square banner trigger and the timed sequence go through its Instance, while ShowAds and
 * RewardedOffer speak to the manager directly. The manager is looked up afresh for each use and
 * may be missing, in which case a request is dropped. The timed sequence also depends on
 * RemoteConfigManager for its period.
 */
#include "game/services/ad_callers.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"

using AdType = AdMediationManager::AdType;

namespace {
AdMediationManager* Manager() { return AdMediationManager::Instance.Get(); }
}  // namespace

// ---- AdCaller -------------------------------------------------------------------------------

engine::Ref<AdCaller> AdCaller::Instance;

// The newest instance wins: an earlier AdCaller component is destroyed, though not the object it
// sits on. TimeBasedAdCaller does the opposite and keeps the first.
void AdCaller::Awake() {
  if (AdCaller* old = Instance.Get(); old && old != this) engine::Destroy(old);
  Instance = this;
}

void AdCaller::OnEnable() {
  ShowBanner();
}

// Builds two lines of rich text, a heading and then the type and placement. An empty
// placementValue leaves its field out, as for banners.
std::string AdCaller::RequestLine(const char* what, AdType type, const std::string& placement,
                                  const std::string& placementValue) {
  std::string line = std::string("<b><size=13><color=#90EE90>") + what +
                     "</color></size></b>\n<b><color=yellow>Type: </color></b>" + AdMediationManager::ToString(type) +
                     "         <b><color=yellow> Placement: </color></b>" + placement;
  if (!placementValue.empty()) line += "     <b><color=yellow> Placement Value: </color></b>" + placementValue;
  return line;
}

void AdCaller::ShowBanner() {
  if (!callBanner || !enableAds || !Manager()) return;
  if (enableDebugger) engine::Log::Info(RequestLine("Ad called", AdType::Banner, "None"));
  Manager()->ShowBanner();
}

void AdCaller::ShowInterstitial(AdPlacement placement, const engine::Component*) {
  if (!Manager() || !enableAds) return;
  if (enableDebugger) {
    // The remote value is looked up just for the log, where a missing config also reads "False";
    // it does not decide whether the request is sent.
    const RemoteConfigManager* rc = RemoteConfigManager::Instance.Get();
    engine::Log::Info(RequestLine("Ad called", AdType::Interstitial, ::ToString(placement),
                                  rc && rc->GetBoolValue(placement) ? "True" : "False"));
  }
  Manager()->ShowInterstitial(placement);
}

void AdCaller::ShowSquare(const engine::Component*) {
  if (!Manager()) return;
  if (enableDebugger) engine::Log::Info(RequestLine("Ad called", AdType::Square, "None"));
  Manager()->ShowMRecBanner();
}

void AdCaller::HideSquare(const engine::Component*) {
  if (!Manager()) return;
  if (enableDebugger) engine::Log::Info(RequestLine("Ad Hidding", AdType::Square, "None"));
  Manager()->HideMRecBanner();
}

// ---- TimeBasedAdCaller ----------------------------------------------------------------------

engine::Ref<TimeBasedAdCaller> TimeBasedAdCaller::instance;

// The first instance survives scene changes. A later copy removes its whole object and returns
// before it can replace instance.
void TimeBasedAdCaller::Awake() {
  if (instance) {
    engine::Destroy(&Owner());
    return;
  }
  instance = this;
  engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
}

void TimeBasedAdCaller::Start() {
  // Keeps a duplicate from starting a second sequence beside the first.
  if (instance.Get() != this) return;
  if (!loadingText) engine::Log::Warning(Owner().Name() + ": TimeBasedAdCaller.loadingText is not set");
  if (engine::SceneObject* t = loadingText.Get()) t->SetActive(false);
  // The check happens once: if there is no RemoteConfigManager at this moment, the timed ads never
  // start for this object.
  if (RemoteConfigManager::Instance) StartSequence(TimedAds());
}

// Runs for as long as the sequence lives. The notice time is part of the period: with a delay of
// 60 and a notice of 5, it waits 55, then shows the text for 5. A delay shorter than the notice is
// clamped to a first wait of 0, so a round still lasts the notice time.
engine::Sequence TimeBasedAdCaller::TimedAds() {
  // The period is a remote value: read it once it has been fetched, not before.
  co_await engine::WaitUntil([] {
    const RemoteConfigManager* rc = RemoteConfigManager::Instance.Get();
    // A vanished config also ends the wait, which would otherwise never finish; delay then keeps
    // the value it had.
    return !rc || rc->HasFetched();
  });
  for (;;) {
    if (const RemoteConfigManager* rc = RemoteConfigManager::Instance.Get())
      delay = static_cast<float>(rc->TimeBasedAdSeconds());
    co_await engine::Wait(std::max(0.f, delay - kNoticeSeconds));
    if (Manager() && !Manager()->isInterReady()) co_await engine::NextFrame();
    // No notice for a player who has no ads (declined, or not set up): nothing would follow it.
    const bool notice = Manager() && Manager()->IsSetUp();
    if (engine::SceneObject* t = loadingText.Get(); t && notice) t->SetActive(true);
    co_await engine::Wait(kNoticeSeconds);
    if (engine::SceneObject* t = loadingText.Get()) t->SetActive(false);
    // Scene, manager and ad are tested after the notice, since they may have changed during the
    // waits. If one fails, this round shows no ad and the next begins.
    if (engine::Engine::Current().Scenes().ActiveName() == "Gameplay" && Manager() && Manager()->isInterReady()) {
      if (AdCaller* caller = AdCaller::Instance.Get()) caller->ShowInterstitial(AdPlacement::TimeBasedAdBool, this);
    }
  }
}

// ---- ShowAds and the buttons ----------------------------------------------------------------

void ShowAds::ShowBanner() {
  if (Manager()) Manager()->ShowBanner();
}

void ShowAds::ShowInterstitial() {
  if (Manager()) Manager()->ShowInterstitial(AdPlacement::Play);
}

void ShowAds::ShowMREC() {
  if (Manager()) Manager()->ShowMRecBanner();
}

void ShowAds::HideMREC() {
  if (Manager()) Manager()->HideMRecBanner();
}

void ShowAds::CheckRewardedAd() {
  engine::SceneObject* btn = rewardedAdBtn.Get();
  if (!btn) return;
  AdMediationManager* m = Manager();
  if (!m) {
    btn->SetActive(false);
    return;
  }
  // The answer may arrive after the button has been destroyed, so the callback holds a Ref and
  // tests it.
  engine::Ref<engine::SceneObject> target = btn;
  m->RewardChecksWithin(AdPlacement::CharacterSelection, [target](bool ready) {
    if (engine::SceneObject* b = target.Get()) b->SetActive(ready);
  });
}

void ShowAds::ShowRewarded() {
  if (Manager()) Manager()->ShowRewardedAd([] { engine::Log::Info("====> REWARD GIVEN"); });
}

void ButtonClickInterstitial::OnClick() {
  engine::Log::Info(::ToString(placement));
  if (AdCaller* caller = AdCaller::Instance.Get()) caller->ShowInterstitial(placement, this);
}

void CallInterstitial::ShowInterstial() {
  if (AdCaller* caller = AdCaller::Instance.Get()) caller->ShowInterstitial(placement, this);
}

// Ties the square banner to this component: shown when it is enabled and hidden when disabled.
void SquareBannerTrigger::OnEnable() {
  if (AdCaller* caller = AdCaller::Instance.Get()) caller->ShowSquare(this);
}

void SquareBannerTrigger::OnDisable() {
  if (AdCaller* caller = AdCaller::Instance.Get()) caller->HideSquare(this);
}

// Polls availability every frame, so the button follows an ad becoming ready or being used up.
// SetActive is called only on a change.
void RewardedOffer::Update() {
  engine::SceneObject* b = button.Get();
  if (!b) return;
  const AdMediationManager* m = Manager();
  const bool on = m && m->CanShowRewarded(placement);
  if (b->ActiveSelf() != on) b->SetActive(on);
}

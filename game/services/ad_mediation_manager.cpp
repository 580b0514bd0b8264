/*
 * Takes the advertising SDK from the player's consent to the revenue report. A stored yes or the
 * consent panel starts the SDK, and its success leads through OnSdkInitialized to
 * SetUpOnceFetched, which waits for the remote settings, registers the listeners and starts the
 * first loads. From then on the SDK's events keep interstitials and rewarded ads coming: a failed
 * load schedules a retry, a closed ad loads the next. The show methods check switches and
 * readiness at the moment of the call and queue nothing. The unit identifiers are shared members
 * read at each use, so they must be filled before set-up gets past its wait.
 */
#include "game/services/ad_mediation_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/services/ad_service.h"
#include "engine/services/analytics.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"

using engine::ads::AdFormat;
using engine::ads::AdInfo;
using engine::ads::AdService;
using engine::ads::AdViewPosition;
using engine::ads::ErrorCodeName;
using engine::ads::ErrorInfo;
using AdCheck = RemoteConfigManager::AdCheck;

engine::Ref<AdMediationManager> AdMediationManager::Instance;

namespace {

RemoteConfigManager* Remote() { return RemoteConfigManager::Instance.Get(); }

}  // namespace

const char* AdMediationManager::ToString(AdType type) {
  switch (type) {
    case AdType::Rewarded:
      return "Rewarded";
    case AdType::Interstitial:
      return "Interstitial";
    case AdType::Banner:
      return "Banner";
    case AdType::Square:
      return "Square";
  }
  return "";
}

bool AdMediationManager::AdsEnabled() {
  const RemoteConfigManager* rc = Remote();
  return rc && rc->isAdsEnable;
}

// The master switch wins: with isAdsEnable false the answer is false whatever `check` says.
// Missing remote settings also count as off.
bool AdMediationManager::On(AdCheck check) {
  const RemoteConfigManager* rc = Remote();
  return rc && rc->isAdsEnable && rc->GetBoolValue(check);
}

float AdMediationManager::RetryDelaySeconds(int attempt) {
  // The clamp keeps the shift in range and caps the wait: attempts 1, 2 and 3 give 2, 4 and 8
  // seconds, 6 and above give 64, and 0 or a negative number gives 1.
  const int n = std::clamp(attempt, 0, kMaxRetryExponent);
  return static_cast<float>(1 << n);
}

// Code 0, which set-up also passes when there are no remote settings, and unknown codes land on
// TopCenter. The numbering is not shared with MRecPositionFor: 2 is TopLeft here and BottomRight
// there.
AdViewPosition AdMediationManager::ControllableBannerPositionFor(int code) {
  switch (code) {
    case 1:
      return AdViewPosition::BottomCenter;
    case 2:
      return AdViewPosition::TopLeft;
    case 3:
      return AdViewPosition::TopRight;
    case 4:
      return AdViewPosition::BottomLeft;
    case 5:
      return AdViewPosition::BottomRight;
    default:
      return AdViewPosition::TopCenter;
  }
}

// Has its own fallback, BottomLeft, for 0, negative codes and anything above 8.
AdViewPosition AdMediationManager::MRecPositionFor(int code) {
  switch (code) {
    case 1:
      return AdViewPosition::BottomCenter;
    case 2:
      return AdViewPosition::BottomRight;
    case 3:
      return AdViewPosition::CenterLeft;
    case 4:
      return AdViewPosition::Centered;
    case 5:
      return AdViewPosition::CenterRight;
    case 6:
      return AdViewPosition::TopLeft;
    case 7:
      return AdViewPosition::TopCenter;
    case 8:
      return AdViewPosition::TopRight;
    default:
      return AdViewPosition::BottomLeft;
  }
}

// A divisor of 4 turns an impression worth 0.02 into a reported 0.005. Without remote settings the
// amount goes out unchanged.
double AdMediationManager::ReportedRevenue(double revenue) {
  const RemoteConfigManager* rc = Remote();
  return revenue / static_cast<double>(rc ? rc->RevenueDivisor() : 1);
}

// ---- start-up -------------------------------------------------------------------------------

void AdMediationManager::Awake() {
  if (Instance) {
    engine::Destroy(&Owner());
    return;
  }
  Instance = this;
  engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
}

bool AdMediationManager::ConsentAsked() const {
  return engine::Settings::Current().HasKey(kConsentKey);
}

void AdMediationManager::Start() {
  // A duplicate turned away in Awake must stop here, or it would subscribe to the same SDK events
  // and load and report a second time.
  if (Instance.Get() != this) return;
  AdService& sdk = AdService::Current();
  sdk.OnSdkInitializedEvent.AddListener(
      this, [this](const engine::ads::SdkConfiguration& c) { OnSdkInitialized(c.isSuccessfullyInitialized); });
  if (engine::SceneObject* p = consentPanel.Get()) p->SetActive(false);
  if (sdk.IsInitialized()) {  // initialised earlier in this run (a manager before this one)
    OnSdkInitialized(true);
    return;
  }
  const int consent = engine::Settings::Current().GetInt(kConsentKey, -1);
  // A missing key reads as -1 and leads to the question, a stored 1 starts the SDK without asking,
  // and a stored 0 does neither, so set-up is not reached.
  if (consent == 1) {
    sdk.InitializeSdk();
  } else if (askConsent && (consent == -1 || !ConsentAsked())) {
    // Asked once; the answer is kept.
    if (engine::SceneObject* p = consentPanel.Get()) p->SetActive(true);
  }
  // Any other value: the player said no; no ad is loaded.
}

// Stores nothing itself. If initialisation fails, no yes is recorded, and a player without an
// earlier answer is asked again at the next Start.
void AdMediationManager::GrantConsent() {
  if (engine::SceneObject* p = consentPanel.Get()) p->SetActive(false);
  AdService::Current().InitializeSdk();  // "OnConsentGranted" follows once it is initialised
}

void AdMediationManager::DeclineConsent() {
  if (engine::SceneObject* p = consentPanel.Get()) p->SetActive(false);
  engine::Settings::Current().SetInt(kConsentKey, 0);
  engine::Log::Info("Ads declined; none will be shown");
}

// Two routes end here: the SDK's event and Start's shortcut for an SDK already running. A failure
// leaves the stored answer as it was and starts no set-up, so no unit is loaded.
void AdMediationManager::OnSdkInitialized(bool ok) {
  if (!ok) {
    engine::Log::Error("Ad SDK failed to initialise; no ads this run");
    return;
  }
  engine::Log::Info("Ad SDK initialised");
  engine::Settings::Current().SetInt(kConsentKey, 1);
  StartSequence(SetUpOnceFetched());
}

// There is no timeout: as long as no fetch completes, the sequence stays at its wait and no ad
// kind is set up.
engine::Sequence AdMediationManager::SetUpOnceFetched() {
  // The unit identifiers and switches arrive with the remote settings.
  co_await engine::WaitUntil([] {
    const RemoteConfigManager* rc = Remote();
    return rc && rc->HasFetched();
  });
  // Must be true before ShowAppOpenIfReady below, which returns at once without it.
  setUp_ = true;
  // Read once, so set-up keeps to one route: with app-open on, the banners wait until that ad
  // closes or fails to load; with it off, they go up directly.
  const bool appOpen = On(AdCheck::EnableAppOpenAD);
  if (appOpen) InitializeAppOpenAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeControllableBanner();
  InitializeTopRightBanner();
  InitializeMRecAds();
  if (appOpen) {
    // Set before the load is requested, so that the load listener finds it true even if the event
    // comes during the call.
    appOpenAtStart_ = true;
    ShowAppOpenIfReady();  // loads it; it shows as soon as it is in (then the banners)
  } else {
    ShowBanner();
  }
}

// ---- interstitials --------------------------------------------------------------------------

void AdMediationManager::InitializeInterstitialAds() {
  // Each listener filters by unit. `mine` reads the member when the event arrives, so an
  // identifier replaced by a later fetch is honoured and events for the former one are ignored.
  auto& ev = AdService::Current().Interstitial;
  auto mine = [this](const std::string& id) { return id == InterstitialAdUnitId; };
  ev.OnAdLoadedEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo&) {
    if (!mine(id)) return;
    engine::Log::Info("Interstitial loaded");
    // Ends the run of failures, so the next failed load waits 2 seconds again instead of carrying
    // on from the old count.
    _interstitialRetryAttempt = 0;
  });
  ev.OnAdLoadFailedEvent.AddListener(this, [this, mine](const std::string& id, const ErrorInfo& e) {
    if (!mine(id)) return;
    ++_interstitialRetryAttempt;
    engine::Log::Info(std::string("Interstitial failed to load with error code: ") + ErrorCodeName(e.code));
    StartSequence(RetryLoad(RetryDelaySeconds(_interstitialRetryAttempt), false));
  });
  ev.OnAdDisplayFailedEvent.AddListener(
      this, [this, mine](const std::string& id, const ErrorInfo& e, const AdInfo&) {
        if (!mine(id)) return;
        engine::Log::Info(std::string("Interstitial failed to display with error code: ") + ErrorCodeName(e.code));
        LoadInterstitial();
      });
  ev.OnAdHiddenEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo&) {
    if (!mine(id)) return;
    engine::Log::Info("Interstitial dismissed");
    LoadInterstitial();
  });
  ev.OnAdRevenuePaidEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo& info) {
    if (!mine(id)) return;
    engine::Log::Info("Interstitial revenue paid");
    ReportRevenue(info);
  });
  LoadInterstitial();
}

void AdMediationManager::LoadInterstitial() {
  if (!InterstitialAdUnitId.empty()) AdService::Current().LoadInterstitial(InterstitialAdUnitId);
}

engine::Sequence AdMediationManager::RetryLoad(float seconds, bool rewarded) {
  // Real time: a paused or frozen game still gets its ads loaded.
  co_await engine::WaitRealtime(seconds);
  if (rewarded)
    LoadRewardedAd();
  else
    LoadInterstitial();
}

bool AdMediationManager::isInterReady() const {
  const RemoteConfigManager* rc = Remote();
  return rc && rc->GetBoolValue(AdCheck::InterstitialCheckAll) && rc->GetBoolValue(AdPlacement::Play) &&
         !InterstitialAdUnitId.empty() && AdService::Current().IsInterstitialReady(InterstitialAdUnitId);
}

void AdMediationManager::ShowInterstitial(AdPlacement placement) {
  const RemoteConfigManager* rc = Remote();
  if (!AdsEnabled()) {
    engine::Log::Info("Interstitial ads are off: enable them with EnableAds in the remote settings");
    return;
  }
  // `rc` needs no null test, because AdsEnabled is true only when the remote manager exists. The
  // leading :: picks the free ToString for placements, which the member taking an AdType would
  // otherwise hide.
  if (rc->GetBoolValue(AdCheck::InterstitialCheckAll) && rc->GetBoolValue(placement) &&
      !InterstitialAdUnitId.empty() && AdService::Current().IsInterstitialReady(InterstitialAdUnitId))
    AdService::Current().ShowInterstitial(InterstitialAdUnitId, ::ToString(placement));
}

// ---- rewarded -------------------------------------------------------------------------------

void AdMediationManager::InitializeRewardedAds() {
  // Same cycle of load, retry and reload as the interstitials, with a pending OnRewardReceived on
  // top: ShowRewardedAd sets it, the reward event uses it up, and dismissal or a failed display
  // drops it.
  auto& ev = AdService::Current().Rewarded;
  auto mine = [this](const std::string& id) { return id == RewardedAdUnitId; };
  ev.OnAdLoadedEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo&) {
    if (!mine(id)) return;
    engine::Log::Info("Rewarded ad loaded");
    _rewardedRetryAttempt = 0;
  });
  ev.OnAdLoadFailedEvent.AddListener(this, [this, mine](const std::string& id, const ErrorInfo& e) {
    if (!mine(id)) return;
    ++_rewardedRetryAttempt;
    engine::Log::Info(std::string("Rewarded ad failed to load with error code: ") + ErrorCodeName(e.code));
    StartSequence(RetryLoad(RetryDelaySeconds(_rewardedRetryAttempt), true));
  });
  ev.OnAdDisplayFailedEvent.AddListener(
      this, [this, mine](const std::string& id, const ErrorInfo& e, const AdInfo&) {
        if (!mine(id)) return;
        engine::Log::Info(std::string("Rewarded ad failed to display with error code: ") + ErrorCodeName(e.code));
        OnRewardReceived = nullptr;  // that ad never ran: its reward is not owed later
        LoadRewardedAd();
      });
  ev.OnAdDisplayedEvent.AddListener(this, [mine](const std::string& id, const AdInfo&) {
    if (mine(id)) engine::Log::Info("Rewarded ad displayed");
  });
  ev.OnAdClickedEvent.AddListener(this, [mine](const std::string& id, const AdInfo&) {
    if (mine(id)) engine::Log::Info("Rewarded ad clicked");
  });
  // The reward event has to arrive before this one, since dismissal drops the callback.
  ev.OnAdHiddenEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo&) {
    if (!mine(id)) return;
    engine::Log::Info("Rewarded ad dismissed");
    // Closed before the end: the reward event never came, and this callback must not run
    // for a later ad either.
    OnRewardReceived = nullptr;
    LoadRewardedAd();
  });
  ev.OnAdReceivedRewardEvent.AddListener(
      this, [this, mine](const std::string& id, const engine::ads::Reward&, const AdInfo&) {
        if (!mine(id)) return;
        // One reward per ad watched.
        RewardCallback reward = std::move(OnRewardReceived);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        // Doing so before the call lets a reward that requests another rewarded ad keep the new
        // callback it stores.
        OnRewardReceived = nullptr;
        if (reward) reward();
      });
  ev.OnAdRevenuePaidEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo& info) {
    if (mine(id)) ReportRevenue(info);
  });
  LoadRewardedAd();
}

void AdMediationManager::LoadRewardedAd() {
  if (!RewardedAdUnitId.empty()) AdService::Current().LoadRewardedAd(RewardedAdUnitId);
}

// False means the callback was neither kept nor run, and an earlier pending one is untouched. True
// means only that the ad was requested; the reward comes later through OnAdReceivedRewardEvent.
bool AdMediationManager::ShowRewardedAd(RewardCallback callback, const std::string& placement,
                                        const std::string& rewardLine) {
  if (!On(AdCheck::ShowRewarded)) {
    engine::Log::Info("Rewarded ads are off: enable them with EnableAds and ShowRewarded in the remote settings");
    return false;
  }
  AdService& sdk = AdService::Current();
  // An ad already on screen keeps the reward it was shown for.
  if (RewardedAdUnitId.empty() || !sdk.IsRewardedAdReady(RewardedAdUnitId) || sdk.IsShowingFullscreenAd())
    return false;
  OnRewardReceived = std::move(callback);
  sdk.ShowRewardedAd(RewardedAdUnitId, placement, engine::ads::Reward{rewardLine, 1});
  return true;
}

// Leaves out the ShowRewarded switch, which CanShowRewarded adds, so true here does not promise
// that ShowRewardedAd will show something.
bool AdMediationManager::RewardChecks(AdPlacement placement) const {
  const RemoteConfigManager* rc = Remote();
  return rc && rc->GetBoolValue(AdCheck::RewardCheckAll) && rc->GetBoolValue(placement) &&
         !RewardedAdUnitId.empty() && AdService::Current().IsRewardedAdReady(RewardedAdUnitId);
}

void AdMediationManager::RewardChecksWithin(AdPlacement placement, std::function<void(bool)> answer) {
  StartSequence(WaitForRewarded(placement, std::move(answer)));
}

// Checks fall at 0, 1 and 2 seconds, and an ad still not ready is answered with false at 3. One
// that loads after 1.5 seconds is reported true at 2; one that loads after 2.5 seconds is reported
// false. If the first check succeeds, the loop is skipped and the answer comes without a wait.
engine::Sequence AdMediationManager::WaitForRewarded(AdPlacement placement, std::function<void(bool)> answer) {
  bool ready = RewardChecks(placement);
  for (int waits = 0; !ready && waits < kReadinessWaits; ++waits) {
    co_await engine::WaitRealtime(1.f);
    // The third wait gives up without checking again.
    if (waits + 1 < kReadinessWaits) ready = RewardChecks(placement);
  }
  if (answer) answer(ready);
}

// ---- banners and MREC -----------------------------------------------------------------------

void AdMediationManager::InitializeControllableBanner() {
  // The listeners go in before the early return below, because they also serve the top-right
  // banner, which registers none of its own and may be the only one configured.
  AdService& sdk = AdService::Current();
  auto& ev = sdk.Banner;
  auto mine = [this](const std::string& id) {
    return !id.empty() && (id == ControllableBannerAdUnitId || id == TopRightFixedBanner);
  };
  // Both banners share these.
  ev.OnAdLoadedEvent.AddListener(this, [mine](const std::string& id, const AdInfo&) {
    if (mine(id)) engine::Log::Info("Banner ad loaded");
  });
  ev.OnAdLoadFailedEvent.AddListener(this, [mine](const std::string& id, const ErrorInfo& e) {
    if (mine(id))
      engine::Log::Info(std::string("Banner ad failed to load with error code: ") + ErrorCodeName(e.code));
  });
  ev.OnAdClickedEvent.AddListener(this, [mine](const std::string& id, const AdInfo&) {
    if (mine(id)) engine::Log::Info("Banner ad clicked");
  });
  ev.OnAdRevenuePaidEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo& info) {
    if (!mine(id)) return;
    engine::Log::Info("Banner ad revenue paid");
    ReportRevenue(info);
  });
  if (ControllableBannerAdUnitId.empty()) return;
  const RemoteConfigManager* rc = Remote();
  sdk.CreateBanner(ControllableBannerAdUnitId, ControllableBannerPositionFor(rc ? rc->ControllableBannerPosition : 0));
  sdk.SetBannerBackgroundColor(ControllableBannerAdUnitId, {0.f, 0.f, 0.f, 0.f});
  bannersCreated_ = true;
}

void AdMediationManager::InitializeTopRightBanner() {
  if (TopRightFixedBanner.empty()) return;
  AdService& sdk = AdService::Current();
  sdk.CreateBanner(TopRightFixedBanner, AdViewPosition::TopRight);
  sdk.SetBannerBackgroundColor(TopRightFixedBanner, {0.f, 0.f, 0.f, 0.f});
  bannersCreated_ = true;
}

// Three switches must agree for a banner: EnableAds, BannerCheckAll and its own. The View test
// skips a banner that was not created, as when the call comes before set-up or the unit has no
// identifier.
void AdMediationManager::ShowBanner() {
  if (!On(AdCheck::BannerCheckAll)) return;
  AdService& sdk = AdService::Current();
  if (On(AdCheck::ControllableBanner) && sdk.View(ControllableBannerAdUnitId))
    sdk.ShowBanner(ControllableBannerAdUnitId);
  if (On(AdCheck::TopRightFixedBanner) && sdk.View(TopRightFixedBanner)) sdk.ShowBanner(TopRightFixedBanner);
}

// Asks no switch, so a banner already up can still be taken down after its switch went off
// remotely.
void AdMediationManager::HideBanner() {
  AdService& sdk = AdService::Current();
  if (sdk.View(ControllableBannerAdUnitId)) sdk.HideBanner(ControllableBannerAdUnitId);
  if (sdk.View(TopRightFixedBanner)) sdk.HideBanner(TopRightFixedBanner);
}

void AdMediationManager::InitializeMRecAds() {
  AdService& sdk = AdService::Current();
  auto& ev = sdk.MRec;
  auto mine = [this](const std::string& id) { return !id.empty() && id == MRecAdUnitId; };
  ev.OnAdLoadedEvent.AddListener(this, [mine](const std::string& id, const AdInfo&) {
    if (mine(id) && On(AdCheck::MREC)) engine::Log::Info("MRec ad loaded");
  });
  ev.OnAdLoadFailedEvent.AddListener(this, [mine](const std::string& id, const ErrorInfo& e) {
    if (mine(id) && On(AdCheck::MREC))
      engine::Log::Info(std::string("MRECCCCCCCCCCCCCCCCCCCCCCCCC ad failed to load with error code: ") +
                        ErrorCodeName(e.code));
  });
  ev.OnAdClickedEvent.AddListener(this, [mine](const std::string& id, const AdInfo&) {
    if (mine(id)) engine::Log::Info("MRec ad clicked");
  });
  ev.OnAdRevenuePaidEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo& info) {
    if (!mine(id)) return;
    engine::Log::Info("MRec ad revenue paid");
    ReportRevenue(info);
  });
  if (MRecAdUnitId.empty()) return;
  const RemoteConfigManager* rc = Remote();
  sdk.CreateMRec(MRecAdUnitId, MRecPositionFor(rc ? rc->MRECBannerPosition : 0));
  mrecCreated_ = true;
}

// Does nothing before set-up, when this manager has created no view yet, and a call that came too
// early is not made up for later.
void AdMediationManager::ShowMRecBanner() {
  AdService& sdk = AdService::Current();
  if (On(AdCheck::MREC) && sdk.View(MRecAdUnitId)) sdk.ShowMRec(MRecAdUnitId);
}

void AdMediationManager::HideMRecBanner() {
  AdService& sdk = AdService::Current();
  if (sdk.View(MRecAdUnitId)) sdk.HideMRec(MRecAdUnitId);
}

// ---- app-open -------------------------------------------------------------------------------

void AdMediationManager::InitializeAppOpenAds() {
  auto& ev = AdService::Current().AppOpen;
  auto mine = [this](const std::string& id) { return !id.empty() && id == AppOpenAdUnitId; };
  ev.OnAdLoadedEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo&) {
    // Only the first ad of a start is shown by its load event. Later loads, requested after a
    // dismissal or on a return to the app, stay ready until the next ShowAppOpenIfReady.
    if (!mine(id) || !appOpenAtStart_) return;
    appOpenAtStart_ = false;
    ShowAppOpenIfReady();
  });
  ev.OnAdLoadFailedEvent.AddListener(this, [this, mine](const std::string& id, const ErrorInfo&) {
    if (!mine(id) || !appOpenAtStart_) return;
    appOpenAtStart_ = false;  // no app-open ad this start: the banners go up without it
    ShowBanner();
  });
  ev.OnAdHiddenEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo&) {
    if (!mine(id)) return;
    AdService::Current().LoadAppOpenAd(AppOpenAdUnitId);
    ShowBanner();
  });
  ev.OnAdRevenuePaidEvent.AddListener(this, [this, mine](const std::string& id, const AdInfo& info) {
    if (mine(id)) ReportRevenue(info);
  });
}

// Either shows an ad or requests one, not both: an ad requested here after the start is seen on a
// later return. Before set-up it does nothing, as the remote identifiers and the listeners may not
// be in place yet.
void AdMediationManager::ShowAppOpenIfReady() {
  // Also reached on every return to the app: the remote switches hold here too.
  if (!setUp_ || !On(AdCheck::EnableAppOpenAD) || AppOpenAdUnitId.empty()) return;
  AdService& sdk = AdService::Current();
  if (sdk.IsAppOpenAdReady(AppOpenAdUnitId)) {
    // Tested before HideBanner, so that leaving early keeps the banners up; no app-open dismissal
    // would follow to bring them back.
    if (sdk.IsShowingFullscreenAd()) return;
    HideBanner();
    sdk.ShowAppOpenAd(AppOpenAdUnitId);
  } else {
    sdk.LoadAppOpenAd(AppOpenAdUnitId);
  }
}

void AdMediationManager::OnApplicationPause(bool paused) {
  if (paused) return;
  if (engine::Engine::Current().Scenes().ActiveName() != "Splash") ShowAppOpenIfReady();
}

// ---- revenue, test button ---------------------------------------------------------------------

void AdMediationManager::ReportRevenue(const AdInfo& info) {
  // Sent once per revenue event, for all five ad formats alike, with the divided amount as text.
  engine::Analytics::Current().LogEvent(
      "ad_impression", {{"ad_platform", kAdPlatform},
                        {"ad_source", info.networkName},
                        {"ad_unit_name", info.adUnitIdentifier},
                        {"ad_format", engine::ads::FormatLabel(info.format)},
                        {"value", engine::FormatDouble(ReportedRevenue(info.revenue))},
                        {"currency", "USD"}});
}

void AdMediationManager::OpenMediationDebugger() {
  AdService::Current().ShowMediationDebugger();
}

void AdMediationManager::Update() {
  // The test-ads button is up exactly while the remote check TestAds is on.
  if (engine::SceneObject* b = testAdsButton.Get()) {
    const RemoteConfigManager* rc = Remote();
    // EnableAds is not tested here. Asking each frame picks up a later fetch, while SetActive is
    // called only on a change.
    const bool on = rc && rc->GetBoolValue(AdCheck::TestAds);
    if (b->ActiveSelf() != on) b->SetActive(on);
  }
}

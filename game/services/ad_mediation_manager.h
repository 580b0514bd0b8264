#pragma once
// AdMediationManager: the app's front to the advertising SDK. The first one of a run stays
// in charge across scene loads. The ad units it serves are not built in: the remote
// settings hand them over (RemoteConfigManager), checked, after every fetch; every kind is
// switched by them (see Allows).
//
// Start-up: the player is asked once whether ads may be shown ("OnConsentGranted": 1 once the
// SDK has initialised after a yes, 0 after a no, when no ad is ever loaded). The SDK key is
// the services' configuration, handed to the SDK by the platform layer, never part of the
// code. The ad kinds are set up once the SDK is initialised and the first remote settings
// have arrived (before that there are no unit identifiers to load).
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/services/ad_types.h"
#include "game/services/remote_config_manager.h"

class AdMediationManager : public engine::Behaviour {
 public:
  using RewardCallback = std::function<void()>;
  // Used in log lines only.
  enum class AdType { Rewarded = 0, Interstitial = 1, Banner = 2, Square = 3 };
  static const char* ToString(AdType type);

  // The revenue report's "ad_platform": the mediation layer this build serves ads through.
  static constexpr const char* kAdPlatform = "LocalMediation";
  static constexpr const char* kConsentKey = "OnConsentGranted";
  // Retry waits: 2^n seconds after the n-th failed load in a row, at most 2^6.
  static constexpr int kMaxRetryExponent = 6;
  // A rewarded readiness wait: up to three 1-second waits.
  static constexpr int kReadinessWaits = 3;

  static engine::Ref<AdMediationManager> Instance;

  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string TopRightFixedBanner;
  std::string ControllableBannerAdUnitId;
  std::string MRecAdUnitId;
  std::string AppOpenAdUnitId;
  int _interstitialRetryAttempt = 0;
  int _rewardedRetryAttempt = 0;
  RewardCallback OnRewardReceived;
  // Designer: the consent question (hidden until asked), and its test-ads button's parent.
  engine::Ref<engine::SceneObject> consentPanel;
  engine::Ref<engine::SceneObject> testAdsButton;
  // Off: the question is not asked this run, and without an earlier yes no ad is shown.
  bool askConsent = true;

  void ShowInterstitial(AdPlacement placement);
  // Shows a rewarded ad whose end runs `callback`; `rewardLine` is what the ad says it
  // earns. False when nothing is shown (switched off or none ready): no reward follows.
  bool ShowRewardedAd(RewardCallback callback, const std::string& placement = "",
                      const std::string& rewardLine = "");
  void ShowBanner();
  void HideBanner();
  void ShowMRecBanner();
  void HideMRecBanner();
  bool isInterReady() const;
  // Whether a rewarded ad for `placement` can be shown now. Answers from the current state:
  // no frame ever waits for it.
  bool RewardChecks(AdPlacement placement) const;
  // RewardChecks, and ShowRewardedAd's own switches: a button offering the ad may show.
  bool CanShowRewarded(AdPlacement placement) const { return On(RemoteConfigManager::AdCheck::ShowRewarded) && RewardChecks(placement); }
  // The same, given a little time: checks now and after each of up to three 1-second waits,
  // while frames go on, then answers through `answer` (at once when ready now).
  void RewardChecksWithin(AdPlacement placement, std::function<void(bool)> answer);
  void ShowAppOpenIfReady();
  void LoadInterstitial();
  void LoadRewardedAd();

  // The consent question's buttons.
  void GrantConsent();
  void DeclineConsent();
  bool ConsentAsked() const;
  // The test-ads button (and the mediation debugger it opens).
  void OpenMediationDebugger();

  // Seconds before the next load after `attempt` failed loads in a row.
  static float RetryDelaySeconds(int attempt);
  // The remote position codes, mapped onto the SDK's screen positions.
  static engine::ads::AdViewPosition ControllableBannerPositionFor(int code);
  static engine::ads::AdViewPosition MRecPositionFor(int code);
  // What an impression of `revenue` is reported as: divided by the remote AdDivisionValue
  // as it stands when reporting (0 or less counts as 1).
  static double ReportedRevenue(double revenue);
  bool IsSetUp() const { return setUp_; }
  // The remote switch `check`, under the master switch "EnableAds".
  static bool On(RemoteConfigManager::AdCheck check);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  const char* TypeName() const override { return "AdMediationManager"; }

 private:
  void OnSdkInitialized(bool ok);
  engine::Sequence SetUpOnceFetched();
  engine::Sequence RetryLoad(float seconds, bool rewarded);
  engine::Sequence WaitForRewarded(AdPlacement placement, std::function<void(bool)> answer);
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeControllableBanner();
  void InitializeTopRightBanner();
  void InitializeMRecAds();
  void InitializeAppOpenAds();
  void ReportRevenue(const engine::ads::AdInfo& info);
  // The remote switch `check` and the master switch "EnableAds".
  static bool AdsEnabled();

  bool setUp_ = false;
  bool appOpenAtStart_ = false;  // the first app-open ad is shown as soon as it loads
  bool bannersCreated_ = false, mrecCreated_ = false;
};

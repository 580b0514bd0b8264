#pragma once
// AdService: the mediation SDK front the game talks to: initialise, load/ready/show of
// interstitial, rewarded and app-open ads, banners and MRECs, the mediation debugger, and
// every notification of their lifecycle. Served by the LocalAdNetwork; full-screen ads are
// put on screen by an AdPresenter. Notifications are queued and delivered on the main
// thread at the start of a later frame (never inside the call that caused them).
//
// The SDK key is the service's own configuration (SetSdkKey, from the services
// configuration file), never a setting of the player's store. Full-screen timing settings:
// "ads.interstitial_duration" (5 s), "ads.rewarded_duration" (15 s), "ads.close_delay"
// (interstitial and app-open close button, 3 s).
//
// A full-screen ad covers the game as on a phone, where the game underneath is paused: game
// time is held (Time::Hold, kTimeHold) from the moment the ad is on screen until it is closed,
// and runs on at whatever scale the game had set unless something else holds it still.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/event.h"
#include "engine/core/frame.h"
#include "engine/core/math.h"
#include "engine/services/ad_presenter.h"
#include "engine/services/ad_types.h"
#include "engine/services/local_ad_network.h"

namespace engine {
class Engine;
}

namespace engine::ads {

struct FullscreenAdEvents {
  Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
  Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
  Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
  Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
  Event<const std::string&, const AdInfo&> OnAdClickedEvent;
  Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
  Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
  Event<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;  // rewarded only
};

struct ViewAdEvents {
  Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
  Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
  Event<const std::string&, const AdInfo&> OnAdClickedEvent;
  Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
};

// What the renderer needs to draw a banner or MREC.
struct AdViewState {
  AdFormat format = AdFormat::Banner;
  AdViewPosition position = AdViewPosition::BottomCenter;
  Vec4 backgroundColor{0.f, 0.f, 0.f, 0.f};
  bool visible = false;
  bool loaded = false;
  bool revenueReported = false;  // one impression per load
};

class AdService final : public Subsystem {
 public:
  // Where older builds kept the SDK key in the settings store; only ever deleted now.
  static constexpr const char* kLegacySdkKeySetting = "ads.sdk_key";
  // The reason game time is held while a full-screen ad is on screen.
  static constexpr const char* kTimeHold = "fullscreen ad";

  explicit AdService(uint64_t seed = 0);
  ~AdService() override;
  static AdService& Of(Engine& engine);
  static AdService& Current();

  // The app's key, used by the next InitializeSdk. Kept in memory only and never logged.
  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  // Checks the SDK key; OnSdkInitializedEvent follows on a later frame.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  Event<const SdkConfiguration&> OnSdkInitializedEvent;

  FullscreenAdEvents Interstitial, Rewarded, AppOpen;
  ViewAdEvents Banner, MRec;

  void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
  bool IsInterstitialReady(const std::string& adUnitId) const {
    return IsReady(AdFormat::Interstitial, adUnitId);
  }
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") {
    Show(AdFormat::Interstitial, adUnitId, placement);
  }
  void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
  bool IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(AdFormat::Rewarded, adUnitId); }
  // `reward` is what the ad offers; its label is the reward line shown on the ad.
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                      Reward reward = Reward{"reward", 1}) {
    Show(AdFormat::Rewarded, adUnitId, placement, std::move(reward));
  }
  void LoadAppOpenAd(const std::string& adUnitId) { Load(AdFormat::AppOpen, adUnitId); }
  bool IsAppOpenAdReady(const std::string& adUnitId) const { return IsReady(AdFormat::AppOpen, adUnitId); }
  void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = "") {
    Show(AdFormat::AppOpen, adUnitId, placement);
  }

  // Banners and MRECs load when created and show once both loaded and shown.
  void CreateBanner(const std::string& adUnitId, AdViewPosition position) {
    CreateView(AdFormat::Banner, adUnitId, position);
  }
  void SetBannerBackgroundColor(const std::string& adUnitId, const Vec4& color);
  void ShowBanner(const std::string& adUnitId) { SetViewVisible(AdFormat::Banner, adUnitId, true); }
  void HideBanner(const std::string& adUnitId) { SetViewVisible(AdFormat::Banner, adUnitId, false); }
  void DestroyBanner(const std::string& adUnitId) { DestroyView(AdFormat::Banner, adUnitId); }
  void CreateMRec(const std::string& adUnitId, AdViewPosition position) {
    CreateView(AdFormat::MRec, adUnitId, position);
  }
  void ShowMRec(const std::string& adUnitId) { SetViewVisible(AdFormat::MRec, adUnitId, true); }
  void HideMRec(const std::string& adUnitId) { SetViewVisible(AdFormat::MRec, adUnitId, false); }
  void DestroyMRec(const std::string& adUnitId) { DestroyView(AdFormat::MRec, adUnitId); }
  const AdViewState* View(const std::string& adUnitId) const;
  const std::map<std::string, AdViewState>& Views() const { return views_; }

  // Lists the network, its settings and every ad unit with its state in the log.
  void ShowMediationDebugger();
  bool IsMediationDebuggerShowing() const { return debuggerShowing_; }
  void HideMediationDebugger() { debuggerShowing_ = false; }

  bool IsShowingFullscreenAd() const { return showing_.has_value(); }
  LocalAdNetwork& Network() { return network_; }
  void SetPresenter(std::unique_ptr<AdPresenter> presenter);
  AdPresenter& Presenter() { return *presenter_; }

  void BeginFrame() override;

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    UnitState state = UnitState::Idle;
    float loadRemaining = 0.f;
    LoadOutcome outcome;
  };
  static Unit MakeUnit(AdFormat format) {
    Unit u;
    u.format = format;
    return u;
  }
  struct Showing {
    std::string adUnitId;
    AdInfo info;
    AdPresentation presentation;
    float elapsed = 0.f;
    bool clicked = false;
  };
  void Load(AdFormat format, const std::string& adUnitId);
  bool IsReady(AdFormat format, const std::string& adUnitId) const;
  void Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
            Reward reward = Reward{"reward", 1});
  void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
  void SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible);
  void DestroyView(AdFormat format, const std::string& adUnitId);
  FullscreenAdEvents& EventsFor(AdFormat format);
  ViewAdEvents& ViewEventsFor(AdFormat format);
  AdInfo InfoFor(AdFormat format, const std::string& adUnitId, const std::string& placement = "") const;
  void Post(std::function<void()> notification) { queue_.push_back(std::move(notification)); }
  void AdvanceLoads(float dt);
  void AdvancePresentation(float dt);
  void FinishPresentation();

  LocalAdNetwork network_;
  std::unique_ptr<AdPresenter> presenter_;
  std::string sdkKey_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool debuggerShowing_ = false;
  std::map<std::string, Unit> units_;  // ordered: loads complete in a reproducible order
  std::map<std::string, AdViewState> views_;
  std::map<std::string, Unit> viewLoads_;
  std::optional<Showing> showing_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace engine::ads

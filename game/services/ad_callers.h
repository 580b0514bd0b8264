#pragma once
// The small components that ask the advertising manager for ads: the caller that gates and
// logs requests (AdCaller), the timed interstitial, the scene-bound forwarders, the ad
// buttons and the MREC trigger of a panel.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "game/presentation/button_clicks.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/remote_config_manager.h"

// Forwards requests to the manager, gated by its own switches, and logs each one. A newer
// caller replaces an older one (whose component goes).
class AdCaller : public engine::Behaviour {
 public:
  static engine::Ref<AdCaller> Instance;

  bool enableAds = true;
  bool callBanner = false;  // show the banners when enabled
  bool enableDebugger = true;

  void ShowBanner();
  void ShowInterstitial(AdPlacement placement, const engine::Component* caller);
  void ShowSquare(const engine::Component* caller);
  void HideSquare(const engine::Component* caller);

  // The request log line ("Ad called" / "Ad Hidding").
  static std::string RequestLine(const char* what, AdMediationManager::AdType type, const std::string& placement,
                                 const std::string& placementValue = "");

  void Awake() override;
  void OnEnable() override;
  const char* TypeName() const override { return "AdCaller"; }
};

// Every `delay` seconds of game time, a 2-second loading notice and then an interstitial
// when one may be shown in the gameplay scene. The period is the remote TimeBasedAdInt, read
// once the remote settings have arrived, and never under 30 s.
class TimeBasedAdCaller : public engine::Behaviour {
 public:
  static engine::Ref<TimeBasedAdCaller> instance;
  static constexpr float kNoticeSeconds = 2.f;

  engine::Ref<engine::SceneObject> loadingText;
  float delay = 200.f;

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "TimeBasedAdCaller"; }

 private:
  engine::Sequence TimedAds();
};

// Operations bound in the scenes.
class ShowAds : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> rewardedAdBtn;

  void ShowBanner();
  void ShowInterstitial();
  void ShowMREC();
  void HideMREC();
  // Shows rewardedAdBtn once a rewarded ad is known to be ready (asked without holding up a
  // frame), hides it otherwise.
  void CheckRewardedAd();
  void ShowRewarded();
  const char* TypeName() const override { return "ShowAds"; }
};

class ButtonClickInterstitial : public ButtonClicks {
 public:
  AdPlacement placement = AdPlacement::Play;
  void OnClick() override;
  const char* TypeName() const override { return "ButtonClickInterstitial"; }
};

// Registers its click; the rewarded request itself is bound elsewhere.
class ButtonClickRewarded : public ButtonClicks {
 public:
  AdPlacement placement = AdPlacement::GetCoinsRewardAds;
  void OnClick() override {}
  const char* TypeName() const override { return "ButtonClickRewarded"; }
};

class CallInterstitial : public engine::Behaviour {
 public:
  AdPlacement placement = AdPlacement::Play;
  void ShowInterstial();
  const char* TypeName() const override { return "CallInterstitial"; }
};

// A panel that carries it shows the MREC while it is open.
class SquareBannerTrigger : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "SquareBannerTrigger"; }
};

// Keeps a rewarded-ad button up exactly while a rewarded ad for `placement` could be shown
// (the remote switches on and one loaded); asked every frame, without waiting.
class RewardedOffer : public engine::Behaviour {
 public:
  AdPlacement placement = AdPlacement::GetCoinsRewardAds;
  engine::Ref<engine::SceneObject> button;

  void Update() override;
  const char* TypeName() const override { return "RewardedOffer"; }
};

#pragma once
// AdMediationManager: the app's front to the advertising SDK. The first one of a run stays
// in charge across scene loads. The ad units it serves are not built in: the remote
// settings hand them over (RemoteConfigManager), checked, after every fetch.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class AdMediationManager : public engine::Behaviour {
 public:
  static engine::Ref<AdMediationManager> Instance;

  std::string InterstitialAdUnitId;
  std::string TopRightFixedBanner;
  std::string ControllableBannerAdUnitId;
  std::string RewardedAdUnitId;
  std::string MRecAdUnitId;
  std::string AppOpenAdUnitId;

  void Awake() override;
  const char* TypeName() const override { return "AdMediationManager"; }
};

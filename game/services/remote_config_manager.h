#pragma once
// RemoteConfigManager: fetches the remote settings at start, keeps them for the whole run and
// answers, for the advertising, whether an ad kind or a placement is switched on. After every
// fetch it hands the ad unit identifiers to the advertising manager; a designer-set delay
// after it is enabled it fires onEnableDelayEvent if ads are enabled. The first one of a run
// stays in charge across scene loads; a later one still asks for a fetch, then goes.
//
// The values come from outside and are checked: besides the type checks of the settings
// service, an ad unit identifier must be 16 lower-case hexadecimal digits and a banner
// position one of the codes the advertising places banners by. Anything else is refused with one line, and the
// default stands.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
struct RemoteFetchResult;
}
class AdMediationManager;

// The placements; each member's name is also its remote key.
enum class AdPlacement {
  Play,
  CharacterSelection,
  ModeSelection,
  LevelSelection,
  Pause,
  LevelComplete,
  Failed,
  Setting,
  InGameInventory,
  SplashInterstitial,
  ReviveAds,
  GetCoins,
  GetFuelStamina,
  CharacterCarPurchaseRV,
  ShopItem,
  SkipLevel,
  CharacterCarPurchaseRVRewardAds,
  GetCoinsRewardAds,
  GetFuelStaminaRewardAds,
  GetPowerUpRewardAd,
  ShopActivationValue,
  Exit,
  FreeMode,
  TimeBasedAdBool,
};
inline constexpr int kAdPlacementCount = 24;
const char* ToString(AdPlacement placement);

class RemoteConfigManager : public engine::Behaviour {
 public:
  // The ad-kind switches; each member's name is also its remote key.
  enum class AdCheck {
    TestAds,
    TopRightFixedBanner,
    ControllableBanner,
    ShowRewarded,
    MREC,
    BannerCheckAll,
    RewardCheckAll,
    InterstitialCheckAll,
    EnableAppOpenAD,
    AlternateLevelFail,
    AlternateLevelComplete,
  };
  static constexpr int kAdCheckCount = 11;
  static const char* ToString(AdCheck check);

  struct RcBool {
    std::string Name;
    bool Value = false;
  };

  // The shortest period the timed interstitial may have, whatever the remote value.
  static constexpr int kMinTimeBasedAdSeconds = 30;

  static engine::Ref<RemoteConfigManager> Instance;

  engine::Ref<AdMediationManager> adsManager;
  bool isAdsEnable = false;
  engine::Event<> onEnableDelayEvent;
  float delayToEnableAds = 0.f;
  std::vector<RcBool> adPlacementBools;
  std::vector<RcBool> adCheckBools;
  int ControllableBannerPosition = 0;
  int MRECBannerPosition = 0;
  int InterstitialSkipLevel = 0;
  int InterstitialSkipLevelComplete = 0;
  int AdDivisionValue = 0;
  int TimeBasedAdInt = 200;

  bool GetBoolValue(AdPlacement placement) const;
  bool GetBoolValue(AdCheck check) const;

  // What revenue reports divide by, read when reporting (the fetched value arrives after
  // start-up): AdDivisionValue, with 0 or less counting as 1.
  int RevenueDivisor() const { return AdDivisionValue > 0 ? AdDivisionValue : 1; }
  // The timed interstitial's period, read when it is needed: TimeBasedAdInt, at least 30 s.
  int TimeBasedAdSeconds() const {
    return TimeBasedAdInt > kMinTimeBasedAdSeconds ? TimeBasedAdInt : kMinTimeBasedAdSeconds;
  }

  // Fetch completed: reads every remote key into the fields above.
  void AdsStatus(const engine::RemoteFetchResult& result);
  // A fetch has completed (the values above are the fetched ones, or their defaults).
  bool HasFetched() const { return fetched_; }

  static bool IsAdUnitId(std::string_view text);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  const char* TypeName() const override { return "RemoteConfigManager"; }

 private:
  engine::Sequence SignInAndFetch();
  engine::Sequence EnableAdsAfterDelay();
  int ReadBannerPosition(const std::string& key, int last) const;
  std::string ReadAdUnitId(const std::string& key) const;

  bool isFirst_ = false;
  bool fetched_ = false;
  bool connectionAnswered_ = false, connected_ = false;
  bool initAnswered_ = false, signInAnswered_ = false;
};

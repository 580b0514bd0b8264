/*
 * Two sequences run side by side here. Awake starts the one that tests the connection,
 * initializes, signs in and fetches, and the completed fetch lands in AdsStatus, which copies the
 * settings into the public fields and the ad unit identifiers into the advertising manager.
 * OnEnable fills the two switch lists and starts the delay that ends in onEnableDelayEvent.
 * Neither sequence waits for the other, so the delay decides by the value isAdsEnable holds when
 * it runs out. Readers look switches up by name in the lists, which hold false until a fetch fills
 * them.
 */
#include "game/services/remote_config_manager.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/services/remote_settings.h"
#include "engine/text/json_input.h"
#include "game/data/data_files.h"
#include "game/services/ad_mediation_manager.h"

namespace {

// Indexed by the enum value, so the order must match AdPlacement. One name too many does not
// compile, but one too few does and leaves a null pointer at the end.
constexpr std::array<const char*, kAdPlacementCount> kPlacementNames = {
    "Play",
    "CharacterSelection",
    "ModeSelection",
    "LevelSelection",
    "Pause",
    "LevelComplete",
    "Failed",
    "Setting",
    "InGameInventory",
    "SplashInterstitial",
    "ReviveAds",
    "GetCoins",
    "GetFuelStamina",
    "CharacterCarPurchaseRV",
    "ShopItem",
    "SkipLevel",
    "CharacterCarPurchaseRVRewardAds",
    "GetCoinsRewardAds",
    "GetFuelStaminaRewardAds",
    "GetPowerUpRewardAd",
    "ShopActivationValue",
    "Exit",
    "FreeMode",
    "TimeBasedAdBool",
};

// Same rule as above: the order must match AdCheck, and the count must match kAdCheckCount.
constexpr std::array<const char*, RemoteConfigManager::kAdCheckCount> kCheckNames = {
    "TestAds",          "TopRightFixedBanner",   "ControllableBanner", "ShowRewarded",
    "MREC",             "BannerCheckAll",        "RewardCheckAll",     "InterstitialCheckAll",
    "EnableAppOpenAD",  "AlternateLevelFail",    "AlternateLevelComplete",
};

// The position codes the advertising knows: 1 to 5 for the controllable banner, 1 to 8 for
// the MREC, 0 for the default place of each.
constexpr int kLastControllableBannerPosition = 5;
constexpr int kLastMRECBannerPosition = 8;

// A name that is not in the list reads as false, and so does every name while the list is still
// empty, before OnEnable has run.
bool ValueOf(const std::vector<RemoteConfigManager::RcBool>& list, const char* name) {
  for (const RemoteConfigManager::RcBool& b : list)
    if (b.Name == name) return b.Value;
  return false;
}

// Fills a list with one switch per name, all off. The size alone tells whether it was built: a
// placement list of 24 entries is left as it is, while one of 23 is cleared and built anew, losing
// its values.
template <size_t N>
void Build(std::vector<RemoteConfigManager::RcBool>& list, const std::array<const char*, N>& names) {
  if (list.size() == N) return;  // a re-enable keeps what was fetched
  list.clear();
  for (const char* n : names) list.push_back({n, false});
}

// Logs the refusal only; the caller returns the default itself. `quoted` goes into the line as
// given, so the caller must have made it printable.
void Refuse(const std::string& key, const std::string& quoted, const std::string& what) {
  const std::string& source = engine::RemoteSettings::Current().Source();
  engine::Log::Error("remote settings: " + source + ": key '" + key + "' is " + quoted + ", not " + what +
                     "; using the default");
}

}  // namespace

const char* ToString(AdPlacement placement) {
  const int i = static_cast<int>(placement);
  return i >= 0 && i < kAdPlacementCount ? kPlacementNames[static_cast<size_t>(i)] : "";
}

const char* RemoteConfigManager::ToString(AdCheck check) {
  const int i = static_cast<int>(check);
  return i >= 0 && i < kAdCheckCount ? kCheckNames[static_cast<size_t>(i)] : "";
}

engine::Ref<RemoteConfigManager> RemoteConfigManager::Instance;

// The length must be exact and upper-case digits fail: sixteen characters with one 'A' among them
// are refused.
bool RemoteConfigManager::IsAdUnitId(std::string_view text) {
  if (text.size() != 16) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool RemoteConfigManager::GetBoolValue(AdPlacement placement) const {
  // The leading :: is needed: inside the class, the static ToString(AdCheck) hides the global one
  // for placements.
  return ValueOf(adPlacementBools, ::ToString(placement));
}

bool RemoteConfigManager::GetBoolValue(AdCheck check) const {
  return ValueOf(adCheckBools, ToString(check));
}

void RemoteConfigManager::Awake() {
  // Claimed at once rather than after the sign-in, so no reader ever finds no instance
  // while the first fetch is on its way.
  if (!Instance) {
    Instance = this;
    isFirst_ = true;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(&Owner());
  }
  engine::RemoteSettings& rs = engine::RemoteSettings::Current();
  // A path that was set earlier is kept; the game's own file is only the fallback.
  if (rs.DocumentPath().empty()) rs.SetDocumentPath(game::AssetDirectory() + "/remote_settings.json");
  StartSequence(SignInAndFetch());
}

// Each step subscribes first, then asks, then waits for a flag its listener sets, so an answer
// given inside the call counts too. The flags say that an answer came, not that it was good: after
// a failed initialization or sign-in the sequence still moves on.
engine::Sequence RemoteConfigManager::SignInAndFetch() {
  engine::RemoteSettings& rs = engine::RemoteSettings::Current();
  rs.OnConnectionTested.AddListener(this, [this](bool ok) {
    connectionAnswered_ = true;
    connected_ = ok;
  });
  rs.TestConnection();
  co_await engine::WaitUntil([this] { return connectionAnswered_; });
  if (connected_) {
    if (!rs.IsInitialized()) {
      rs.OnInitialized.AddListener(this, [this](bool) { initAnswered_ = true; });
      rs.Initialize();
      co_await engine::WaitUntil([this] { return initAnswered_; });
    }
    if (!rs.IsSignedIn()) {
      rs.OnSignedIn.AddListener(this, [this](bool, const std::string&) { signInAnswered_ = true; });
      rs.SignInAnonymously();
      co_await engine::WaitUntil([this] { return signInAnswered_; });
    }
  }
  // Outside the connection branch on purpose of order: with no connection the steps above are
  // skipped, but the fetch is still asked for.
  rs.OnFetchCompleted.AddListener(this, [this](const engine::RemoteFetchResult& r) { AdsStatus(r); });
  rs.Fetch();
  // A later instance never took over Instance, so it can go once its request is made. The first
  // one's fetch listener is not removed here.
  if (!isFirst_) engine::Destroy(&Owner());
}

void RemoteConfigManager::Start() {
  // Without the manager only the ad unit identifiers are lost; AdsStatus still stores the other
  // settings.
  if (!adsManager)
    engine::Log::Warning(Owner().Name() + ": RemoteConfigManager.adsManager is not set; the ad units go nowhere");
}

void RemoteConfigManager::OnEnable() {
  Build(adPlacementBools, kPlacementNames);
  Build(adCheckBools, kCheckNames);
  StartSequence(EnableAdsAfterDelay());
}

engine::Sequence RemoteConfigManager::EnableAdsAfterDelay() {
  co_await engine::Wait(delayToEnableAds);
  // A report, not a fault: info level, so a clean start logs no error.
  engine::Log::Info(std::string("EnableAds ") + (isAdsEnable ? "True" : "False"));
  if (isAdsEnable) onEnableDelayEvent.Invoke();
}

// Returns a code from 0 to `last`. With last = 5, a fetched 5 is kept, while 6 or -1 is logged and
// becomes 0. A missing key yields the default 0, which is in range, so it logs nothing.
int RemoteConfigManager::ReadBannerPosition(const std::string& key, int last) const {
  const int v = engine::RemoteSettings::Current().GetInt(key, 0);
  if (v >= 0 && v <= last) return v;
  Refuse(key, std::to_string(v), "a banner position (0 to " + std::to_string(last) + ")");
  return 0;
}

std::string RemoteConfigManager::ReadAdUnitId(const std::string& key) const {
  std::string v = engine::RemoteSettings::Current().GetString(key, "");
  // An empty text passes without an error, since it is also what a missing key gives.
  if (v.empty() || IsAdUnitId(v)) return v;
  Refuse(key, engine::JsonExcerpt(nlohmann::json(v)), "an ad unit identifier (16 lower-case hexadecimal digits)");
  return "";
}

// The result argument is not looked at: every value is read back from the settings service, each
// with its own default, so a key the service does not hold resets its field.
void RemoteConfigManager::AdsStatus(const engine::RemoteFetchResult&) {
  engine::RemoteSettings& rs = engine::RemoteSettings::Current();
  isAdsEnable = rs.GetBool("EnableAds", false);
  engine::Log::Info(isAdsEnable ? "<b><size=15><color=green>Fetch  True</color></size></b>"
                                : "<b><size=15><color=red>Fetch  False</color></size></b>");
  // The entry names serve as the remote keys, so only entries that OnEnable has built are read.
  for (RcBool& b : adPlacementBools) b.Value = rs.GetBool(b.Name, false);
  for (RcBool& b : adCheckBools) b.Value = rs.GetBool(b.Name, false);
  ControllableBannerPosition = ReadBannerPosition("ControllableBannerPosition", kLastControllableBannerPosition);
  MRECBannerPosition = ReadBannerPosition("MRECBannerPosition", kLastMRECBannerPosition);
  InterstitialSkipLevel = rs.GetInt("InterstitialSkipLevel", 0);
  InterstitialSkipLevelComplete = rs.GetInt("InterstitialSkipLevelComplete", 0);
  AdDivisionValue = rs.GetInt("AdDivisionValue", 0);
  TimeBasedAdInt = rs.GetInt("TimeBasedAdInt", 200);
  // Set before the manager check, so HasFetched turns true even when no advertising manager is
  // assigned.
  fetched_ = true;
  AdMediationManager* ads = adsManager.Get();
  if (!ads) return;  // named at start
  ads->InterstitialAdUnitId = ReadAdUnitId("InterstitialAdID");
  ads->TopRightFixedBanner = ReadAdUnitId("TopRightFixedBannerAdUnitId");
  ads->ControllableBannerAdUnitId = ReadAdUnitId("ControllableBannerAdUnitId");
  ads->RewardedAdUnitId = ReadAdUnitId("RewardedAdID");
  ads->MRecAdUnitId = ReadAdUnitId("MRecAdID");
  ads->AppOpenAdUnitId = ReadAdUnitId("AppOpenAdUnitId");
}

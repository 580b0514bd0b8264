/*
 * Follows remote settings from a JSON document, read from a file or a local HTTP server, into the
 * fields of RemoteConfigManager and AdMediationManager. The fixture points the engine's settings
 * at a temporary file, counts completed fetches through a listener, and steps the world until that
 * count rises. Many checks flatten both managers into one map by remote key and compare it with a
 * full table of defaults, so a value landing in the wrong field shows up. Other tests cover
 * refused values, limits applied on reading, the delayed event, repeated scene loads and the
 * cache.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/services/remote_settings.h"
#include "game/scenes/services_setup.h"
#include "game/services/ad_mediation_manager.h"
#include "game/services/remote_config_manager.h"
#include "game/support/game_globals.h"
#include "support/local_http_server.h"
#include "support/test_world.h"

using testing_support::TestWorld;
using AdCheck = RemoteConfigManager::AdCheck;
namespace fs = std::filesystem;

namespace {

// Every value the manager took from the remote settings, by its remote key, as JSON.
std::map<std::string, nlohmann::json> Snapshot(const RemoteConfigManager& rc, const AdMediationManager& ads) {
  std::map<std::string, nlohmann::json> out;
  out["EnableAds"] = rc.isAdsEnable;
  // The loop index is cast to the enum, so the values must run from 0 without gaps. A new
  // placement enters the snapshot by itself, but the comparisons then fail until Defaults() lists
  // it too.
  for (int i = 0; i < kAdPlacementCount; ++i) {
    const auto p = static_cast<AdPlacement>(i);
    out[ToString(p)] = rc.GetBoolValue(p);
  }
  for (int i = 0; i < RemoteConfigManager::kAdCheckCount; ++i) {
    const auto c = static_cast<AdCheck>(i);
    out[RemoteConfigManager::ToString(c)] = rc.GetBoolValue(c);
  }
  // The numbers are the stored fields, not the bounded getters: AdDivisionValue shows its default
  // 0 here although RevenueDivisor() returns 1.
  out["ControllableBannerPosition"] = rc.ControllableBannerPosition;
  out["MRECBannerPosition"] = rc.MRECBannerPosition;
  out["InterstitialSkipLevel"] = rc.InterstitialSkipLevel;
  out["InterstitialSkipLevelComplete"] = rc.InterstitialSkipLevelComplete;
  out["AdDivisionValue"] = rc.AdDivisionValue;
  out["TimeBasedAdInt"] = rc.TimeBasedAdInt;
  out["InterstitialAdID"] = ads.InterstitialAdUnitId;
  // Two similar keys meet here: TopRightFixedBannerAdUnitId fills this identifier, while
  // TopRightFixedBanner is one of the on/off checks above.
  out["TopRightFixedBannerAdUnitId"] = ads.TopRightFixedBanner;
  out["ControllableBannerAdUnitId"] = ads.ControllableBannerAdUnitId;
  out["RewardedAdID"] = ads.RewardedAdUnitId;
  out["MRecAdID"] = ads.MRecAdUnitId;
  out["AppOpenAdUnitId"] = ads.AppOpenAdUnitId;
  return out;
}

class RemoteConfigManagerTest : public ::testing::Test {
 protected:
  RemoteConfigManagerTest() {
    game_testing::ResetGameGlobals();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("sortyard_rcm_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    doc = (dir / "remote.json").string();
    // An empty object is a valid document with all keys missing, so a test that writes nothing
    // else gets the defaults.
    Write("{}");
    engine::RemoteSettings::Of(world.Engine()).SetDocumentPath(doc);
    // Added before a scene loads, so that the first fetch is counted as well.
    engine::RemoteSettings::Of(world.Engine()).OnFetchCompleted.AddListener([this](const engine::RemoteFetchResult&) {
      ++fetches;
    });
  }
  ~RemoteConfigManagerTest() override {
    fs::remove_all(dir);
    game_testing::ResetGameGlobals();
  }
  // Truncation drops the earlier document entirely, so old keys do not linger. The temporary
  // stream closes at the end of the statement, which puts the full text in the file before a fetch
  // is asked for.
  void Write(const char* text) { std::ofstream(doc, std::ios::binary | std::ios::trunc) << text; }
  void WriteJson(const nlohmann::json& j) { Write(j.dump().c_str()); }

  // The scene's managers, with the first fetch done.
  void Load() {
    world.Load([this](engine::Scene& s) { rc = game::AddRemoteServices(s); });
    // AddRemoteServices returns just the config manager, so the ad manager is picked up from its
    // own Instance.
    ads = AdMediationManager::Instance.Get();
    WaitForFetch();
  }
  void WaitForFetch() {
    // The count is read after the fetch was requested, so this relies on completion being reported
    // while the world steps. If it were reported inside Fetch() itself, the loop would wait for
    // another one until the deadline.
    const int before = fetches;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fetches == before && std::chrono::steady_clock::now() < deadline) {
      world.Step(1);
      // Stepping frames alone can outrun the fetch, so a short sleep gives it real time. The 20
      // second deadline turns a hang into a failure.
      if (fetches == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(fetches, before) << "no fetch completed";
  }
  void Refetch() {
    engine::RemoteSettings::Of(world.Engine()).Fetch();
    WaitForFetch();
  }
  int Lines(engine::LogLevel level, const std::string& part) {
    int n = 0;
    for (const auto& e : world.Log().Entries())
      n += e.level == level && e.message.find(part) != std::string::npos;
    return n;
  }

  TestWorld world;
  fs::path dir;
  std::string doc;
  int fetches = 0;
  RemoteConfigManager* rc = nullptr;
  AdMediationManager* ads = nullptr;
};

const std::map<std::string, nlohmann::json>& Defaults() {
  // Built once and kept for the whole process, so references into the table and loops over it stay
  // valid.
  static const std::map<std::string, nlohmann::json> d = [] {
    std::map<std::string, nlohmann::json> m;
    m["EnableAds"] = false;
    // The first 24 names, up to TimeBasedAdBool, are the placements; the remaining 11 are the
    // checks.
    for (const char* k : {"Play", "CharacterSelection", "ModeSelection", "LevelSelection", "Pause", "LevelComplete",
                          "Failed", "Setting", "InGameInventory", "SplashInterstitial", "ReviveAds", "GetCoins",
                          "GetFuelStamina", "CharacterCarPurchaseRV", "ShopItem", "SkipLevel",
                          "CharacterCarPurchaseRVRewardAds", "GetCoinsRewardAds", "GetFuelStaminaRewardAds",
                          "GetPowerUpRewardAd", "ShopActivationValue", "Exit", "FreeMode", "TimeBasedAdBool",
                          "TestAds", "TopRightFixedBanner", "ControllableBanner", "ShowRewarded", "MREC",
                          "BannerCheckAll", "RewardCheckAll", "InterstitialCheckAll", "EnableAppOpenAD",
                          "AlternateLevelFail", "AlternateLevelComplete"})
      m[k] = false;
    for (const char* k : {"ControllableBannerPosition", "MRECBannerPosition", "InterstitialSkipLevel",
                          "InterstitialSkipLevelComplete", "AdDivisionValue"})
      m[k] = 0;
    // The one number whose default is not zero.
    m["TimeBasedAdInt"] = 200;
    for (const char* k : {"InterstitialAdID", "TopRightFixedBannerAdUnitId", "ControllableBannerAdUnitId",
                          "RewardedAdID", "MRecAdID", "AppOpenAdUnitId"})
      m[k] = "";
    return m;
  }();
  return d;
}

// A value other than the default for each key, valid for it.
nlohmann::json Other(const std::string& key, const nlohmann::json& def) {
  // The order matters: the two position keys must be caught before the general number case,
  // because 1000 is outside their ranges. 5 and 8 are the highest positions accepted. What remains
  // are identifiers, which need 16 lower-case hex digits.
  if (def.is_boolean()) return true;
  if (key == "ControllableBannerPosition") return 5;
  if (key == "MRECBannerPosition") return 8;
  if (def.is_number()) return 1000;
  return "0123456789abcdef";
}

TEST_F(RemoteConfigManagerTest, BeforeTheFirstFetchEverySwitchIsOffAndEveryValueItsDefault) {
  // The document already holds values that differ from the defaults, so the snapshot below proves
  // that nothing from it has been applied yet.
  Write(R"({"EnableAds": true, "Play": true, "MREC": true, "TimeBasedAdInt": 40})");
  // The fixture's Load() would wait for the fetch, and this test needs the state before it.
  world.Load([this](engine::Scene& s) { rc = game::AddRemoteServices(s); });
  ads = AdMediationManager::Instance.Get();
  ASSERT_TRUE(rc && ads);
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(Snapshot(*rc, *ads), Defaults());
  // Both switch tables are already full before a fetch, with an entry for each placement and
  // check.
  EXPECT_EQ(rc->adPlacementBools.size(), 24u);
  EXPECT_EQ(rc->adCheckBools.size(), 11u);
  WaitForFetch();
  EXPECT_TRUE(rc->isAdsEnable);
  EXPECT_TRUE(rc->GetBoolValue(AdPlacement::Play));
  EXPECT_TRUE(rc->GetBoolValue(AdCheck::MREC));
  EXPECT_FALSE(rc->GetBoolValue(AdPlacement::Pause));  // missing: off
  EXPECT_EQ(rc->TimeBasedAdInt, 40);
  EXPECT_EQ(Lines(engine::LogLevel::Info, "<b><size=15><color=green>Fetch  True</color></size></b>"), 1);
}

// Each key alone in the document: it reaches its own field and no other.
TEST_F(RemoteConfigManagerTest, EveryRemoteKeyIsReadIntoItsOwnFieldWithItsDefault) {
  Load();
  ASSERT_TRUE(rc && ads);
  EXPECT_EQ(Snapshot(*rc, *ads), Defaults());
  // The sum is the ads switch, 24 placements, 11 checks, six numbers and six identifiers, 48 in
  // all. A name listed twice in Defaults() would collapse in the map and make the count fall
  // short.
  EXPECT_EQ(Defaults().size(), 1u + 24u + 11u + 6u + 6u);
  for (const auto& [key, def] : Defaults()) {
    SCOPED_TRACE(key);
    const nlohmann::json value = Other(key, def);
    // The document holds this key alone, so the key from the round before must also fall back to
    // its default. For TimeBasedAdInt, the expected map is the defaults with 1000 in place of 200.
    WriteJson(nlohmann::json{{key, value}});
    Refetch();
    std::map<std::string, nlohmann::json> expected = Defaults();
    expected[key] = value;
    EXPECT_EQ(Snapshot(*rc, *ads), expected);
  }
  Write("{}");
  Refetch();
  EXPECT_EQ(Snapshot(*rc, *ads), Defaults());
  EXPECT_EQ(Lines(engine::LogLevel::Error, "remote settings"), 0);
}

TEST_F(RemoteConfigManagerTest, BadAdUnitIdsAndBannerPositionsAreRefusedWithOneLineAndTheDefaultKept) {
  struct Case {
    const char* key;
    nlohmann::json value;
    const char* says;  // in the one error line
  };
  // Valid digits but far too many of them; it also puts the limit on message length below to the
  // test.
  const std::string longId(5000, 'a');
  // The identifiers fail by one upper-case letter set, by 15 or 17 characters, by a single "g", or
  // by having 16 characters that are not hex digits, as the path does. Positions are tried one
  // past each end, 6 and -1 or 9, and at the largest 32-bit int. The rest have the wrong JSON
  // type, including 1 for a bool and 2.5 for a whole number.
  const Case cases[] = {
      {"InterstitialAdID", "0123456789ABCDEF", "not an ad unit identifier"},
      {"RewardedAdID", "0123456789abcde", "not an ad unit identifier"},
      {"MRecAdID", "0123456789abcdef0", "not an ad unit identifier"},
      {"AppOpenAdUnitId", "0123456789abcdeg", "not an ad unit identifier"},
      {"TopRightFixedBannerAdUnitId", "../../etc/passwd", "not an ad unit identifier"},
      {"ControllableBannerAdUnitId", " 0123456789abcdef", "not an ad unit identifier"},
      {"InterstitialAdID", longId, "not an ad unit identifier"},
      {"RewardedAdID", 1234567890, "not a string"},
      {"ControllableBannerPosition", 6, "not a banner position (0 to 5)"},
      {"ControllableBannerPosition", -1, "not a banner position (0 to 5)"},
      {"MRECBannerPosition", 9, "not a banner position (0 to 8)"},
      {"MRECBannerPosition", 2147483647, "not a banner position (0 to 8)"},
      {"MRECBannerPosition", "left", "not a whole number"},
      {"EnableAds", 1, "not a bool"},
      {"TimeBasedAdInt", 2.5, "not a whole number"},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump().substr(0, 40));
    // A good value first, so that the refusal visibly puts the default back.
    WriteJson(nlohmann::json{{c.key, Other(c.key, Defaults().at(c.key))}});
    Refetch();
    // Cleared after the good fetch, so the lines counted below belong to the refused value.
    world.Log().Clear();
    WriteJson(nlohmann::json{{c.key, c.value}});
    Refetch();
    EXPECT_EQ(Snapshot(*rc, *ads), Defaults());
    int lines = 0;
    for (const auto& e : world.Log().Entries()) {
      // Ordinary progress lines are ignored; one warning or error in total is allowed, and it must
      // name the key, the reason and the document.
      if (e.level < engine::LogLevel::Warning) continue;
      ++lines;
      EXPECT_NE(e.message.find("key '" + std::string(c.key) + "'"), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(doc), std::string::npos) << e.message;
      EXPECT_LT(e.message.size(), doc.size() + 200) << "quotes only an excerpt";
    }
    EXPECT_EQ(lines, 1);
  }
}

TEST_F(RemoteConfigManagerTest, RevenueDivisorAndTimedIntervalAreBoundedWhenRead) {
  Load();
  struct Case {
    int division, expectedDivisor;
    int interval, expectedSeconds;
  };
  // A divisor below 1 becomes 1, so 0 and -5 both give 1 and the result can be divided by. An
  // interval below 30 becomes 30: 29 and -1 are raised, while 30 and 31 pass unchanged.
  const Case cases[] = {{0, 1, 200, 200}, {-5, 1, 29, 30}, {1000, 1000, 30, 30}, {1, 1, -1, 30}, {7, 7, 31, 31}};
  EXPECT_EQ(rc->RevenueDivisor(), 1);  // the default, 0, before any value arrives
  for (const Case& c : cases) {
    WriteJson(nlohmann::json{{"AdDivisionValue", c.division}, {"TimeBasedAdInt", c.interval}});
    Refetch();
    // The stored field keeps the raw value; the limit applies in the getter.
    EXPECT_EQ(rc->AdDivisionValue, c.division);
    EXPECT_EQ(rc->RevenueDivisor(), c.expectedDivisor) << c.division;
    EXPECT_EQ(rc->TimeBasedAdSeconds(), c.expectedSeconds) << c.interval;
  }
}

TEST_F(RemoteConfigManagerTest, TheDelayedEventFiresOnlyWhenAdsAreEnabled) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    // Each round is a fresh run: the reset lets the new manager become the one that stays instead
    // of giving way to the previous round's.
    game_testing::ResetGameGlobals();
    TestWorld w;
    engine::RemoteSettings::Of(w.Engine()).SetDocumentPath(doc);
    WriteJson(nlohmann::json{{"EnableAds", enabled}});
    RemoteConfigManager* m = nullptr;
    int fired = 0;
    w.Load([&](engine::Scene& s) {
      m = game::AddRemoteServices(s);
      // Registered while the scene is being built, before the delay can have run out.
      m->onEnableDelayEvent.AddListener([&] { ++fired; });
    });
    // Stops 0.1 seconds short of the delay; the 0.2 seconds further down end 0.1 seconds past it.
    w.RunFor(game::kDelayToEnableAds - 0.1f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m->isAdsEnable, enabled);  // fetched well before the delay ends
    w.RunFor(0.2f);
    EXPECT_EQ(fired, enabled ? 1 : 0);
    int said = 0;
    for (const auto& e : w.Log().Entries()) said += e.message == (enabled ? "EnableAds True" : "EnableAds False");
    EXPECT_EQ(said, 1);
    // Running on for five seconds shows that the event does not repeat.
    w.RunFor(5.f);
    EXPECT_EQ(fired, enabled ? 1 : 0);
  }
}

// A second scene's manager still asks for a fetch (which the first one reads), then goes.
TEST_F(RemoteConfigManagerTest, TheFirstManagerOfTheRunStaysAndALaterOneOnlyFetches) {
  Write(R"({"Play": true})");
  Load();
  // The second load overwrites rc with the newcomer, which does not survive, so the first manager
  // is kept here for the checks.
  RemoteConfigManager* first = rc;
  AdMediationManager* firstAds = ads;
  Write(R"({"Play": false, "RewardedAdID": "00000000000000ff"})");
  world.Load([this](engine::Scene& s) { rc = game::AddRemoteServices(s); });
  WaitForFetch();
  // Gives the duplicate objects time to disappear before the scene is searched for them.
  world.Step(2);
  EXPECT_EQ(RemoteConfigManager::Instance.Get(), first);
  EXPECT_EQ(AdMediationManager::Instance.Get(), firstAds);
  // The values come from the second document, although the fetch was asked for by the later
  // manager.
  EXPECT_FALSE(first->GetBoolValue(AdPlacement::Play));
  EXPECT_EQ(firstAds->RewardedAdUnitId, "00000000000000ff");
  EXPECT_EQ(world.Scene().Find("RemoteConfigManager"), nullptr);
  EXPECT_EQ(world.Scene().Find("AdMediationManager"), nullptr);
}

// From an address: the server's document, then, when the server fails, the cache of it.
TEST_F(RemoteConfigManagerTest, AnAddressIsFetchedAndItsCacheStandsInWhenTheServerFails) {
  testing_support::LocalHttpServer server;
  server.Set("/rc.json", {200, R"({"EnableAds": true, "RewardedAdID": "0123456789abcdef", "TimeBasedAdInt": 90})"});
  auto& rs = engine::RemoteSettings::Of(world.Engine());
  rs.SetDocumentPath(server.Url("/rc.json"));
  // The successful fetch leaves its copy here, and the second world below is given the same path.
  rs.SetCachePath((dir / "cache.json").string());
  Load();
  EXPECT_TRUE(rc->isAdsEnable);
  EXPECT_EQ(ads->RewardedAdUnitId, "0123456789abcdef");
  EXPECT_EQ(rc->TimeBasedAdInt, 90);

  // The second world stands for a later run of the game: globals are reset, and the server and the
  // cache file are what it shares with the first.
  game_testing::ResetGameGlobals();
  TestWorld next;
  auto& rs2 = engine::RemoteSettings::Of(next.Engine());
  // The body is empty, so the values checked at the end can come from the cache alone.
  server.Set("/rc.json", {503, ""});
  rs2.SetDocumentPath(server.Url("/rc.json"));
  rs2.SetCachePath((dir / "cache.json").string());
  int done = 0;
  rs2.OnFetchCompleted.AddListener([&](const engine::RemoteFetchResult&) { ++done; });
  RemoteConfigManager* m = nullptr;
  next.Load([&](engine::Scene& s) { m = game::AddRemoteServices(s); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // WaitForFetch() steps the fixture's world and watches its counter, so this world needs a loop
  // of its own.
  while (done == 0 && std::chrono::steady_clock::now() < deadline) {
    next.Step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Completion is reported exactly once even though the server answered with an error.
  ASSERT_EQ(done, 1);
  EXPECT_TRUE(m->isAdsEnable);
  EXPECT_EQ(AdMediationManager::Instance->RewardedAdUnitId, "0123456789abcdef");
  EXPECT_EQ(m->TimeBasedAdInt, 90);
}

TEST(AdUnitId, IsSixteenLowerCaseHexDigits) {
  EXPECT_TRUE(RemoteConfigManager::IsAdUnitId("0123456789abcdef"));
  EXPECT_FALSE(RemoteConfigManager::IsAdUnitId(""));
  EXPECT_FALSE(RemoteConfigManager::IsAdUnitId("0123456789abcdeF"));
  // The explicit length keeps the zero byte, giving 15 digits plus a NUL. The size is right, so
  // the character check must refuse it; without the length the string would end at 15 characters.
  EXPECT_FALSE(RemoteConfigManager::IsAdUnitId(std::string("0123456789abcde\0", 16)));
}

TEST(AdEnums, NamesAreTheRemoteKeysInOrder) {
  EXPECT_STREQ(ToString(AdPlacement::Play), "Play");
  EXPECT_STREQ(ToString(AdPlacement::TimeBasedAdBool), "TimeBasedAdBool");
  // The last placement is 23 and the last check 10, which agrees with the 24 and 11 entries
  // counted elsewhere and with loops that start at 0.
  EXPECT_EQ(static_cast<int>(AdPlacement::TimeBasedAdBool), 23);
  EXPECT_STREQ(RemoteConfigManager::ToString(AdCheck::TestAds), "TestAds");
  EXPECT_STREQ(RemoteConfigManager::ToString(AdCheck::AlternateLevelComplete), "AlternateLevelComplete");
  EXPECT_EQ(static_cast<int>(AdCheck::AlternateLevelComplete), 10);
}

}  // namespace

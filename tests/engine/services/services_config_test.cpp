#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/services/service_config.h"
#include "engine/services/services.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_test_support.h"

namespace engine {
namespace {

// The advertising SDK key is configuration of the service, not the player's progress: it
// outlives a New Game, the store on disk never holds it and the log never shows it. An older
// build kept it in the store; that copy is dropped.
TEST(ServicesConfigTest, TheAdKeyOutlivesANewGameAndNeverReachesTheStoreOrTheLog) {
  settings_test::TempDir dir;
  const std::string key = "dataDirKey0123456789abcdefXYZ";
  settings_test::WriteBytes(dir / "services.json", R"({"ads": {"sdk_key": ")" + key + R"("}})");
  LogCapture log;
  {
    EngineConfig config;
    config.dataDir = dir.Path();
    config.inMemorySettings = false;
    Engine e(config);
    Settings& store = e.GetSettings();
    ASSERT_TRUE(store.IsPersistent());
    store.SetString("ads.sdk_key", "keyOfAnOlderBuild0001");
    ServicesConfig services;
    services.dataDir = dir.Path();
    InstallServices(e, services);
    EXPECT_FALSE(store.HasKey("ads.sdk_key"));

    store.DeleteAll();  // New Game
    ads::AdService& ads = ads::AdService::Of(e);
    ads.InitializeSdk();
    e.Step(2);
    EXPECT_TRUE(ads.IsInitialized());
    ads.ShowMediationDebugger();
    store.SetInt("Cash", 250);
    store.Save();
    e.Step(3);
    for (const auto& [name, value] : store.Values()) {
      EXPECT_EQ(name.find("sdk"), std::string::npos) << name;
      if (const auto* text = std::get_if<std::string>(&value)) {
        EXPECT_NE(*text, key) << name;
      }
    }
  }
  for (const std::string& name : dir.Entries()) {
    if (name.rfind("settings.db", 0) == 0) {
      EXPECT_EQ(settings_test::ReadBytes(dir / name).find(key), std::string::npos) << name;
    }
  }
  EXPECT_FALSE(log.ContainsSubstring(key));
}

// The game ships its key in the assets; it is the key the store used to be seeded with.
TEST(ServicesConfigTest, TheShippedConfigurationHoldsTheGamesKey) {
  LogCapture log;
  const ServiceConfiguration config =
      LoadServiceConfiguration(std::string(SORTYARD_SOURCE_DIR) + "/assets/services.json", "");
  EXPECT_EQ(config.adsSdkKey, "local-development-key");
  EXPECT_TRUE(log.Entries().empty());
}

// A data directory's file replaces the fields it has; a damaged one is reported by file and
// field, never by its content, and what was read before stays.
TEST(ServicesConfigTest, AnOverrideReplacesTheShippedKeyAndADamagedOneIsReportedWithoutItsText) {
  settings_test::TempDir dir;
  const std::string builtIn = dir / "built_in.json";
  const std::string local = dir / "services.json";
  settings_test::WriteBytes(builtIn, R"({"ads": {"sdk_key": "shippedKey0001"}})");
  struct Case {
    const char* overrideText;  // nullptr: no override file
    const char* key;
    const char* line;  // expected in the log; empty: no line at all
  } cases[] = {
      {nullptr, "shippedKey0001", ""},
      {R"({"ads": {"sdk_key": "localKey0002"}})", "localKey0002", ""},
      {R"({"ads": {}, "other": 1})", "shippedKey0001", ""},
      {R"({"ads": {"sdk_key": "secretPart0003)", "shippedKey0001", "not valid JSON (at byte"},
      {R"({"ads": {"sdk_key": 12345}})", "shippedKey0001", "field ads.sdk_key: not a string"},
      {R"({"ads": ["secretPart0003"]})", "shippedKey0001", "field ads: not an object"},
      {R"(["secretPart0003"])", "shippedKey0001", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrideText ? c.overrideText : "no override");
    std::filesystem::remove(local);
    if (c.overrideText) settings_test::WriteBytes(local, c.overrideText);
    LogCapture log;
    EXPECT_EQ(LoadServiceConfiguration(builtIn, local).adsSdkKey, c.key);
    if (*c.line) {
      ASSERT_EQ(log.Entries().size(), 1u);
      EXPECT_TRUE(log.ContainsSubstring(c.line));
      EXPECT_TRUE(log.ContainsSubstring(local));
    } else {
      EXPECT_TRUE(log.Entries().empty());
    }
    EXPECT_FALSE(log.ContainsSubstring("secretPart"));
    EXPECT_FALSE(log.ContainsSubstring("Key000"));
  }
  // No shipped file at all: said once, and nothing to initialise the ads with.
  LogCapture log;
  std::filesystem::remove(local);
  EXPECT_EQ(LoadServiceConfiguration(dir / "missing.json", local).adsSdkKey, "");
  EXPECT_TRUE(log.ContainsSubstring("missing.json"));
}

}  // namespace
}  // namespace engine

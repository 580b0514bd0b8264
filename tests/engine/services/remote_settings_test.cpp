#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/services/app_services.h"
#include "engine/services/http_get.h"
#include "engine/services/remote_settings.h"
#include "engine/settings/settings.h"
#include "support/local_http_server.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class RemoteSettingsTest : public ::testing::Test {
 protected:
  RemoteSettingsTest() {
    dir = fs::temp_directory_path() / ("sortyard_remote_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "remote.json").string();
    rs.SetDocumentPath(path);
    rs.OnFetchCompleted.AddListener([this](const RemoteFetchResult& r) {
      results.push_back(r);
      fetchFrame = Time::FrameCount();
    });
  }
  ~RemoteSettingsTest() override { fs::remove_all(dir); }
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  void InitAndFetch() {
    rs.Initialize();
    e.Step(1);
    rs.Fetch();
    e.Step(1);
  }

  Engine e;
  RemoteSettings& rs = RemoteSettings::Of(e);
  fs::path dir;
  std::string path;
  std::vector<RemoteFetchResult> results;
  uint64_t fetchFrame = 0;
};

// Calls Fetch from Update and looks for the values in LateUpdate of the same frame.
class FetchInUpdate : public Component {
 public:
  void Update() override {
    if (Time::FrameCount() == 2) {
      RemoteSettings::Current().Fetch();
      fetchedFrame = Time::FrameCount();
    }
  }
  void LateUpdate() override {
    if (Time::FrameCount() == 2) sameFrameValue = RemoteSettings::Current().GetInt("cash", -1);
  }
  uint64_t fetchedFrame = 0;
  int sameFrameValue = 0;
};

TEST_F(RemoteSettingsTest, TheFetchCompletesOnALaterFrame) {
  Write(R"({"cash": 250})");
  FetchInUpdate* probe = nullptr;
  e.Scenes().Register("S", [&](Scene& s) { probe = s.CreateObject("Probe")->AddComponent<FetchInUpdate>(); });
  e.Scenes().Load("S");
  rs.Initialize();
  e.Step(2);
  EXPECT_EQ(probe->fetchedFrame, 2u);
  EXPECT_EQ(probe->sameFrameValue, -1);  // not in the frame that asked
  EXPECT_TRUE(results.empty());
  e.Step(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(fetchFrame, 3u);
  EXPECT_TRUE(results[0].success);
  EXPECT_EQ(results[0].keyCount, 1u);
  EXPECT_EQ(rs.GetInt("cash", -1), 250);
}

TEST_F(RemoteSettingsTest, InitialiseSignInAndConnectionTestAnswerOnALaterFrame) {
  Write("{}");
  bool connected = false, initialised = false;
  std::string user;
  rs.OnConnectionTested.AddListener([&](bool ok) { connected = ok; });
  rs.OnInitialized.AddListener([&](bool ok) { initialised = ok; });
  rs.OnSignedIn.AddListener([&](bool, const std::string& id) { user = id; });
  rs.TestConnection();
  rs.Initialize();
  rs.SignInAnonymously();
  EXPECT_FALSE(connected || initialised || !user.empty());
  e.Step(1);
  EXPECT_TRUE(connected);
  EXPECT_TRUE(initialised);
  EXPECT_EQ(user.size(), 28u);
  EXPECT_EQ(e.GetSettings().GetString("remote.anonymous_id"), user);
  rs.SignInAnonymously();
  e.Step(1);
  EXPECT_EQ(rs.UserId(), user);  // stable

  fs::remove(path);
  rs.TestConnection();
  e.Step(1);
  EXPECT_FALSE(connected);
}

// The anonymous id is not drawn from the game's seeded generator: a replay or a seeded run
// plays the same whether or not this run signed in.
TEST_F(RemoteSettingsTest, SigningInLeavesTheGamesRandomNumbersAlone) {
  e.Step(1);
  Random::Seed(5);
  const uint64_t expected = Random::NextU64();
  Random::Seed(5);
  rs.SignInAnonymously();
  e.Step(1);
  ASSERT_TRUE(rs.IsSignedIn());
  EXPECT_EQ(Random::NextU64(), expected);
}

TEST_F(RemoteSettingsTest, BadDocumentsGiveDefaultsAndOneErrorNamingTheFile) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* reason;
  };
  const std::string deep = "{\"cash\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
  const std::string longToken = "{\"cash\": " + std::string(100000, '7') + "x}";
  const Case cases[] = {
      {"nested too deep", deep.c_str(), "cash: nested deeper than 64 levels"},
      {"long bad token", longToken.c_str(), "is not valid JSON"},
      {"missing", nullptr, "cannot read"},
      {"truncated", R"({"cash": 250, "speed": )", "is not valid JSON"},
      {"NaN literal", R"({"cash": NaN})", "is not valid JSON"},
      {"huge number", R"({"cash": 1e400})", "is not valid JSON"},
      {"not an object", R"([1, 2, 3])", "must hold a JSON object"},
      {"empty", "", "is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    RemoteSettings& r = RemoteSettings::Of(fresh);
    r.SetDocumentPath(path);
    fs::remove(path);
    if (c.text) Write(c.text);
    LogCapture log;
    bool success = true;
    r.OnFetchCompleted.AddListener([&](const RemoteFetchResult& res) { success = res.success; });
    r.Initialize();
    fresh.Step(1);
    r.Fetch();
    fresh.Step(1);
    EXPECT_FALSE(success);
    EXPECT_EQ(r.GetInt("cash", 7), 7);
    int errors = 0;
    for (auto& en : log.Entries()) {
      if (en.level != LogLevel::Error) continue;
      ++errors;
      EXPECT_NE(en.message.find(path), std::string::npos) << en.message;
      EXPECT_NE(en.message.find(c.reason), std::string::npos) << en.message;
      EXPECT_NE(en.message.find("using defaults"), std::string::npos) << en.message;
      EXPECT_LT(en.message.size(), path.size() + 200) << en.message;
    }
    EXPECT_EQ(errors, 1);
  }
}

TEST_F(RemoteSettingsTest, ValuesAreTypeAndRangeChecked) {
  Write(R"({
    "text": "hello", "flag": true, "count": 42, "ratio": 0.5, "whole_float": 3.0,
    "too_big_for_int": 3000000000, "beyond_double_ints": 1e20, "fraction": 2.5,
    "nan_text": "NaN", "inf_text": "1e999", "num_text": "17", "bool_text": "true",
    "float_text": "0.25", "huge_float": 1e300, "padded": " 5", "list": [1], "nothing": null,
    "beyond_long": 18446744073709551615
  })");
  LogCapture log;
  InitAndFetch();
  struct Bad {
    const char* key;
    std::function<bool()> givesDefault;
  };
  const Bad bad[] = {
      {"text", [&] { return rs.GetInt("text", 5) == 5; }},
      {"too_big_for_int", [&] { return rs.GetInt("too_big_for_int", 5) == 5; }},
      {"beyond_double_ints", [&] { return rs.GetLong("beyond_double_ints", 5) == 5; }},
      {"beyond_long", [&] { return rs.GetLong("beyond_long", 5) == 5; }},
      {"fraction", [&] { return rs.GetInt("fraction", 5) == 5; }},
      {"nan_text", [&] { return rs.GetFloat("nan_text", 1.5f) == 1.5f; }},
      {"inf_text", [&] { return rs.GetFloat("inf_text", 1.5f) == 1.5f; }},
      {"huge_float", [&] { return rs.GetFloat("huge_float", 1.5f) == 1.5f; }},
      {"padded", [&] { return rs.GetInt("padded", 9) == 9; }},
      {"count", [&] { return rs.GetBool("count", true) == true && rs.GetString("count", "d") == "d"; }},
      {"list", [&] { return rs.GetFloat("list", 2.f) == 2.f; }},
      {"nothing", [&] { return rs.GetString("nothing", "d") == "d"; }},
  };
  for (const Bad& b : bad) {
    EXPECT_TRUE(b.givesDefault()) << b.key;
    EXPECT_TRUE(b.givesDefault()) << b.key;  // read twice: still one line
    int lines = 0;
    for (auto& en : log.Entries()) {
      if (en.level == LogLevel::Error &&
          en.message.find("key '" + std::string(b.key) + "'") != std::string::npos) {
        ++lines;
        EXPECT_NE(en.message.find(path), std::string::npos);
      }
    }
    EXPECT_EQ(lines, 1) << b.key;
  }
  log.Clear();
  EXPECT_EQ(rs.GetString("text"), "hello");
  EXPECT_TRUE(rs.GetBool("flag"));
  EXPECT_EQ(rs.GetInt("count"), 42);
  EXPECT_EQ(rs.GetLong("too_big_for_int"), 3000000000LL);
  EXPECT_EQ(rs.GetInt("whole_float"), 3);
  EXPECT_FLOAT_EQ(rs.GetFloat("ratio"), 0.5f);
  EXPECT_FLOAT_EQ(rs.GetFloat("count"), 42.f);
  EXPECT_EQ(rs.GetInt("num_text"), 17);
  EXPECT_TRUE(rs.GetBool("bool_text"));
  EXPECT_FLOAT_EQ(rs.GetFloat("float_text"), 0.25f);
  EXPECT_EQ(rs.GetInt("absent", 11), 11);  // a missing key is no error
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RemoteSettingsTest, AFailedRefetchKeepsTheLastGoodValues) {
  Write(R"({"cash": 250})");
  InitAndFetch();
  Write(R"({"cash": )");
  rs.Fetch();
  e.Step(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[1].success);
  EXPECT_EQ(rs.GetInt("cash"), 250);
}

TEST_F(RemoteSettingsTest, TheShippedDocumentIsValid) {
  rs.SetDocumentPath((fs::path(__FILE__).parent_path() / "../../../assets/remote_settings.json").string());
  LogCapture log;
  InitAndFetch();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].success);
  EXPECT_GT(results[0].keyCount, 0u);
}

// Fetches from an address: the document goes through a local server, the answers arrive on
// a later frame, and the cache stands in when the server fails.
class RemoteSettingsHttpTest : public ::testing::Test {
 protected:
  RemoteSettingsHttpTest() {
    dir = fs::temp_directory_path() / ("sortyard_remote_http_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    cache = (dir / RemoteSettings::kCacheFileName).string();
    server.Set("/good", {200, R"({"cash": 250, "name": "yard"})"});
    server.Set("/other", {200, R"({"cash": 99})"});
    server.Set("/truncated", {200, R"({"cash": 250, "name": "yard"})", true});
    server.Set("/stall", {200, "", false, true});
    server.Set("/not-json", {200, "<html>maintenance</html>"});
    server.Set("/error", {500, "{}"});
    server.Set("/huge", {200, "{\"pad\": \"" + std::string(RemoteSettings::kMaxDocumentBytes, 'x') + "\"}"});
  }
  ~RemoteSettingsHttpTest() override { fs::remove_all(dir); }

  struct Run {
    Engine e;
    RemoteSettings& rs = RemoteSettings::Of(e);
    std::vector<RemoteFetchResult> results;
    LogCapture log;
  };
  std::unique_ptr<Run> Start(const std::string& path, double timeout = 5.0) {
    auto run = std::make_unique<Run>();
    run->rs.SetDocumentPath(server.Url(path));
    run->rs.SetCachePath(cache);
    run->rs.SetFetchTimeout(timeout);
    run->rs.OnFetchCompleted.AddListener([r = run.get()](const RemoteFetchResult& res) { r->results.push_back(res); });
    run->rs.Initialize();
    run->e.Step(1);
    return run;
  }
  // Steps frames until the fetch answers; the worker's transfer ends on its own timeout.
  static const RemoteFetchResult& FetchAndWait(Run& run) {
    const size_t before = run.results.size();
    run.rs.Fetch();
    run.e.Step(1);
    EXPECT_TRUE(run.results.size() == before) << "an address never answers in the frame after the request";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (run.results.size() == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      run.e.Step(1);
    }
    EXPECT_EQ(run.results.size(), before + 1);
    return run.results.back();
  }
  static std::vector<std::string> Errors(const Run& run) {
    std::vector<std::string> out;
    for (auto& en : run.log.Entries())
      if (en.level >= LogLevel::Warning) out.push_back(en.message);
    return out;
  }

  testing_support::LocalHttpServer server;
  fs::path dir;
  std::string cache;
};

TEST_F(RemoteSettingsHttpTest, AGoodDocumentIsUsedAndCached) {
  auto run = Start("/good");
  const RemoteFetchResult& r = FetchAndWait(*run);
  EXPECT_TRUE(r.success);
  EXPECT_FALSE(r.fromCache);
  EXPECT_EQ(r.keyCount, 2u);
  EXPECT_EQ(run->rs.GetInt("cash"), 250);
  EXPECT_EQ(run->rs.GetString("name"), "yard");
  EXPECT_TRUE(Errors(*run).empty());
  EXPECT_TRUE(fs::exists(cache));
  EXPECT_FALSE(fs::exists(cache + ".tmp"));
  EXPECT_EQ(server.Requests(), 1);
}

// Every failure, first with no cache (defaults), then with a cache from an earlier good run.
TEST_F(RemoteSettingsHttpTest, AFailedFetchFallsBackToTheCacheThenToTheDefaults) {
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"/missing", "HTTP 404"},
      {"/error", "HTTP 500"},
      {"/stall", "timed out after 0.3 s"},
      {"/truncated", "the answer was cut short"},
      {"/not-json", "is not valid JSON"},
      {"/huge", "the answer is larger than 1048576 bytes"},
  };
  for (bool cached : {false, true}) {
    fs::remove(cache);
    if (cached) {
      auto good = Start("/good");
      ASSERT_TRUE(FetchAndWait(*good).success);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (cached ? " with a cache" : " without a cache"));
      auto run = Start(c.path, 0.3);
      const RemoteFetchResult& r = FetchAndWait(*run);
      EXPECT_FALSE(r.success);
      EXPECT_EQ(r.fromCache, cached);
      EXPECT_EQ(run->rs.GetInt("cash", 7), cached ? 250 : 7);
      const std::vector<std::string> errors = Errors(*run);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(server.Url(c.path)), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(cached ? "using the cached settings from " + cache : "using defaults"),
                std::string::npos)
          << errors[0];
      // A failure never overwrites the cache.
      EXPECT_EQ(fs::exists(cache), cached);
    }
  }
}

TEST_F(RemoteSettingsHttpTest, ValuesOfTheWrongTypeFromAnAddressGiveTheirDefaults) {
  server.Set("/types", {200, R"({"cash": "lots", "flag": 1, "name": 5})"});
  auto run = Start("/types");
  ASSERT_TRUE(FetchAndWait(*run).success);
  EXPECT_EQ(run->rs.GetInt("cash", 7), 7);
  EXPECT_FALSE(run->rs.GetBool("flag", false));
  EXPECT_EQ(run->rs.GetString("name", "d"), "d");
  const std::vector<std::string> errors = Errors(*run);
  ASSERT_EQ(errors.size(), 3u);
  for (const std::string& e : errors) EXPECT_NE(e.find(server.Url("/types")), std::string::npos) << e;
}

TEST_F(RemoteSettingsHttpTest, AFailedRefetchKeepsTheValuesOfTheRunBeforeTheCache) {
  {
    auto other = Start("/other");
    ASSERT_TRUE(FetchAndWait(*other).success);  // the cache now says 99
  }
  auto run = Start("/good");
  ASSERT_TRUE(FetchAndWait(*run).success);
  server.Set("/good", {404, ""});
  const RemoteFetchResult& r = FetchAndWait(*run);
  EXPECT_FALSE(r.success);
  EXPECT_FALSE(r.fromCache);
  EXPECT_EQ(run->rs.GetInt("cash"), 250);
  ASSERT_EQ(Errors(*run).size(), 1u);
  EXPECT_NE(Errors(*run)[0].find("keeping the values fetched before"), std::string::npos);
}

TEST_F(RemoteSettingsHttpTest, ADamagedCacheIsNamedAndTheDefaultsServe) {
  std::ofstream(cache, std::ios::binary) << R"({"cash": )";
  auto run = Start("/missing");
  const RemoteFetchResult& r = FetchAndWait(*run);
  EXPECT_FALSE(r.fromCache);
  EXPECT_EQ(run->rs.GetInt("cash", 7), 7);
  const std::vector<std::string> errors = Errors(*run);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("the cache is unusable (" + cache), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("using defaults"), std::string::npos) << errors[0];
}

TEST_F(RemoteSettingsHttpTest, OfflineNothingIsRequestedAndTheCacheServes) {
  {
    auto good = Start("/good");
    ASSERT_TRUE(FetchAndWait(*good).success);
  }
  auto run = Start("/good");
  App::Of(run->e).SetForcedOffline(true);
  bool connected = true;
  run->rs.OnConnectionTested.AddListener([&](bool ok) { connected = ok; });
  run->rs.TestConnection();
  run->e.Step(1);
  EXPECT_FALSE(connected);
  const RemoteFetchResult& r = FetchAndWait(*run);
  EXPECT_TRUE(r.fromCache);
  EXPECT_EQ(run->rs.GetInt("cash"), 250);
  EXPECT_EQ(server.Requests(), 1);  // the first run's only
}

TEST_F(RemoteSettingsHttpTest, ARequestDuringATransferStartsAnotherAfterIt) {
  auto run = Start("/good");
  run->rs.Fetch();
  run->e.Step(1);
  ASSERT_TRUE(run->rs.IsFetching());  // its answer is handled on a later frame at the earliest
  run->rs.Fetch();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (run->results.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run->e.Step(1);
  }
  ASSERT_EQ(run->results.size(), 2u);
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_TRUE(run->results[0].success && run->results[1].success);
}

TEST(AddressForLog, DropsUserInfoQueryAndFragment) {
  EXPECT_EQ(AddressForLog("https://user:secret@host.example:8443/rc.json?key=abc#x"),
            "https://host.example:8443/rc.json");
  EXPECT_EQ(AddressForLog("http://127.0.0.1:80/a/b"), "http://127.0.0.1:80/a/b");
  EXPECT_EQ(AddressForLog("http://host?token=1"), "http://host");
  EXPECT_EQ(AddressForLog("http://host/p@q"), "http://host/p@q");
}

}  // namespace
}  // namespace engine

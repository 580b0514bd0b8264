#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/services/remote_settings.h"
#include "engine/settings/settings.h"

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

}  // namespace
}  // namespace engine

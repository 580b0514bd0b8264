#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/services/service_config.h"
#include "engine/services/services.h"
#include "support/local_http_server.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testing_support::HttpAnswer;
using testing_support::LocalHttpServer;

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("sortyard_" + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

AnalyticsRecord Event(int n) {
  AnalyticsRecord r;
  r.type = "event";
  r.name = "e";
  r.parameters = {{"n", std::to_string(n)}};
  r.unixMillis = 1;
  return r;
}

// The "n" of every event line in `text`, in order (service records are left out).
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) {
      const nlohmann::json j = nlohmann::json::parse(line);
      if (j.at("type") == "event") out.push_back(std::stoi(j.at("params").at("n").get<std::string>()));
    }
  return out;
}

// Every event the server acknowledged, in arrival order.
std::vector<int> Acknowledged(const LocalHttpServer& server) {
  std::vector<int> out;
  for (auto& r : server.Received())
    if (r.status >= 200 && r.status < 300)
      for (int n : Numbers(r.body)) out.push_back(n);
  return out;
}

std::string BatchId(const testing_support::HttpRequest& r) {
  const size_t at = r.head.find("\r\nX-Batch-Id: ");
  if (at == std::string::npos) return "";
  const size_t from = at + 14;
  return r.head.substr(from, r.head.find("\r\n", from) - from);
}

int CountContaining(const LogCapture& log, const std::string& part) {
  int n = 0;
  for (const LogEntry& e : log.Entries()) n += e.message.find(part) != std::string::npos;
  return n;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

AnalyticsUploadOptions Options(const LocalHttpServer& server, const fs::path& dir) {
  AnalyticsUploadOptions o;
  o.endpoint = server.Url("/batch");
  o.outboxDir = (dir / "outbox").string();
  o.batchRecords = 4;
  o.flushSeconds = 30.0;  // only full batches and Flush send, so the tests decide the batches
  o.timeoutSeconds = 2.0;
  o.firstRetrySeconds = 0.05;
  o.maxRetrySeconds = 0.2;
  return o;
}

TEST(AnalyticsFile, RotatesAtItsCapKeepingOneOlderFile) {
  TempDir dir("analytics_rotate");
  const std::string path = (dir.path / "analytics.jsonl").string();
  const size_t lineBytes = Event(10).ToJsonLine().size() + 1;
  {
    JsonLinesAnalyticsSink sink(path, lineBytes * 3);
    for (int i = 10; i < 17; ++i) sink.Write(Event(i));  // 3 + 3 + 1 lines
  }
  auto read = [](const std::string& p) {
    std::ifstream in(p);
    std::stringstream t;
    t << in.rdbuf();
    return t.str();
  };
  EXPECT_EQ(Numbers(read(path + ".1")), Range(13, 16));
  EXPECT_EQ(Numbers(read(path)), Range(16, 17));
  // A new run counts what the file already holds.
  {
    JsonLinesAnalyticsSink sink(path, lineBytes * 3);
    for (int i = 17; i < 20; ++i) sink.Write(Event(i));
  }
  EXPECT_EQ(Numbers(read(path + ".1")), Range(16, 19));
  EXPECT_EQ(Numbers(read(path)), Range(19, 20));
  EXPECT_LE(fs::file_size(path), lineBytes * 3);
}

TEST(AnalyticsUpload, SendsBatchesAsJsonLinesAndEmptiesTheOutbox) {
  TempDir dir("analytics_upload");
  LocalHttpServer server;
  server.Set("/batch", HttpAnswer{204, ""});
  AnalyticsUploader up(Options(server, dir.path));
  for (int i = 0; i < 10; ++i) up.Write(Event(i));
  ASSERT_TRUE(up.WaitUntilSent(5.0));
  EXPECT_EQ(Acknowledged(server), Range(0, 10));
  const auto got = server.Received();
  ASSERT_EQ(got.size(), 3u);  // 4 + 4 + the flushed 2
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(up.Unacknowledged(), 0u);
  for (const auto& entry : fs::directory_iterator(dir.path / "outbox"))  // only the outbox's id is left
    EXPECT_EQ(entry.path().filename(), "id");
}

// A server that fails (an error status, a hang past the timeout, a cut answer) keeps the
// batch: it is sent again unchanged, and nothing after it overtakes it.
TEST(AnalyticsUpload, AFailureKeepsTheBatchAndNothingIsLostOrDoubled) {
  struct Case {
    const char* what;
    HttpAnswer failure;
  };
  const Case cases[] = {{"500", HttpAnswer{500, "busy"}},
                        {"stall", HttpAnswer{200, "", false, true}},
                        {"truncated", HttpAnswer{200, "{\"ok\": true}", true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("analytics_fail");
    LocalHttpServer server;
    server.Set("/batch", HttpAnswer{200, "{}"});
    server.Once("/batch", c.failure);
    LogCapture log;
    AnalyticsUploadOptions o = Options(server, dir.path);
    o.timeoutSeconds = 0.3;
    AnalyticsUploader up(o);
    for (int i = 0; i < 9; ++i) up.Write(Event(i));
    ASSERT_TRUE(up.WaitUntilSent(10.0));
    up.Poll();
    EXPECT_EQ(Acknowledged(server), Range(0, 9));
    const auto got = server.Received();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].body, got[1].body);  // the same batch again, under the same id
    EXPECT_EQ(BatchId(got[0]), BatchId(got[1]));
    EXPECT_NE(BatchId(got[1]), BatchId(got[2]));
    EXPECT_FALSE(BatchId(got[0]).empty());
    EXPECT_EQ(CountContaining(log, "analytics: cannot send to " + server.Url("/batch")), 1);
    EXPECT_EQ(CountContaining(log, "works again"), 1);
  }
}

// What was not acknowledged when the game closed goes out in the next run, oldest first, and
// once only.
TEST(AnalyticsUpload, UnsentEventsWaitOnDiskForTheNextRun) {
  TempDir dir("analytics_restart");
  std::string firstTry;
  {
    LocalHttpServer down;
    down.Set("/batch", HttpAnswer{503, ""});
    AnalyticsUploadOptions o = Options(down, dir.path);
    o.firstRetrySeconds = o.maxRetrySeconds = 30.0;
    AnalyticsUploader up(o);
    for (int i = 0; i < 6; ++i) up.Write(Event(i));  // one full batch, two in the open one
    EXPECT_FALSE(up.WaitUntilSent(0.3));
    EXPECT_EQ(up.Unacknowledged(), 6u);
    ASSERT_FALSE(down.Received().empty());
    firstTry = BatchId(down.Received()[0]);
  }
  LocalHttpServer server;
  server.Set("/batch", HttpAnswer{200, ""});
  AnalyticsUploader up(Options(server, dir.path));
  EXPECT_EQ(up.Unacknowledged(), 6u);
  up.Write(Event(6));
  ASSERT_TRUE(up.WaitUntilSent(5.0));
  EXPECT_EQ(Acknowledged(server), Range(0, 7));
  EXPECT_EQ(BatchId(server.Received()[0]), firstTry);  // a repeat is recognisable across runs
}

// The outbox is bounded: while the server is down, batches beyond the cap go oldest unsent
// first (the one on its way stays), with one line, and the rest still arrive in order.
TEST(AnalyticsUpload, AFullOutboxDropsItsOldestUnsentBatches) {
  TempDir dir("analytics_cap");
  LocalHttpServer server;
  server.Set("/batch", HttpAnswer{200, ""});
  server.Once("/batch", HttpAnswer{503, ""});
  LogCapture log;
  AnalyticsUploadOptions o = Options(server, dir.path);
  o.maxBatches = 2;
  o.firstRetrySeconds = 0.3;
  AnalyticsUploader up(o);
  for (int i = 0; i < 16; ++i) up.Write(Event(i));
  EXPECT_EQ(up.Unacknowledged(), 8u);
  ASSERT_TRUE(up.WaitUntilSent(5.0));
  std::vector<int> expected = Range(0, 4);
  for (int n : Range(12, 16)) expected.push_back(n);
  EXPECT_EQ(Acknowledged(server), expected);
  up.Poll();
  EXPECT_EQ(CountContaining(log, "analytics: the outbox holds more than 2 batches"), 1);
}

TEST(AnalyticsUpload, TheFrameNeverWaitsForASlowServer) {
  TempDir dir("analytics_slow");
  LocalHttpServer server;
  server.Set("/batch", HttpAnswer{200, "", false, true});
  AnalyticsUploadOptions o = Options(server, dir.path);
  o.timeoutSeconds = 2.0;
  AnalyticsUploader up(o);
  for (int i = 0; i < 4; ++i) up.Write(Event(i));  // a full batch: the sender is on its way
  while (server.Requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 4; i < 8; ++i) up.Write(Event(i));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(up.Unacknowledged(), 8u);
}

// A run with an endpoint in the data directory's services configuration: every event lands in
// the file and, through a server that fails once, at the server, in order and once each.
TEST(AnalyticsUpload, ARunWritesTheFileAndDeliversToTheConfiguredEndpoint) {
  TempDir dir("analytics_run");
  LocalHttpServer server;
  server.Set("/collect", HttpAnswer{200, ""});
  server.Once("/collect", HttpAnswer{502, ""});
  std::ofstream(dir.path / "services.json") << R"({"analytics": {"endpoint": ")" + server.Url("/collect") + R"("}})";
  {
    EngineConfig config;
    config.dataDir = dir.path.string();
    Engine e(config);
    ServicesConfig services;
    services.dataDir = dir.path.string();
    services.servicesConfigPath = std::string(SORTYARD_SOURCE_DIR) + "/assets/services.json";
    InstallServices(e, services);
    Analytics& a = Analytics::Of(e);
    a.Initialize();
    for (int i = 0; i < 60; ++i) a.LogEvent("e", {{"n", std::to_string(i)}});
    e.Step(2);
  }  // closing the run leaves what was not acknowledged in the outbox
  // The next run sends the rest.
  {
    EngineConfig config;
    config.dataDir = dir.path.string();
    Engine e(config);
    ServicesConfig services;
    services.dataDir = dir.path.string();
    services.servicesConfigPath = std::string(SORTYARD_SOURCE_DIR) + "/assets/services.json";
    InstallServices(e, services);
    Analytics& a = Analytics::Of(e);
    a.Initialize();
    a.LogEvent("e", {{"n", "60"}});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (Acknowledged(server).size() < 61 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  EXPECT_EQ(Acknowledged(server), Range(0, 61));
  std::ifstream in(dir.path / "analytics.jsonl");
  std::vector<int> inFile;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["type"] == "event") inFile.push_back(std::stoi(j["params"]["n"].get<std::string>()));
  }
  EXPECT_EQ(inFile, Range(0, 61));
}

TEST(ServicesConfiguration, ReadsTheAnalyticsEndpointAndRefusesOtherSchemes) {
  TempDir dir("services_endpoint");
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path / name) << text;
    return (dir.path / name).string();
  };
  const std::string base = write("base.json", R"({"analytics": {"endpoint": "https://collector.test/b"}})");
  EXPECT_EQ(LoadServiceConfiguration(base, "").analyticsEndpoint, "https://collector.test/b");
  LogCapture log;
  const std::string bad = write("bad.json", R"({"analytics": {"endpoint": "file:///etc/passwd"}})");
  EXPECT_EQ(LoadServiceConfiguration(base, bad).analyticsEndpoint, "https://collector.test/b");
  EXPECT_EQ(CountContaining(log, "field analytics.endpoint: not an http or https address"), 1);
  const std::string off = write("off.json", R"({"analytics": {"endpoint": ""}})");
  EXPECT_EQ(LoadServiceConfiguration(base, off).analyticsEndpoint, "");
}

}  // namespace
}  // namespace engine

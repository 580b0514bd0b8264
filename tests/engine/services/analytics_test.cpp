/*
 * Checks the path from Analytics to its sinks. Events and progressions logged on the service of an
 * Engine are written to a JSON Lines file or to an in-memory recorder, and the tests read them
 * back from there. Initialize is the turning point: it puts out an init record first, then
 * whatever was logged earlier. Bad input and a file that cannot be opened end in a log line, not a
 * crash.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/analytics.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(Analytics, AppendsOneValidJsonObjectPerLine) {
  const fs::path dir = fs::temp_directory_path() / ("sortyard_analytics_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "analytics.jsonl").string();
  {
    Engine e;
    Analytics& a = Analytics::Of(e);
    a.AddSink(std::make_shared<JsonLinesAnalyticsSink>(path));
    a.Initialize();
    e.Step(3);
    a.LogEvent("item_sold", {{"item", "Bottle"}, {"price", "12.5"}});
    // Quotes, a newline, a backslash and bytes that are not valid UTF-8 must all still give one
    // parsable line; a raw newline would split the record in two.
    a.LogEvent("odd \"text\"", {{"note", "line1\nline2 \\ \xff\xfe broken"}});
    a.LogProgression(ProgressionStatus::Start, "Day1");
    a.LogProgression(ProgressionStatus::Fail, "Day1", "Contract3");
    a.LogProgression(ProgressionStatus::Complete, "Day1", "", "ignored");
    AttributionAnalytics::Of(e).Initialize();
  }
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    ASSERT_NO_THROW(lines.push_back(nlohmann::json::parse(line))) << line;
  }
  // Removed before the count check, because a failing ASSERT leaves the test at once.
  fs::remove_all(dir);
  // One init, two events, three progressions and the attribution init, which lands in the same
  // file.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0]["type"], "init");
  EXPECT_EQ(lines[1]["type"], "event");
  EXPECT_EQ(lines[1]["name"], "item_sold");
  EXPECT_EQ(lines[1]["params"]["item"], "Bottle");
  EXPECT_EQ(lines[1]["params"]["price"], "12.5");
  EXPECT_EQ(lines[1]["frame"], 3);
  EXPECT_GT(lines[1]["ts"].get<int64_t>(), 1600000000000LL);
  EXPECT_EQ(lines[2]["name"], "odd \"text\"");
  // Compares only the 11 bytes before the backslash (5 + 1 + 5), so the replacement for the broken
  // bytes stays open.
  EXPECT_EQ(lines[2]["params"]["note"].get<std::string>().substr(0, 11), "line1\nline2");
  EXPECT_EQ(lines[3]["status"], "start");
  EXPECT_EQ(lines[3]["progression"], nlohmann::json::array({"Day1"}));
  EXPECT_EQ(lines[4]["status"], "fail");
  EXPECT_EQ(lines[4]["progression"], nlohmann::json::array({"Day1", "Contract3"}));
  EXPECT_EQ(lines[5]["progression"], nlohmann::json::array({"Day1"}));
  EXPECT_EQ(lines[6]["service"], "attribution");
  EXPECT_EQ(lines[6]["type"], "init");
}

TEST(Analytics, KeepsEventsMadeBeforeInitialiseAndRefusesNamelessOnes) {
  LogCapture log;
  Engine e;
  auto rec = std::make_shared<MemoryAnalyticsRecorder>();
  Analytics& a = Analytics::Of(e);
  a.AddSink(rec);
  a.LogEvent("early");
  // Nothing reaches a sink before Initialize, even one already added.
  EXPECT_TRUE(rec->Records().empty());
  a.Initialize();
  ASSERT_EQ(rec->Records().size(), 2u);
  EXPECT_EQ(rec->Records()[0].type, "init");
  EXPECT_EQ(rec->Records()[1].name, "early");
  a.LogEvent("");
  a.LogProgression(ProgressionStatus::Start, "");
  // Still init and early: both nameless calls were dropped.
  EXPECT_EQ(rec->Records().size(), 2u);
  EXPECT_TRUE(log.ContainsSubstring("refused an event with an empty name"));
}

TEST(Analytics, AnUnwritableFileIsReportedNotFatal) {
  LogCapture log;
  Engine e;
  Analytics& a = Analytics::Of(e);
  a.AddSink(std::make_shared<JsonLinesAnalyticsSink>("/nonexistent-dir/analytics.jsonl"));
  a.Initialize();
  a.LogEvent("x");
  EXPECT_TRUE(log.ContainsSubstring("analytics: cannot open /nonexistent-dir/analytics.jsonl"));
}

}  // namespace
}  // namespace engine

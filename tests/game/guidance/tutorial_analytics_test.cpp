// The tutorial's analytics through the real services: every step's start and completion is
// written to the JSON-lines file in order, and with an endpoint configured they reach the
// server too, in order and none lost, when the server fails once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/service_config.h"
#include "engine/services/services.h"
#include "game/guidance/tutorial_controller.h"
#include "game/guidance/tutorial_manager.h"
#include "game/support/game_globals.h"
#include "support/local_http_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HttpAnswer;
using testing_support::LocalHttpServer;

// "start WelcomeScreen 0", ... for every tutorial event line of `text`, in order.
std::vector<std::string> TutorialEvents(const std::string& text) {
  // Blank lines and other records are skipped, and a missing type or name reads as empty and is
  // skipped too. A line that is not valid JSON throws and fails the test.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const nlohmann::json j = nlohmann::json::parse(line);
    if (j.value("type", "") != "event") continue;
    const std::string name = j.value("name", "");
    if (name != "tutorial_start" && name != "tutorial_complete") continue;
    // The index is expected as a JSON string; a number here would throw.
    out.push_back(std::string(name == "tutorial_start" ? "start " : "complete ") +
                  j["params"]["tutorial_id"].get<std::string>() + " " + j["params"]["index"].get<std::string>());
  }
  return out;
}

TEST(TutorialAnalytics, EveryStepReachesTheFileAndTheServerInOrderThroughOneFailure) {
  game_testing::ResetGameGlobals();
  engine::Log::SetConsoleEnabled(false);
  // The process id keeps runs at the same time apart, and the removal below clears anything left
  // under a reused id.
  const fs::path dir = fs::temp_directory_path() / ("sortyard_tutorial_analytics_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Declared outside the engine's block so the server is still answering while the engine shuts
  // down.
  LocalHttpServer server;
  server.Set("/collect", HttpAnswer{200, ""});
  // One request gets the 500, and the others get the standing 200.
  server.Once("/collect", HttpAnswer{500, "busy"});
  std::ofstream(dir / "services.json") << R"({"analytics": {"endpoint": ")" + server.Url("/collect") + R"("}})";

  std::vector<std::string> expected;
  {
    // The engine lives in its own block, so it is destroyed before the log file is read back.
    engine::EngineConfig config;
    config.dataDir = dir.string();
    engine::Engine e(config);
    engine::ServicesConfig services;
    services.dataDir = dir.string();
    services.servicesConfigPath = std::string(SORTYARD_SOURCE_DIR) + "/assets/services.json";
    engine::InstallServices(e, services);
    engine::Analytics::Of(e).Initialize();
    TutorialManager* manager = nullptr;
    e.Scenes().Register("Tutorial", [&](engine::Scene& s) {
      manager = s.CreateObject("Tutorials")->AddComponent<TutorialManager>();
    });
    e.Scenes().Load("Tutorial");
    e.Step();
    const std::vector<std::string>& ids = TutorialController::StepIds();
    // All steps are queued up front, and the loop below then starts and completes them one at a
    // time in the same order.
    for (const std::string& id : ids) manager->AddTutorial(id);
    for (size_t i = 0; i < ids.size(); ++i) {
      manager->StartNextTutorial();
      e.Step();
      manager->CompleteTutorial(ids[i], false, true);
      e.Step();
      // For the first step this gives "start WelcomeScreen 0" and then "complete WelcomeScreen 0",
      // the form TutorialEvents produces.
      expected.push_back("start " + ids[i] + " " + std::to_string(i));
      expected.push_back("complete " + ids[i] + " " + std::to_string(i));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto delivered = [&] {
      std::string bodies;
      // Only bodies answered with a 2xx count as delivered, so the refused request adds nothing
      // until it is sent again. The newline keeps the last event of one body apart from the first
      // of the next.
      for (const auto& r : server.Received())
        if (r.status >= 200 && r.status < 300) bodies += r.body + "\n";
      return TutorialEvents(bodies);
    };
    // The engine is stepped while waiting so its services can go on sending. The deadline turns a
    // lost event into a failed comparison, not an endless loop.
    while (delivered().size() < expected.size() && std::chrono::steady_clock::now() < until) {
      e.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Comparing whole lists catches a lost, repeated or reordered event.
    EXPECT_EQ(delivered(), expected);
    // Confirms that the failure took place; otherwise the comparison above would say nothing about
    // recovery.
    bool failedOnce = false;
    for (const auto& r : server.Received()) failedOnce |= r.status == 500;
    EXPECT_TRUE(failedOnce);
  }
  std::ifstream in(dir / "analytics.jsonl");
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(TutorialEvents(file.str()), expected);
  game_testing::ResetGameGlobals();
  engine::Log::SetConsoleEnabled(true);
  fs::remove_all(dir);
}

}  // namespace

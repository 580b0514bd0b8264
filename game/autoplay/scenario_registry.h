#pragma once
// Named scenarios for the scripted player. A scenario is a builder that writes its steps
// into a Script against the live scene (after the scene has loaded), and the scene it plays
// in.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/autoplay/script.h"

namespace game::autoplay {

using ScenarioBuilder = std::function<void(Script&, engine::Scene&)>;
// A scenario that plays a unit of work a given number of times (`--autoplay days 10`).
using CountedScenarioBuilder = std::function<void(Script&, engine::Scene&, int count)>;

struct Scenario {
  std::string name;
  std::string scene = "Gameplay";
  ScenarioBuilder build;
  // The scenario plays with ads: the player is asked about them and full-screen ads are put
  // on screen to be closed by hand, headless too. Any other scenario is never asked, so no
  // ad covers the steps it tests.
  bool ads = false;
  // The scenario plays the tutorial script. Any other runs with the script idle (no step is
  // registered and "IsTutorialCompleted" is left as it is), so the tutorial-time behaviour
  // of the other parts that it tests stays as it is and nothing covers its steps.
  bool tutorial = false;
  // Set for a scenario that needs a count: it is built with `count` instead of `build`.
  CountedScenarioBuilder buildCounted;
  int count = 0;
};

// Registers (or replaces, with a warning) the scenario `name`.
void Register(const std::string& name, ScenarioBuilder builder, const std::string& scene = "Gameplay");
// The same, for a scenario that plays the tutorial script.
void RegisterWithTutorial(const std::string& name, ScenarioBuilder builder, const std::string& scene = "Gameplay");
// The same, for a scenario that plays with ads.
void RegisterWithAds(const std::string& name, ScenarioBuilder builder, const std::string& scene = "Gameplay");
// A scenario that needs a count after its name.
void RegisterCounted(const std::string& name, CountedScenarioBuilder builder, const std::string& scene = "Gameplay");
const Scenario* FindScenario(const std::string& name);
// Sorted.
std::vector<std::string> ScenarioNames();

// The game's own scenarios (scenarios.cpp); idempotent.
void RegisterBuiltInScenarios();

}  // namespace game::autoplay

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

struct Scenario {
  std::string name;
  std::string scene = "Gameplay";
  ScenarioBuilder build;
};

// Registers (or replaces, with a warning) the scenario `name`.
void Register(const std::string& name, ScenarioBuilder builder, const std::string& scene = "Gameplay");
const Scenario* FindScenario(const std::string& name);
// Sorted.
std::vector<std::string> ScenarioNames();

// The game's own scenarios (scenarios.cpp); idempotent.
void RegisterBuiltInScenarios();

}  // namespace game::autoplay

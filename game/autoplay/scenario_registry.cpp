/*
 * Keeps the scenarios in one map by name, shared by all the functions here. The variants go
 * through Register first and then set their extra field on the stored entry; the other order would
 * lose it, because Register starts from a blank Scenario.
 */
#include "game/autoplay/scenario_registry.h"

#include <map>

#include "engine/core/log.h"

namespace game::autoplay {
namespace {

std::map<std::string, Scenario>& Registry() {
  static std::map<std::string, Scenario> registry;
  return registry;
}

}  // namespace

void Register(const std::string& name, ScenarioBuilder builder, const std::string& scene) {
  auto& r = Registry();
  if (r.count(name))
    engine::Log::Warning("autoplay: scenario '" + name + "' registered again; the new one wins");
  // Resetting the whole entry keeps an earlier registration's ads, tutorial or buildCounted from
  // leaking into the new one.
  Scenario& entry = r[name] = Scenario{};
  entry.name = name;
  entry.scene = scene;
  entry.build = std::move(builder);
}

void RegisterWithAds(const std::string& name, ScenarioBuilder builder, const std::string& scene) {
  Register(name, std::move(builder), scene);
  Registry()[name].ads = true;
}

void RegisterWithTutorial(const std::string& name, ScenarioBuilder builder, const std::string& scene) {
  Register(name, std::move(builder), scene);
  Registry()[name].tutorial = true;
}

void RegisterCounted(const std::string& name, CountedScenarioBuilder builder, const std::string& scene) {
  // build stays empty here, so a caller must check buildCounted before calling it.
  Register(name, {}, scene);
  Registry()[name].buildCounted = std::move(builder);
}

const Scenario* FindScenario(const std::string& name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (auto& [name, s] : Registry()) names.push_back(name);
  return names;
}

}  // namespace game::autoplay

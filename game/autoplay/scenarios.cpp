// The game's own scenarios for the scripted player.
#include <cstdio>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/site_scenarios.h"
#include "game/autoplay/sorting_scenarios.h"

namespace game::autoplay {
namespace {

constexpr const char* kLaptop = "Laptop";

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// From the warehouse spawn to the laptop desk, then aim at the laptop as a person about to
// use it would.
void WalkToLaptop(Script& s, engine::Scene&) {
  s.WalkTo("walk to the laptop", Target::Object(kLaptop), 1.3f, 30.f)
      .LookAt("look at the laptop", Target::Object(kLaptop), 5.f)
      .WaitUntil(
          "centre ray on the laptop",
          [](Pilot& p) {
            engine::SceneObject* laptop = p.Find(kLaptop);
            return laptop && p.CentreRayHits(*laptop);
          },
          1.f,
          [](Pilot& p) {
            engine::SceneObject* hit = p.CentreRayHit();
            return "the centre ray hits " + (hit ? "'" + hit->Name() + "'" : std::string("nothing"));
          });
}

// The pause button stops the game behind the pause menu; its Resume gives the time back.
void PauseAndResume(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f)
      .Press("press pause", "HUD/Pause")
      .WaitUntil(
          "pause menu shown", [] { return engine::UiQuery::IsVisible("HUD/PauseMenu"); }, 2.f)
      .WaitUntil(
          "game time stopped", [] { return engine::Time::TimeScale() == 0.f; }, 1.f,
          [] { return "time scale is " + Number(engine::Time::TimeScale()); })
      .Press("press resume", "HUD/PauseMenu/Panel/Resume")
      .WaitUntil(
          "time scale back to 1",
          [] { return engine::Time::TimeScale() == 1.f && !engine::UiQuery::IsVisible("HUD/PauseMenu"); },
          2.f,
          [] {
            return "time scale is " + Number(engine::Time::TimeScale()) + ", pause menu " +
                   (engine::UiQuery::IsVisible("HUD/PauseMenu") ? "still shown" : "hidden");
          });
}

// The pause menu's Settings opens the controls and sound settings over it; Back returns.
void OpenSettings(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f)
      .Press("press pause", "HUD/Pause")
      .WaitUntil(
          "pause menu shown", [] { return engine::UiQuery::IsVisible("HUD/PauseMenu/Panel"); }, 2.f)
      .Press("press settings", "HUD/PauseMenu/Panel/Settings")
      .WaitUntil(
          "settings shown", [] { return engine::UiQuery::IsVisible("HUD/PauseMenu/SettingsPanel"); }, 2.f)
      .Wait("look at the settings", 0.5f);
}

}  // namespace

void RegisterBuiltInScenarios() {
  if (FindScenario("walk-to-laptop")) return;
  Register("walk-to-laptop", WalkToLaptop);
  Register("pause-and-resume", PauseAndResume);
  Register("open-settings", OpenSettings);
  RegisterSiteScenarios();
  RegisterPressScenarios();
  RegisterSortingScenarios();
}

}  // namespace game::autoplay

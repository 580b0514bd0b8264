// The game's own scenarios for the scripted player.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/time.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/ad_scenarios.h"
#include "game/autoplay/contract_scenarios.h"
#include "game/autoplay/days_scenarios.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/save_scenarios.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/autoplay/sorting_scenarios.h"
#include "game/autoplay/tutorial_scenarios.h"
#include "game/autoplay/workers_scenarios.h"

namespace game::autoplay {
namespace {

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

float DegreesApart(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.f);
  return std::min(d, 360.f - d);
}

// Plays by touch alone, as on a phone: wakes the touch controls, walks forward with the
// on-screen joystick, turns with the look pad, then pauses and resumes with finger taps.
void TouchWalk(Script& s, engine::Scene&) {
  auto start = std::make_shared<std::optional<engine::Vec3>>();
  auto yaw = std::make_shared<float>(0.f);
  s.Wait("settle", 0.5f)
      // On a desktop the touch controls are off until the first touch switches them on.
      .Add("first touch", 2.f, Swipe(0, {0.5f, 0.6f}, {0.5f, 0.6f}, 0.f, 0.f))
      .WaitUntil(
          "touch controls shown", [] { return engine::UiQuery::IsVisible("HUD/TouchControls"); }, 1.f)
      .WaitUntil(
          "note where the player stands",
          [start, yaw](Pilot& p) {
            if (!p.Player()) return false;
            *start = p.Player()->node().Position();
            *yaw = p.Yaw();
            return true;
          },
          1.f)
      .Add("walk forward with the joystick", 5.f, Swipe(0, {0.25f, 0.3f}, {0.25f, 0.42f}, 0.3f, 1.5f))
      .WaitUntil(
          "the player walked",
          [start](Pilot& p) {
            return p.Player() && *start && glm::distance(p.Player()->node().Position(), **start) > 1.f;
          },
          1.f, [](Pilot&) { return std::string("the player is still where it stood"); })
      .Add("turn with the look pad", 3.f, Swipe(1, {0.7f, 0.5f}, {0.85f, 0.5f}, 0.5f, 0.1f))
      .WaitUntil(
          "the view turned", [yaw](Pilot& p) { return DegreesApart(p.Yaw(), *yaw) > 5.f; }, 1.f,
          [yaw](Pilot& p) { return "the view turned by " + Number(DegreesApart(p.Yaw(), *yaw)) + " degrees"; })
      .Add("tap pause", 5.f, Tap("HUD/Pause"))
      .WaitUntil(
          "pause menu shown", [] { return engine::UiQuery::IsVisible("HUD/PauseMenu"); }, 2.f)
      .Add("tap resume", 5.f, Tap("HUD/PauseMenu/Panel/Resume"))
      .WaitUntil(
          "time scale back to 1",
          [] { return engine::Time::TimeScale() == 1.f && !engine::UiQuery::IsVisible("HUD/PauseMenu"); }, 2.f);
}

}  // namespace

void RegisterBuiltInScenarios() {
  if (FindScenario("walk-to-laptop")) return;
  Register("walk-to-laptop", WalkToLaptop);
  Register("pause-and-resume", PauseAndResume);
  Register("open-settings", OpenSettings);
  Register("touch-walk", TouchWalk);
  RegisterSiteScenarios();
  RegisterWorkerScenarios();
  RegisterPressScenarios();
  RegisterSortingScenarios();
  RegisterAdScenarios();
  RegisterTutorialScenarios();
  RegisterContractScenarios();
  RegisterSaveScenarios();
  RegisterDaysScenarios();
}

}  // namespace game::autoplay

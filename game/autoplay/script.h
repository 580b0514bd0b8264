#pragma once
// Script: the list of steps of one scenario, written in order:
//
//   void FirstLook(game::autoplay::Script& s, engine::Scene&) {
//     using game::autoplay::Target;
//     s.WalkTo("walk to the laptop", Target::Object("Laptop"), 1.3f)
//      .LookAt("look at the laptop", Target::Object("Laptop"))
//      .Press("pause", "HUD/Pause")
//      .WaitUntil("pause menu shown", [] { return engine::UiQuery::IsVisible("HUD/PauseMenu"); }, 2.f);
//   }
//   game::autoplay::Register("first-look", FirstLook);
//
// Every method's `timeout` is in unscaled seconds (see Step).
#include <functional>
#include <string>
#include <vector>

#include "game/autoplay/actions.h"
#include "game/autoplay/step.h"

namespace game::autoplay {

class Script {
 public:
  Script& Add(std::string name, float timeout, std::unique_ptr<Action> action);

  Script& WalkTo(std::string name, Target target, float stopRadius, float timeout = 30.f);
  Script& WalkTo(std::string name, Target target, WalkOptions options, float timeout = 30.f);
  Script& LookAt(std::string name, Target target, float timeout = 5.f, float toleranceDegrees = 1.5f);
  Script& Press(std::string name, std::string path, float timeout = 5.f);
  Script& Hold(std::string name, std::string path, float seconds, float timeout = 5.f);
  Script& HoldDown(std::string name, std::string path, float timeout = 5.f);
  Script& Release(std::string name, float timeout = 2.f);
  Script& Drag(std::string name, std::string path, engine::Vec2 from, engine::Vec2 to, float seconds = 0.3f,
               float timeout = 5.f);
  Script& Key(std::string name, std::string action, float timeout = 2.f);
  Script& KeyHold(std::string name, std::string action, float seconds, float timeout = 5.f);
  Script& WaitUntil(std::string name, std::function<bool()> predicate, float timeout,
                    std::function<std::string()> whyNot = {});
  // The same with the pilot's eyes (CentreRayHits, Player...) at hand.
  Script& WaitUntil(std::string name, std::function<bool(Pilot&)> predicate, float timeout,
                    std::function<std::string(Pilot&)> whyNot = {});
  Script& Wait(std::string name, float seconds);
  // Set-up that is not the player's to do (a purchase a scenario takes as given): runs once,
  // at the end of a frame, and the step is done.
  Script& Do(std::string name, std::function<void()> fn);

  std::vector<Step>& Steps() { return steps_; }
  std::vector<Step> Take() { return std::move(steps_); }

 private:
  std::vector<Step> steps_;
};

}  // namespace game::autoplay

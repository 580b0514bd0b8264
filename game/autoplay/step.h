#pragma once
// One step of a scripted run: a name, a time limit and an Action that plays it frame by frame
// through the player's input. The Autopilot ticks the running action once per frame, after
// the frame is over, so what it sees is the settled state and what it injects lands at the
// start of the next frame.
#include <memory>
#include <string>
#include <utility>

namespace game::autoplay {

class Pilot;

struct StepResult {
  enum class State { Running, Done, Failed };
  State state = State::Running;
  std::string why;  // for Failed

  static StepResult Running() { return {}; }
  static StepResult Done() { return {State::Done, {}}; }
  static StepResult Fail(std::string why) { return {State::Failed, std::move(why)}; }
};

class Action {
 public:
  virtual ~Action() = default;
  // Once, at the end of the frame before the action's first tick.
  virtual void Begin(Pilot&) {}
  virtual StepResult Tick(Pilot& pilot) = 0;
  // Once when the step ends in any way (done, failed, timed out, run abandoned): lets go of
  // whatever the action holds (axes, keys, the pointer).
  virtual void End(Pilot&) {}
  // What was still missing when the time ran out ("still 3.2 m from 'Laptop'").
  virtual std::string TimeoutReason(Pilot&) const { return "not done"; }
  // Where inside itself the action is, for actions made of parts ("pick 4/20: 'press
  // interact'"); empty for the rest.
  virtual std::string Where() const { return {}; }
};

struct Step {
  std::string name;
  // On the unscaled clock (frame time without the time scale) so a paused game still times
  // out; headless frames are a fixed 1/60 s, so this is deterministic.
  float timeout = 10.f;
  std::unique_ptr<Action> action;
};

}  // namespace game::autoplay

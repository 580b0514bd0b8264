#pragma once
// Autopilot: plays a scenario, one step after another, through the player's input only.
// It is an engine Subsystem, so it outlives scene loads (a scenario may go to the main menu
// and back) and runs at the end of every frame: it sees the frame's settled state, and what
// it injects takes effect at the start of the next frame, as a person's input would.
//
// Log lines: "autoplay: step '<name>' done" per step, "autoplay: step '<name>' failed:
// <why>" (error) when one fails or runs out of time, then "autoplay: scenario '<name>'
// passed" or "autoplay: scenario '<name>' failed" (error).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/frame.h"
#include "game/autoplay/pilot.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/step.h"

namespace engine {
class Engine;
}

namespace game::autoplay {

class Autopilot : public engine::Subsystem {
 public:
  explicit Autopilot(engine::Engine& engine);
  ~Autopilot() override;

  // The engine's autopilot, added on first use.
  static Autopilot& Get(engine::Engine& engine);
  static Autopilot* Find(engine::Engine& engine);

  // Plays `steps` as the scenario `name`, starting at the end of the current frame (or of
  // the next one, when called between frames). A run in progress is abandoned.
  void Run(std::string name, std::vector<Step> steps);
  // Builds `scenario` against the active scene and plays it.
  void Run(const Scenario& scenario);
  // Ends a run in progress as failed at its current step (a frame limit, a closed window).
  void Abort(const std::string& why);

  bool Running() const { return running_; }
  bool Finished() const { return finished_; }
  bool Passed() const { return finished_ && passed_; }
  const std::string& ScenarioName() const { return name_; }
  // The step playing now, or the one that failed.
  const std::string& CurrentStep() const;
  // The current step and, for a step made of parts, the part now playing
  // ("pick every other item / pick 4: 'press interact'").
  std::string CurrentPlace() const;
  const std::string& FailureReason() const { return failure_; }
  // Called once when a run ends, with whether it passed.
  std::function<void(bool passed)> onFinished;

  Pilot& GetPilot() { return pilot_; }

  void EndFrame() override;

 private:
  void BeginStep();
  void EndStep();
  void Fail(const std::string& why);
  void Finish(bool passed);

  engine::Engine* engine_;
  Pilot pilot_;
  std::string name_;
  std::vector<Step> steps_;
  size_t index_ = 0;
  bool stepBegun_ = false;
  double stepStart_ = 0.0;
  bool running_ = false;
  bool finished_ = false;
  bool passed_ = false;
  std::string failure_;
};

}  // namespace game::autoplay

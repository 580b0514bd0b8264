/*
 * Plays a list of steps from EndFrame, which ticks the current step once a frame and moves index_
 * on when that step is done. A step gets Begin, then Tick until it stops running, then End, and
 * the pilot's step clock is set before Begin and before each Tick. Passing, failing and being
 * aborted all lead to Finish, which releases the pilot's input and reports the result.
 */
#include "game/autoplay/autopilot.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/player/first_person_controller.h"
#include "game/autoplay/readout.h"

namespace game::autoplay {
namespace {
// CurrentStep returns a reference, so the empty answer needs an object that outlives the call.
const std::string kNoStep;
}  // namespace

Autopilot::Autopilot(engine::Engine& engine) : engine_(&engine), pilot_(engine) {}

Autopilot::~Autopilot() = default;

Autopilot& Autopilot::Get(engine::Engine& engine) {
  if (Autopilot* a = engine.GetSubsystem<Autopilot>()) return *a;
  return *engine.AddSubsystem(std::make_unique<Autopilot>(engine));
}

Autopilot* Autopilot::Find(engine::Engine& engine) {
  return engine.GetSubsystem<Autopilot>();
}

void Autopilot::Run(std::string name, std::vector<Step> steps) {
  // Must come before the members are replaced: the abort ends the old step, logs under the old
  // name and reports to onFinished.
  if (running_) Abort("another scenario was started");
  name_ = std::move(name);
  steps_ = std::move(steps);
  index_ = 0;
  stepBegun_ = false;
  running_ = true;
  finished_ = false;
  passed_ = false;
  failure_.clear();
  engine::Log::Info("autoplay: scenario '" + name_ + "' started (" + std::to_string(steps_.size()) +
                    " steps)");
}

// The counted builder wins when both are set. With neither, the step list is empty and the
// scenario passes at the next EndFrame.
void Autopilot::Run(const Scenario& scenario) {
  Script script;
  if (scenario.buildCounted)
    scenario.buildCounted(script, engine_->Scenes().Active(), scenario.count);
  else if (scenario.build)
    scenario.build(script, engine_->Scenes().Active());
  Run(scenario.name, script.Take());
}

const std::string& Autopilot::CurrentStep() const {
  return index_ < steps_.size() ? steps_[index_].name : kNoStep;
}

std::string Autopilot::CurrentPlace() const {
  if (index_ >= steps_.size()) return kNoStep;
  const Step& s = steps_[index_];
  const std::string where = s.action ? s.action->Where() : std::string();
  return where.empty() ? s.name : s.name + " / " + where;
}

void Autopilot::Abort(const std::string& why) {
  if (!running_) return;
  Fail(why);
}

void Autopilot::BeginStep() {
  stepBegun_ = true;
  stepStart_ = engine_->Clock().realtime;
  engine::Log::Debug("autoplay: step '" + steps_[index_].name + "' started");
  pilot_.BeginTick(0.f);
  if (steps_[index_].action) steps_[index_].action->Begin(pilot_);
}

void Autopilot::EndStep() {
  // Only a step that has begun is ended, so an abort between two steps doesn't call End on an
  // action that never saw Begin.
  if (stepBegun_ && index_ < steps_.size() && steps_[index_].action) steps_[index_].action->End(pilot_);
  stepBegun_ = false;
}

void Autopilot::EndFrame() {
  // Every step that finishes this frame hands over to the next one at once; a step list is
  // finite, so this ends.
  while (running_) {
    if (index_ >= steps_.size()) {
      Finish(true);
      return;
    }
    Step& step = steps_[index_];
    if (!stepBegun_) BeginStep();
    const double elapsed = engine_->Clock().realtime - stepStart_;
    pilot_.BeginTick(static_cast<float>(elapsed));
    StepResult r = step.action ? step.action->Tick(pilot_) : StepResult::Done();
    // Checked after the tick, so a step that finishes on the very frame its time runs out still
    // counts as done.
    if (r.state == StepResult::State::Running && elapsed >= step.timeout)
      r = StepResult::Fail("timed out after " + Seconds(step.timeout) + ": " +
                           (step.action ? step.action->TimeoutReason(pilot_) : std::string("not done")));
    if (r.state == StepResult::State::Running) {
      pilot_.EndTick();
      return;
    }
    if (r.state == StepResult::State::Failed) {
      pilot_.EndTick();
      Fail(r.why);
      return;
    }
    // Has to run before index_ moves on, since EndStep finds the action through index_.
    EndStep();
    pilot_.EndTick();
    engine::Log::Info("autoplay: step '" + step.name + "' done");
    ++index_;
  }
}

// index_ stays on the failed step, so CurrentStep can still name it after the run.
void Autopilot::Fail(const std::string& why) {
  failure_ = why;
  const std::string step = index_ < steps_.size() ? steps_[index_].name : std::string("(none)");
  EndStep();
  engine::Log::Error("autoplay: step '" + step + "' failed: " + why);
  engine::Log::Error("autoplay: scenario '" + name_ + "' failed");
  Finish(false);
}

void Autopilot::Finish(bool passed) {
  running_ = false;
  finished_ = true;
  passed_ = passed;
  pilot_.ReleaseAll();
  if (passed) engine::Log::Info("autoplay: scenario '" + name_ + "' passed");
  if (engine::FirstPersonController* p = pilot_.Player()) {
    const engine::Vec3 at = p->node().Position();
    char buf[160];
    std::snprintf(
        buf, sizeof buf, "autoplay: ended at frame %llu, player at (%.3f, %.3f, %.3f), yaw %.2f, pitch %.2f",
        static_cast<unsigned long long>(engine_->Clock().frameCount), at.x, at.y, at.z, p->Yaw(), p->Pitch());
    engine::Log::Info(buf);
  }
  // Comes last, when the run's state is settled: a callback that starts another scenario is not
  // overwritten here, and EndFrame returns straight after.
  if (onFinished) onFinished(passed);
}

}  // namespace game::autoplay

/*
 * Runs rounds of sub-steps inside a single outer step, repeating the autopilot's begin, tick and
 * end cycle on a smaller scale. When a round is used up or one of its sub-steps fails, Tick hands
 * the outcome to the planner and plays the round it returns. The outer step's own time limit still
 * applies over all rounds together.
 */
#include "game/autoplay/chain.h"

#include "engine/core/log.h"
#include "game/autoplay/pilot.h"
#include "game/autoplay/readout.h"

namespace game::autoplay {
namespace {

class ChainAction : public Action {
 public:
  explicit ChainAction(Planner planner) : planner_(std::move(planner)) {}

  StepResult Tick(Pilot& p) override {
    // Read before anything else, because the BeginTick calls below replace the outer step's time
    // with the sub-step's.
    const float outer = p.StepTime();
    // Sub-steps that end this frame hand over at once, like the autopilot's own steps; a
    // planner that keeps returning rounds without steps would spin, so that is refused.
    for (int guard = 0; guard < 64; ++guard) {
      // Also true on the first tick, when round_ is still empty, so the planner supplies the first
      // round too.
      if (index_ >= round_.steps.size()) {
        RoundOutcome outcome{first_, failure_};
        first_ = false;
        failure_.clear();
        round_ = planner_(p, outcome);
        index_ = 0;
        begun_ = false;
        // The order matters: a failure outranks `finished`, and either one discards any steps the
        // round carries.
        if (!round_.fail.empty()) return StepResult::Fail(round_.fail);
        if (round_.finished) return StepResult::Done();
        if (round_.steps.empty()) continue;
      }
      Step& s = round_.steps[index_];
      if (!begun_) {
        begun_ = true;
        start_ = outer;
        p.BeginTick(0.f);  // each sub-step sees its own clock, as a step does
        engine::Log::Debug("autoplay:   " + round_.name + ": '" + s.name + "' started");
        if (s.action) s.action->Begin(p);
      }
      // A sub-step begun at outer second 12.5 with a limit of 2 sees 1.5 at second 14 and times
      // out from 14.5.
      p.BeginTick(outer - start_);
      StepResult r = s.action ? s.action->Tick(p) : StepResult::Done();
      if (r.state == StepResult::State::Running && outer - start_ >= s.timeout)
        r = StepResult::Fail("timed out after " + Seconds(s.timeout) + ": " +
                             (s.action ? s.action->TimeoutReason(p) : std::string("not done")));
      if (r.state == StepResult::State::Running) return r;
      if (s.action) s.action->End(p);
      begun_ = false;
      if (r.state == StepResult::State::Failed) {
        failure_ = round_.name + ": '" + s.name + "' failed: " + r.why;
        engine::Log::Info("autoplay:   " + failure_);
        index_ = round_.steps.size();  // the planner decides what comes next
        // Input held by the failed sub-step must not carry over into the next round.
        p.ReleaseAll();
        continue;
      }
      ++index_;
    }
    return StepResult::Fail("the planner made no progress");
  }

  // Matters when the outer step times out or is aborted midway through a sub-step; after a normal
  // finish begun_ is already false and nothing is ended twice.
  void End(Pilot& p) override {
    if (begun_ && index_ < round_.steps.size() && round_.steps[index_].action)
      round_.steps[index_].action->End(p);
    begun_ = false;
  }

  std::string Where() const override {
    if (!begun_ || index_ >= round_.steps.size()) return round_.name;
    return round_.name + ": '" + round_.steps[index_].name + "'";
  }

  std::string TimeoutReason(Pilot& p) const override {
    if (index_ < round_.steps.size()) {
      const Step& s = round_.steps[index_];
      return round_.name + ": at '" + s.name + "'" + (s.action ? ": " + s.action->TimeoutReason(p) : "");
    }
    return round_.name.empty() ? "not done" : round_.name;
  }

 private:
  Planner planner_;
  Round round_;
  size_t index_ = 0;
  bool begun_ = false;
  bool first_ = true;
  // In the outer step's seconds, not the engine clock's.
  float start_ = 0.f;
  std::string failure_;
};

}  // namespace

std::unique_ptr<Action> Chain(Planner planner) {
  return std::make_unique<ChainAction>(std::move(planner));
}

}  // namespace game::autoplay

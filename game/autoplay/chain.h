#pragma once
// A step whose moves are planned while it plays, for work whose size is only known once the
// run is under way (the trash a deal spreads, the bags it fills): the planner is asked for
// the next round of sub-steps each time a round ends, and is told how that round ended, so
// it can retry a miss (bounded by its own count) or move on. Sub-steps keep their own names
// and time limits; a failure names the round and sub-step it happened in.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/autoplay/step.h"

namespace game::autoplay {

struct Round {
  std::string name;         // "pick 3/20", shown in failures
  std::vector<Step> steps;  // played in order; empty with `finished` ends the step
  bool finished = false;    // the work is done: the step ends as done
  std::string fail;         // not empty: the step ends as failed with this
  static Round Done() { return Round{{}, {}, true, {}}; }
  static Round Fail(std::string why) { return Round{{}, {}, false, std::move(why)}; }
};

// How the last round ended: empty `failure` when it played through (or before the first).
struct RoundOutcome {
  bool first = true;
  std::string failure;
};

using Planner = std::function<Round(Pilot&, const RoundOutcome&)>;

std::unique_ptr<Action> Chain(Planner planner);

}  // namespace game::autoplay

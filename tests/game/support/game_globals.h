#pragma once
// The game's run-wide state that outlives a test's engine: the managers' static instances,
// the start options and the time scale. Tests reset it before and after they run.
namespace game_testing {

void ResetGameGlobals();

}  // namespace game_testing

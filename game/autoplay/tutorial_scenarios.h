#pragma once
// The tutorial played through (tutorial_scenarios.cpp registers them):
// - "tutorial": from New Game on the main menu through every step, reading each objective
//   from the banner and doing what it asks with a person's input; at the end every step's key
//   and "IsTutorialCompleted" hold 1 and the books balance;
// - "tutorial-resume": a start on whatever store the last run left (a killed tutorial): logs
//   the first step that starts and where the player stands, checks the books, and stops;
// - "tutorial-held-at-site", "tutorial-held-at-home", "tutorial-held-in-sorting": the
//   tutorial played up to the client site's picking, the return home, or the sorting machine
//   holding the bags, then held there (never ending) for a kill.
#include "game/autoplay/script.h"

namespace game::autoplay {

void RegisterTutorialScenarios();

}  // namespace game::autoplay

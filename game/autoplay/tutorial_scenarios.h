#pragma once
// The tutorial played through (tutorial_scenarios.cpp registers them):
// - "tutorial": from New Game on the main menu through every step, reading each objective
//   from the banner and doing what it asks with a person's input; at the end every step's key
//   and "IsTutorialCompleted" hold 1 and the books balance;
// - "tutorial-resume": a start on whatever store the last run left (a killed tutorial): logs
//   the first step that starts and where the player stands, checks the books, and stops.
#include "game/autoplay/script.h"

namespace game::autoplay {

void RegisterTutorialScenarios();

}  // namespace game::autoplay

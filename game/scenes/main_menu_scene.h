#pragma once
// "Main Menu": a lit warehouse backdrop under a slowly panning camera, the title, Continue,
// New Game and the music and effects switches, with the menu music loop.
#include "engine/core/scene.h"

namespace game {

void BuildMainMenu(engine::Scene& s);

}  // namespace game

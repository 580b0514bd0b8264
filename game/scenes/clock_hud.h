#pragma once
// Builders for the clock on the gameplay HUD and the full-screen sleep transition.
#include "engine/core/scene.h"

class DayNightCycle;
class ScreenTransition;

namespace game {

// "Clock" at the top centre of `canvas`: a slate pill with the time ("Clock/Time") over the
// day ("Clock/Day"). The DayNightCycle that fills them sits on its own root object
// "DayNightCycle", so hiding the HUD never stops the clock.
DayNightCycle* BuildClockHud(engine::Scene& s, engine::SceneObject* canvas);
// "TransitionScreen": a hidden, full-screen black image under `canvas` with its
// ScreenTransition. It lets pointers through, so the HUD stays usable once it has faded out.
ScreenTransition* BuildTransitionScreen(engine::Scene& s, engine::SceneObject* canvas);

}  // namespace game

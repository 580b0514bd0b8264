#pragma once
// The workers' scenarios (workers_scenarios.cpp registers them):
// - "dispatch-and-unload": the tutorial flag set in the store, buy a deal on the laptop, hire
//   the worker at the desk, send the dispatch truck, open both its doors once it is back and
//   wait while the worker carries every bag into the sorting machine;
// - "dispatch-and-leave": the same up to the bags waiting in the closed truck;
// - "dispatch-resume": after "dispatch-and-leave" on the same store: the worker is still hired
//   and the bags still wait; open the truck and wait for the unloading;
// - "trolley": drive the pallet trolley to the storage area and back round a pallet, logging
//   the distance driven and the top speed.
#include "game/autoplay/script.h"

namespace game::autoplay {

// Waits until the dispatch truck stands back with the first deal's bags.
void WaitForBags(Script& s);
// The hire desk used and the worker hired from its panel.
void AddHireTheWorker(Script& s);

void RegisterWorkerScenarios();

}  // namespace game::autoplay

#pragma once
// Scenarios at the sorting machine (sorting_scenarios.cpp registers "sort-first-deal").
#include <functional>

#include "game/autoplay/script.h"

namespace game::autoplay {

// "sort-first-deal" whole: the first trip, the bags into the machine, the run sorted and the
// player back in the hall with the boxes at the baskets; for scenarios that go on from there.
void AddSortFirstDeal(Script& s);
// The bags lying in the warehouse truck (`units` in all) into the sorting machine, the key
// turned, the run sorted and the player back in the hall with the boxes at the baskets; with
// `oneWrong` the first item goes into a wrong basket on purpose (and is lost). `beforeTheKey`
// (optional) adds its steps once the machine holds the bags, before its key is turned.
void AddSortBagsFromTruck(Script& s, int units, bool oneWrong,
                          const std::function<void(Script&)>& beforeTheKey = {});

// The bags lying in the hall (in the warehouse truck) carried into the sorting machine, the
// key turned, every item dragged into its own basket and the sorting view left again.
void AddSortBags(Script& s);

void RegisterSortingScenarios();

}  // namespace game::autoplay

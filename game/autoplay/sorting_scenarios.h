#pragma once
// Scenarios at the sorting machine (sorting_scenarios.cpp registers "sort-first-deal").
#include <functional>

#include "game/autoplay/script.h"

namespace game::autoplay {

// "sort-first-deal" whole: the first trip, the bags into the machine, the run sorted and the
// player back in the hall with the boxes at the baskets; for scenarios that go on from there.
void AddSortFirstDeal(Script& s);
// Its second half: the bags from the opened warehouse truck into the machine, the run sorted
// and the player back in the hall with the boxes at the baskets. `beforeTheKey` (optional)
// adds its steps once the machine holds the bags, before its key is turned.
void AddSortBags(Script& s, const std::function<void(Script&)>& beforeTheKey = {});

void RegisterSortingScenarios();

}  // namespace game::autoplay

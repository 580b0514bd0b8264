#pragma once
// Scenarios at the sorting machine (sorting_scenarios.cpp registers "sort-first-deal").
namespace game::autoplay {

void RegisterSortingScenarios();

}  // namespace game::autoplay

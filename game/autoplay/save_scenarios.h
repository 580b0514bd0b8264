#pragma once
// What the warehouse keeps between runs (save_scenarios.cpp registers "books-check",
// "leave-material", "material-back", "carry-bag-and-stay" and "bag-back-check").
namespace game::autoplay {

void RegisterSaveScenarios();

}  // namespace game::autoplay

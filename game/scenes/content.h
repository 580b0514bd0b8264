#pragma once
// The game's content that the engine's mechanisms serve: its sound recipes. The app and the
// tests register it the same way, once per process, before the first scene loads.

namespace game {

// Registers every sound recipe of the game (later calls do nothing).
void RegisterContent();

}  // namespace game

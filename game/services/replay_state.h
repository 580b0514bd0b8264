#pragma once
// The game's parts of the state a replay compares: "inventories" (every inventory's entries
// and capacity), "wallet" (each currency) and "tutorial" (whether it is done, the steps queued
// and running, and the objective on show). The engine's own parts (bodies, store) come first.
namespace game {

// Once per process (later calls do nothing); RegisterContent calls it.
void RegisterReplayStateParts();

}  // namespace game

#pragma once
// The player's actions and their default keys: "Interact" E, "Drop" Q, "Throw" F or the right
// mouse button (hold to charge), "Bag" B, "Pause" Esc, each also on a controller button.
// "Jump" and "Sprint" are the engine's (its first-person controller reads them).

namespace game {

// Registers the actions with the engine's input (once per process, at start).
void RegisterInputActions();

}  // namespace game

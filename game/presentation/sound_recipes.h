#pragma once
// The game's sounds as synthesiser recipes: item picks, the truck, the machines, UI cues and
// the menu music, each by its clip name (the SoundName members are among them).

namespace game {

// Registers every recipe with the engine's synthesiser (before the first sound is played).
void RegisterSoundRecipes();

}  // namespace game

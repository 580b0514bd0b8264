#include "game/scenes/content.h"

#include <mutex>

#include "game/presentation/sound_recipes.h"

namespace game {

void RegisterContent() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterSoundRecipes(); });
}

}  // namespace game

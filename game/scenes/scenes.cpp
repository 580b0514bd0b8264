#include "game/scenes/scenes.h"

namespace game {

void RegisterScenes(engine::SceneManager& scenes) {
  // Holds nothing: the scene a run falls back to until the real scenes are registered.
  scenes.Register("Empty", [](engine::Scene&) {});
}

std::string DefaultScene() { return "Empty"; }

}  // namespace game

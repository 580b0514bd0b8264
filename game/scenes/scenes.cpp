#include "game/scenes/scenes.h"

#include "game/scenes/gameplay_scene.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/splash_scene.h"

namespace game {

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register(kSplashScene, BuildSplash);
  scenes.Register(kMainMenuScene, BuildMainMenu);
  scenes.Register(kGameplayScene, BuildGameplay);
}

std::string DefaultScene() {
  return kSplashScene;
}

}  // namespace game

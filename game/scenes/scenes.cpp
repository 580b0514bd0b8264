/*
 * Ties each scene name to the function that builds it, and picks the scene a run opens with.
 */
#include "game/scenes/scenes.h"

#include "engine/showcase/showcase.h"
#include "game/scenes/client_sites.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/guidance_hud.h"
#include "game/scenes/laptop_screen.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/splash_scene.h"
#include "game/scenes/trash_preview.h"

namespace game {

void RegisterScenes(engine::SceneManager& scenes) {
  // The builders are passed as functions and are not called here.
  scenes.Register(kSplashScene, BuildSplash);
  scenes.Register(kMainMenuScene, BuildMainMenu);
  scenes.Register(kGameplayScene, BuildGameplay);
}

void RegisterPreviewScenes(engine::SceneManager& scenes) {
  engine::RegisterShowcase(scenes);
  RegisterSitePreview(scenes);
  RegisterGuidancePreview(scenes);
  RegisterTrashPreview(scenes);
  RegisterShopPreview(scenes);
}

// RegisterScenes registers this name, so it has to run before the default scene can be loaded.
std::string DefaultScene() {
  return kSplashScene;
}

}  // namespace game

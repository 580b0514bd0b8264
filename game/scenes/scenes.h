#pragma once
// Registers every scene of the game with the scene manager.
#include <string>

#include "engine/core/scene.h"

namespace game {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainMenuScene = "Main Menu";
inline constexpr const char* kGameplayScene = "Gameplay";

void RegisterScenes(engine::SceneManager& scenes);
// The look-only scenes for designers: the engine's "Showcase", each client yard, the guidance
// pieces of the HUD, every piece of trash and the laptop's shop.
void RegisterPreviewScenes(engine::SceneManager& scenes);
// The scene a run starts in when none is named.
std::string DefaultScene();

}  // namespace game

#pragma once
// Registers every scene of the game with the scene manager.
#include <string>

#include "engine/core/scene.h"

namespace game {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainMenuScene = "Main Menu";
inline constexpr const char* kGameplayScene = "Gameplay";

void RegisterScenes(engine::SceneManager& scenes);
// The scene a run starts in when none is named.
std::string DefaultScene();

}  // namespace game

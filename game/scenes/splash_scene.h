#pragma once
// "Splash": the branded loading screen; its bar fills, then "Main Menu" loads.
#include "engine/core/scene.h"

namespace game {

inline constexpr float kSplashSeconds = 3.f;

void BuildSplash(engine::Scene& s);

}  // namespace game

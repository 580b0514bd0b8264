#pragma once
// "Splash": the branded loading screen; its bar fills, then "Main Menu" loads.
#include "engine/core/scene.h"
#include "engine/ui/boot_frame.h"

namespace game {

inline constexpr float kSplashSeconds = 3.f;

void BuildSplash(engine::Scene& s);
// The splash's backdrop, band and empty loading bar as flat shapes: what the window shows
// the moment it opens, before fonts, shaders and the scene are ready.
engine::BootFrame SplashBootFrame();

}  // namespace game

#pragma once
// The game's content that the engine's mechanisms serve: its sound recipes, icons, input
// actions and the parts of its state a replay compares. The app and the tests register it the
// same way, once per process, before the first scene loads.
#include "engine/ads_ui/ui_ad_presenter.h"

namespace game {

// Registers all of it (later calls do nothing).
void RegisterContent();

// The house ad shown by the local ad network's full-screen ad.
engine::ads::HouseAd HouseAdCreative();

}  // namespace game

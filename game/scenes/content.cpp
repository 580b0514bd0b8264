/*
 * Runs the four content registrations behind one process-wide flag and fills in the house ad's
 * icons and wording.
 */
#include "game/scenes/content.h"

#include <mutex>

#include "game/player/input_actions.h"
#include "game/presentation/icons.h"
#include "game/presentation/sound_recipes.h"
#include "game/services/replay_state.h"

namespace game {

void RegisterContent() {
  static std::once_flag once;
  // Callers that arrive while the first registration is running wait for it to finish, so none
  // returns with only part of the content registered.
  std::call_once(once, [] {
    RegisterSoundRecipes();
    RegisterIcons();
    RegisterInputActions();
    RegisterReplayStateParts();
  });
}

engine::ads::HouseAd HouseAdCreative() {
  engine::ads::HouseAd ad;
  ad.icons = {std::string(icons::kPaper), std::string(icons::kPlastic), std::string(icons::kMetal),
              std::string(icons::kWood)};
  ad.headline = "Every bale counts.";
  ad.body = "Sort it. Press it. Sell it. Tap to learn more.";
  return ad;
}

}  // namespace game

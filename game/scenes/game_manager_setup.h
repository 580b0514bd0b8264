#pragma once
// The game manager of the "Gameplay" scene and what it is wired to: a ClientSite on every
// site root, the warehouse truck and its container, the travel fade "HUD/TravelFade", the
// sleep warning "HUD/SleepWarning", the bed's sleep volume (built with the bed, "Bed/SleepVolume"),
// and the clock and sleep transition hooks; the SiteScenery switching the light and air of the
// places the player travels between (game/flow/client_site.h).
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/flow/client_site.h"
#include "game/scenes/client_sites.h"

namespace engine {
class FirstPersonController;
}
namespace Quillmoor {
class GameManager;
}

class UIManager;

namespace game {

struct HudRefs;
struct LaptopShop;
struct WarehouseRefs;

// Builds the "GameManager" object (GameManager and the scenery switch that follows it) and
// the HUD's travel fade and sleep warning, connects it to the hall's truck, spawn points and
// bed, to the sites and to the HUD, and binds the clock and the sleep transition; its designer
// values come from tuning.json. Call after the world, the sites, the player and the HUD exist,
// before the player is placed for the start options (the hall's look is taken as it is at this
// point).
Quillmoor::GameManager* BuildGameManager(engine::Scene& s, const WarehouseRefs& hall, ClientSites& sites,
                                         engine::FirstPersonController* player, const HudRefs& hud,
                                         UIManager* registry);

// Lets the game manager offer each machine of tuning.json once enough deals are done, through
// its buy button on the laptop's machines page (none until that page sells machines). Call
// after both exist.
void ConnectMachineUnlocks(Quillmoor::GameManager& gm, const LaptopShop& shop);

}  // namespace game

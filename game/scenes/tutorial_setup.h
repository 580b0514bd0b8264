#pragma once
// The tutorial script's scene side: its panels (welcome, looking, walking), the 3D marker
// with its off-screen arrow, the tapping hand and the storage highlight, and the
// TutorialController wired to the hall, the HUD and the laptop shop. Call after all of them
// exist; the controller stays idle once the tutorial is done (or for a scripted run that
// tests something else).
#include "engine/core/scene.h"

namespace engine {
class FirstPersonController;
}

class TutorialController;
class UIManager;

namespace game {

struct HudRefs;
struct LaptopShop;
struct WarehouseRefs;
struct WorkersRefs;

TutorialController* BuildTutorial(engine::Scene& s, const WarehouseRefs& hall, const HudRefs& hud,
                                  const LaptopShop& shop, engine::FirstPersonController* player);

}  // namespace game

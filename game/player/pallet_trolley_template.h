#pragma once
// The pallet trolley the player pushes pallets with. Built as "PalletTrolley": forks towards
// local -z, the tiller at +z.
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace game {

struct PalletTrolleyRefs {
  engine::SceneObject* root = nullptr;
};

PalletTrolleyRefs BuildPalletTrolley(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game

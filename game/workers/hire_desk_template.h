#pragma once
// The hire desk: the counter where workers are taken on. Built as "HireDesk", its front
// (local +z) towards the player.
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace game {

struct HireDeskRefs {
  engine::SceneObject* root = nullptr;
};

HireDeskRefs BuildHireDesk(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game

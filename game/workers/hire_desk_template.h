#pragma once
// The hire desk: the counter where workers are taken on. Built as "HireDesk", its front
// (local +z) towards the player, with "HireStation" (the WorkerInteraction the player uses,
// its collider and outline) and the "NotAvailable" sign.
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace game {

struct HireDeskRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* station = nullptr;
  engine::SceneObject* notAvailableSign = nullptr;
};

HireDeskRefs BuildHireDesk(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game

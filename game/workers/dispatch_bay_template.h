#pragma once
// The dispatch bay: a painted bay by the big door where the dispatch trucks will stand, with
// hazard chevrons at the door end and a sign post. Built as "DispatchBay".
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace game {

struct DispatchBayRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* sign = nullptr;
};

DispatchBayRefs BuildDispatchBay(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game

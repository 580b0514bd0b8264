#pragma once
// A shredder for one material: a body with a hopper "Intake" on top, a "ControlPanel" on a post
// at its front right and a "ProductChute" sliding down to a tray. Built as
// "Shredder_<material>"; its front (local +z) faces the hall.
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/core/placement.h"

namespace game {

// The parts gameplay connects to; valid while the scene is being built.
struct ShredderRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* intake = nullptr;
  engine::SceneObject* controlPanel = nullptr;
  engine::SceneObject* productChute = nullptr;
};

ShredderRefs BuildShredder(engine::Scene& s, engine::SceneObject* parent, const Placement& at,
                           const std::string& material, engine::Vec4 color);

}  // namespace game

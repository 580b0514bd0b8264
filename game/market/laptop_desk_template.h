#pragma once
// The laptop desk: a desk with a stool and the warehouse "Laptop" on it (a base with keys and a
// "ScreenHinge" holding the "Screen", tilted back a little), front (local +z) towards the
// player. The laptop is usable as it comes: a Laptop with its collider on the laptop object
// itself (so the player's aim finds what it can use), a switched-off Outline, its description
// and the camera stop "LaptopCamTarget". The shop screen and the laptop camera are the shop
// builder's (game/scenes/laptop_screen.h).
#include "engine/core/scene.h"
#include "game/core/placement.h"

class Laptop;

namespace game {

struct LaptopDeskRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* laptopObject = nullptr;
  Laptop* laptop = nullptr;
  engine::SceneObject* screen = nullptr;
};

LaptopDeskRefs BuildLaptopDesk(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game

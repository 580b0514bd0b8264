#pragma once
// Warehouse props composed of the engine's procedural meshes, shared by the scene builders.
// Each returns the prop's root, standing on the floor at `position`, turned by `yaw` degrees.
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/items/material.h"

namespace game::props {

// Material colours used for bales and boxes (the material table's), and cardboard's.
inline constexpr engine::Vec4 kPaper = Quillmoor::Material(Quillmoor::InventoryItemType::Paper).color;
inline constexpr engine::Vec4 kCardboard{0.74f, 0.56f, 0.36f, 1.f};
inline constexpr engine::Vec4 kPlastic = Quillmoor::Material(Quillmoor::InventoryItemType::Plastic).color;
inline constexpr engine::Vec4 kMetal = Quillmoor::Material(Quillmoor::InventoryItemType::Metal).color;
inline constexpr engine::Vec4 kWood = Quillmoor::Material(Quillmoor::InventoryItemType::Wood).color;

engine::SceneObject* Bale(engine::Scene& s, const engine::Vec3& position, engine::Vec4 color,
                          float yaw = 0.f);
// A pallet with `bales` (0..4) bales on it.
engine::SceneObject* PalletOfBales(engine::Scene& s, const engine::Vec3& position, int bales, int seed,
                                   float yaw = 0.f);
// A pallet rack of `bays` bays (2.7 m each), three levels, filled with bales.
engine::SceneObject* Rack(engine::Scene& s, const engine::Vec3& position, int bays, int seed,
                          float yaw = 0.f);
engine::SceneObject* Forklift(engine::Scene& s, const engine::Vec3& position, float yaw = 0.f);
// A box truck, cab towards +Z. With `openRear` its cargo box is a hollow shell open at the
// back (for rear doors of its own that show what is loaded); otherwise one closed box.
engine::SceneObject* Truck(engine::Scene& s, const engine::Vec3& position, float yaw = 0.f,
                           engine::Vec4 cabColor = {0.88f, 0.31f, 0.37f, 1.f}, bool openRear = false);
// Floor, walls and painted walkway lines of a hall `width` x `depth`, centred on the origin.
void Hall(engine::Scene& s, float width, float depth, float height);

}  // namespace game::props

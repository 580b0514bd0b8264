#pragma once
// The powered pallet trolley. Built as "PalletTrolley": forks towards local -z, the tiller at
// +z; a rigid body on the driven and steered "RearWheel" and two free rollers, with its
// PalletTrollyController and the "Handle" (TrolleyHandle) where the player stands to drive.
// The buttons and the player are connected by whoever builds the HUD.
#include "engine/core/scene.h"
#include "game/core/placement.h"

class PalletTrollyController;
class TrolleyHandle;

namespace game {
// A walking pace with a load: the player walks along at the handle.
inline constexpr float kTrolleyTopSpeed = 2.5f;      // m/s
inline constexpr float kTrolleyMass = 120.f;         // kg
inline constexpr float kTrolleyMotorTorque = 45.f;   // N m at the 0.1 m wheel
inline constexpr float kTrolleyBrakeTorque = 120.f;  // N m

struct PalletTrolleyRefs {
  engine::SceneObject* root = nullptr;
  PalletTrollyController* controller = nullptr;
  TrolleyHandle* handle = nullptr;
};

PalletTrolleyRefs BuildPalletTrolley(engine::Scene& s, engine::SceneObject* parent, const Placement& at);

}  // namespace game

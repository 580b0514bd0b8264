#pragma once
#include "engine/core/component.h"
#include "engine/player/first_person_controller.h"

namespace game {

// Gives a player placed while its scene is being built the pitch of its spawn point: the
// controller's Awake levels the view, and this one wakes right after it (same object, added
// later), before anything starts.
class StartLook : public engine::Behaviour {
 public:
  float yaw = 0.f;
  float pitch = 0.f;
  void Awake() override {
    if (auto* fpc = GetComponent<engine::FirstPersonController>()) fpc->SetLook(yaw, pitch);
  }
  const char* TypeName() const override { return "StartLook"; }
};

}  // namespace game

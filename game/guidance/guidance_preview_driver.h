#pragma once
#include "engine/core/component.h"
#include "game/guidance/notification_manager.h"
#include "game/guidance/objective_manager.h"
#include "game/guidance/warning_spawner.h"

namespace game {

// Shows every piece in a state worth looking at a second or so after load.
class GuidancePreviewDriver : public engine::Behaviour {
 public:
  void Start() override {
    if (auto* m = ObjectiveManager::Instance.Get()) {
      m->SetObjective("Drive the <color=yellow><b>Truck</b></color> to the client site");
    }
    if (auto* n = NotificationManager::InstanceIfAny()) {
      n->ShowNotification("New contract: 40 kg of pressed paper", 30.f, engine::Vec4(1.f));
    }
    if (auto* w = WarningSpawner::instance.Get()) w->SpawnWarning("Please buy a deal first");
  }
  const char* TypeName() const override { return "GuidancePreviewDriver"; }
};

}  // namespace game

#pragma once
// ClientSite: one client location: its parked truck, where the player arrives, and the spawn
// areas the deal's trash is spread over.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "game/flow/spawn_area.h"
#include "game/flow/truck_controller.h"

namespace Quillmoor {

class ClientSite : public engine::Behaviour {
 public:
  engine::Ref<TruckController> truckController;
  engine::Ref<engine::SceneObject> PlayerSpawnPosition;
  std::vector<engine::Ref<SpawnArea>> areas;
  std::vector<engine::Ref<engine::SceneObject>> objectsToDisable;
  std::vector<engine::Ref<engine::SceneObject>> objectsToEnable;

  void Start() override {
    engine::CheckRequired(*this, {{"truckController", truckController},
                                  {"PlayerSpawnPosition", PlayerSpawnPosition},
                                  {"areas", areas}});
  }
  const char* TypeName() const override { return "ClientSite"; }
};

}  // namespace Quillmoor

#pragma once
// ClientSite: one client location: its parked truck, where the player arrives, and the spawn
// areas the deal's trash is spread over. And the light and air of the places the player
// travels between: the render settings' ambient and fog, the sun, and the sky behind
// everything. The hall has its own look; each client site has its own atmosphere over it, and
// SiteScenery switches between them as the game manager shows a site or the hall.
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/player/first_person_controller.h"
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

namespace game {

// Light and air of a site, for whoever switches the scene's render settings on arrival.
struct SiteAtmosphere {
  engine::Vec3 ambient{0.45f, 0.47f, 0.52f};
  engine::Vec3 fogColor{0.62f, 0.7f, 0.78f};
  float fogStart = 40.f;
  float fogEnd = 150.f;
  engine::Vec3 sunEuler{-50.f, 30.f, 0.f};  // degrees; the sun shines along its forward (-Z)
  engine::Vec3 sunColor{1.f, 0.96f, 0.9f};
  engine::Vec3 skyZenith{0.3f, 0.5f, 0.78f};  // overhead; the fog colour is the horizon
};

// The scene's light and air: ambient and fog, the sun, and the sky behind everything.
struct SceneLook {
  engine::Vec3 ambient{0.5f};
  bool fog = true;
  engine::Vec3 fogColor{0.5f};
  float fogStart = 30.f;
  float fogEnd = 80.f;
  engine::Quat sunRotation{1.f, 0.f, 0.f, 0.f};
  engine::Vec3 sunColor{1.f};
  engine::Vec4 clearColor{0.f, 0.f, 0.f, 1.f};
  bool sky = false;
  engine::Vec3 skyZenith{0.3f, 0.5f, 0.78f};
};

// The look the scene has now (the sun is the object "Sun"; the sky is `player`'s camera's).
SceneLook CaptureLook(engine::Scene& s, engine::FirstPersonController* player);
void ApplyLook(engine::Scene& s, const SceneLook& look, engine::FirstPersonController* player);
// A site's atmosphere over the scene's current look.
SceneLook SiteLook(engine::Scene& s, const SiteAtmosphere& air, engine::FirstPersonController* player);

// Switches the light and air to the place the player is at: a site's own, or the hall's.
class SiteScenery : public engine::Behaviour {
 public:
  SceneLook hallLook;
  std::vector<std::pair<engine::Ref<Quillmoor::ClientSite>, SceneLook>> siteLooks;
  engine::Ref<engine::FirstPersonController> player;

  void OnSiteShown(Quillmoor::ClientSite* site) {
    engine::Scene* scene = Owner().GetScene();
    if (!scene) return;
    for (const auto& [s, look] : siteLooks) {
      if (site && s.Get() == site) {
        ApplyLook(*scene, look, player.Get());
        return;
      }
    }
    ApplyLook(*scene, hallLook, player.Get());
  }
  const char* TypeName() const override { return "SiteScenery"; }
};

}  // namespace game

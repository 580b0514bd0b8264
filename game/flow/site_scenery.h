#pragma once
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/player/first_person_controller.h"
#include "game/flow/client_site.h"
#include "game/flow/scene_look.h"

namespace game {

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

#pragma once
// The light and air of a place: the render settings' ambient and fog, the sun, and the sky
// behind everything. The hall has its own; each client site has its own atmosphere over it.
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {
class FirstPersonController;
}

namespace game {

// Light and air of a site, for whoever switches the scene's render settings on arrival.
struct SiteAtmosphere {
  engine::Vec3 ambient{0.45f, 0.47f, 0.52f};
  engine::Vec3 fogColor{0.62f, 0.7f, 0.78f};
  float fogStart = 40.f;
  float fogEnd = 150.f;
  engine::Vec3 sunEuler{-50.f, 30.f, 0.f};  // degrees; the sun shines along its forward (-Z)
  engine::Vec3 sunColor{1.f, 0.96f, 0.9f};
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
};

// The look the scene has now (the sun is the object "Sun"; the sky is `player`'s camera's).
SceneLook CaptureLook(engine::Scene& s, engine::FirstPersonController* player);
void ApplyLook(engine::Scene& s, const SceneLook& look, engine::FirstPersonController* player);
// A site's atmosphere over the scene's current look.
SceneLook SiteLook(engine::Scene& s, const SiteAtmosphere& air, engine::FirstPersonController* player);

}  // namespace game

#pragma once
// DirectionalLight: the scene's sun, shining along its node's forward (-Z). The first
// enabled one lights the scene and casts the shadows. RenderSettings: ambient light and fog.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class DirectionalLight : public Behaviour {
 public:
  Vec3 color{1.f, 0.96f, 0.9f};
  float intensity = 1.f;
  bool shadows = true;
  float shadowDistance = 40.f;  // shadows are drawn this far from the camera
  float shadowStrength = 0.75f;

  static DirectionalLight* Main();
  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "DirectionalLight"; }
  void Inspect(InspectVisitor& v) override;
};

struct RenderSettings {
  Vec3 ambientColor{0.42f, 0.45f, 0.5f};
  bool fog = true;
  Vec3 fogColor{0.55f, 0.68f, 0.82f};
  float fogStart = 30.f;
  float fogEnd = 120.f;
  // The sky behind everything (off: the camera's clear colour): the fog colour at the horizon
  // (or `skyHorizon` without fog), `skyZenith` overhead and the sun's disc against the light.
  bool sky = false;
  Vec3 skyZenith{0.3f, 0.5f, 0.78f};
  Vec3 skyHorizon{0.7f, 0.78f, 0.86f};
  // Ambient occlusion around the small objects near the camera.
  bool contactShadows = true;
  // Anti-aliasing of the 3D passes: this many samples on a GPU; a software rasteriser (where
  // every sample is paid in full) gets a post pass over the frame instead. 0 = none.
  int msaaSamples = 4;
};

}  // namespace engine

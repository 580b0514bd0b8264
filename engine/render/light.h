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
  int msaaSamples = 4;  // asked for when the window opens; 0 = off
};

}  // namespace engine

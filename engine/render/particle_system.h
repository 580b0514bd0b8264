#pragma once
// ParticleSystem: short bursts of soft puffs (dust, sparkles) drawn as camera-facing
// billboards. Play() emits one burst of burstCount; Emit(n) adds n more. Particles move in
// world space, slow down, grow and fade. Simulated in LateUpdate (headless too, so tests
// can count them); only the drawing needs a window. The object's world scale scales the
// burst (sizes, speeds, spread and gravity), so a puff can be made smaller by scaling it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0.f;
  float lifetime = 1.f;
  float size = 0.2f;   // multiplies the system's size curve
  float scale = 1.f;   // the system's world scale when it was emitted
};

class ParticleSystem : public Behaviour {
 public:
  int burstCount = 16;
  float lifetime = 0.9f;
  float lifetimeJitter = 0.3f;
  float speed = 2.f;
  float spread = 1.f;  // 0 = straight up, 1 = a full hemisphere
  float startSize = 0.25f;
  float endSize = 0.7f;
  float gravity = -1.f;
  float drag = 2.5f;
  Vec4 startColor{1.f, 1.f, 1.f, 0.9f};
  Vec4 endColor{0.85f, 0.85f, 0.85f, 0.f};
  bool playOnStart = false;
  bool loop = false;  // re-burst every loopInterval seconds
  float loopInterval = 1.f;
  int maxParticles = 512;

  void Play() { Emit(burstCount); }
  void Emit(int count);
  void Clear() { particles_.clear(); }
  bool IsAlive() const { return !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Colour and size of a particle now.
  Vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  static const std::vector<ParticleSystem*>& All();
  void Start() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "ParticleSystem"; }
  void Inspect(InspectVisitor& v) override;

 private:
  std::vector<Particle> particles_;
  float loopTimer_ = 0.f;
};

}  // namespace engine

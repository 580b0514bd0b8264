/*
 * Simulates bursts of short-lived particles on the CPU. Emit appends particles with random
 * direction, speed, lifetime and size; LateUpdate restarts looping bursts, moves what is alive and
 * drops what has expired. ColorOf and SizeOf derive the look from a particle's age, so nothing
 * about it needs storing per frame.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <glm/gtc/constants.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/enabled_registry.h"
#include "engine/ui/inspect.h"

namespace engine {
namespace {
// Particles are cosmetic: they draw from their own generator so that emitting a puff never
// shifts the game's seeded random sequence (replays stay in step).
std::minstd_rand& Rng() {
  static std::minstd_rand rng(12345u);
  return rng;
}
float Uniform(float a, float b) {
  return std::uniform_real_distribution<float>(a, b)(Rng());
}
}  // namespace

void ParticleSystem::Emit(int count) {
  Vec3 origin = node().Position();
  const Vec3 lossy = node().LossyScale();
  const float scale = std::max({std::abs(lossy.x), std::abs(lossy.y), std::abs(lossy.z)});
  // At the cap the rest of the burst is dropped: with 505 alive and a limit of 512, Emit(16) adds
  // 7.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    float yaw = Uniform(0.f, glm::two_pi<float>());
    // Drawing the cosine evenly spreads directions evenly over the dome instead of crowding them
    // at the top. A spread of 0.5 keeps them within 60 degrees of vertical.
    float up = 1.f - Uniform(0.f, 1.f) * Clamp01(spread);  // cos of the angle from straight up
    float side = std::sqrt(std::max(0.f, 1.f - up * up));
    Vec3 dir(std::cos(yaw) * side, up, std::sin(yaw) * side);
    Particle p;
    p.position = origin + dir * (0.05f * scale);
    p.velocity = dir * (speed * scale * Uniform(0.6f, 1.f));
    // A lifetime of 0.9 with jitter 0.3 gives 0.63 to 1.17 seconds. The floor keeps the divisions
    // by lifetime valid; the jitter must not be negative, or the range is reversed.
    p.lifetime = std::max(0.05f, lifetime + Uniform(-lifetimeJitter, lifetimeJitter) * lifetime);
    p.size = Uniform(0.8f, 1.2f) * scale;
    p.scale = scale;
    particles_.push_back(p);
  }
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  return glm::mix(startColor, endColor, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = Clamp01(p.age / p.lifetime);
  // Growth is quick at first and then levels off: at half its life a particle has covered 75% of
  // the way to endSize.
  return Lerp(startSize, endSize, 1.f - (1.f - t) * (1.f - t)) * p.size;
}

void ParticleSystem::Start() {
  if (playOnStart) Play();
}

void ParticleSystem::LateUpdate() {
  float dt = Time::DeltaTime();
  if (loop) {
    loopTimer_ += dt;
    if (loopTimer_ >= loopInterval) {
      loopTimer_ = 0.f;
      Play();
    }
  }
  // Exponential damping makes two half steps slow a particle as much as one whole step, so drag
  // does not depend on the frame rate.
  float damp = std::exp(-drag * dt);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * damp + Vec3(0.f, gravity * p.scale * dt, 0.f);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

const std::vector<ParticleSystem*>& ParticleSystem::All() {
  return EnabledRegistry<ParticleSystem>::List();
}
void ParticleSystem::OnEnable() {
  EnabledRegistry<ParticleSystem>::Add(this);
}
// Only the registry entry goes; live particles stay in the list.
void ParticleSystem::OnDisable() {
  EnabledRegistry<ParticleSystem>::Remove(this);
}

void ParticleSystem::Inspect(InspectVisitor& v) {
  v.Field("burstCount", burstCount);
  v.Field("lifetime", lifetime);
  v.Field("speed", speed);
  v.Field("startSize", startSize);
  v.Field("endSize", endSize);
  v.ColorField("startColor", startColor);
  v.ColorField("endColor", endColor);
  v.Field("loop", loop);
  v.Label("alive", std::to_string(particles_.size()));
}

}  // namespace engine

#include "game/workers/human_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kMovingSpeed = 0.15f;  // m/s; slower counts as standing

void Pitch(engine::SceneObject* joint, float degrees) {
  if (joint) joint->node().SetLocalRotation(engine::AngleAxis(degrees, engine::Vec3(1.f, 0.f, 0.f)));
}
}  // namespace

void HumanAnimator::Awake() {
  if (!agent) agent = GetComponent<engine::NavAgent>();
}

float HumanAnimator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < kLayers ? weights_[static_cast<size_t>(layer)] : 0.f;
}

void HumanAnimator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= kLayers || !std::isfinite(weight)) return;
  weights_[static_cast<size_t>(layer)] = std::clamp(weight, 0.f, 1.f);
}

void HumanAnimator::LateUpdate() {
  const float dt = engine::Time::DeltaTime();
  engine::Vec3 v = agent ? agent->Velocity() : engine::Vec3(0.f);
  v.y = 0.f;
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  const float maxSpeed = agent ? std::max(agent->MaxSpeed(), 0.1f) : 1.f;
  const float amount = std::clamp(speed / maxSpeed, 0.f, 1.f) * weights_[0];
  phase_ = std::fmod(phase_ + speed * dt / strideLength * kTwoPi, kTwoPi);
  const float swing = std::sin(phase_);

  if (speed > kMovingSpeed) {
    // Face the way it walks, turning at a bounded rate so corners read as turns.
    const float want = engine::YawDegrees(v / speed);
    const float have = engine::YawDegrees(node().Forward());
    float delta = std::fmod(want - have + 540.f, 360.f) - 180.f;
    const float step = turnRate * dt;
    delta = std::clamp(delta, -step, step);
    node().SetRotation(engine::AngleAxis(have + delta, engine::kUp));
  }

  const float carry = weights_[static_cast<size_t>(kCarryLayer)];
  Pitch(leftLeg.Get(), swing * legSwing * amount);
  Pitch(rightLeg.Get(), -swing * legSwing * amount);
  // Carrying holds both arms forward; the walk's arm swing fades out under it.
  const float arm = -swing * armSwing * amount * (1.f - carry);
  Pitch(leftArm.Get(), arm + carry * carryArmPitch);
  Pitch(rightArm.Get(), -arm + carry * carryArmPitch);
  // A slight lean back under the load, a bob in the walk.
  if (engine::SceneObject* t = torso.Get()) {
    t->node().SetLocalRotation(engine::AngleAxis(carry * 6.f, engine::Vec3(1.f, 0.f, 0.f)));
  }
}

#include "game/presentation/camera_shake.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

void CameraShake::OnEnable() {
  originalPosition = node().LocalPosition();
}

void CameraShake::StartCameraShake() {
  StartSequence(Shake(duration, magnitude));
}

engine::Sequence CameraShake::Shake(float shakeDuration, float shakeMagnitude) {
  // Two overlapping shakes would keep stepping the camera and never agree on when to
  // return; the newest one wins.
  const int mine = ++generation_;
  resetPosition = false;
  float elapsed = 0.f;
  while (elapsed < shakeDuration) {
    if (mine != generation_) co_return;
    const float a = engine::Random::Range(-1.f, 1.f);
    const float b = engine::Random::Range(-1.f, 1.f);
    // Stepped in the world's horizontal plane, so a tilted rig does not shake it up and down.
    node().SetPosition(node().Position() + engine::Vec3(a * shakeMagnitude, 0.f, b * shakeMagnitude));
    elapsed += engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  if (mine == generation_) resetPosition = true;
}

void CameraShake::Update() {
  if (!resetPosition) return;
  const float t = std::clamp(resetSpeed * engine::Time::DeltaTime(), 0.f, 1.f);
  node().SetLocalPosition(glm::mix(node().LocalPosition(), originalPosition, t));
}

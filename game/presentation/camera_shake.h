#pragma once
// CameraShake: jitters its object in the horizontal plane for a while, then eases it back to
// the rest position it had when enabled. Starting a new shake ends the one in progress.
// The rest position is kept relative to the parent (the world when there is none), so a camera
// carried by a walking player settles where the player is now; the jitter itself is horizontal
// in the world whatever the parent's turn.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

class CameraShake : public engine::Behaviour {
 public:
  float magnitude = 0.05f;  // metres per shake frame, at most
  float duration = 0.25f;   // seconds
  float resetSpeed = 5.f;   // fraction of the way back per second
  bool resetPosition = false;
  engine::Vec3 originalPosition{0.f};  // in the parent's space

  void OnEnable() override;
  void Update() override;
  void StartCameraShake();
  // The shake itself, as a timed sequence to start on this component.
  engine::Sequence Shake(float shakeDuration, float shakeMagnitude);
  const char* TypeName() const override { return "CameraShake"; }

 private:
  int generation_ = 0;
};

#pragma once
// HumanAnimator: the walking figure's animator, a small procedural rig. Layer 0 is the walk
// (legs and arms swing with the speed of the agent on the same object), layer 1 the carrying
// pose (both arms held forward, a bag between them); a layer's weight blends it in. While the
// agent moves, the figure turns to face where it goes.
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"

class HumanAnimator : public engine::Behaviour {
 public:
  static constexpr int kLayers = 2;
  static constexpr int kCarryLayer = 1;

  // The rig's joints; each turns about its own local x (forward swing).
  engine::Ref<engine::SceneObject> leftArm, rightArm, leftLeg, rightLeg, torso;
  engine::Ref<engine::NavAgent> agent;  // taken from the own object when not set
  float strideLength = 1.1f;            // m per full walk cycle
  float legSwing = 32.f;                // degrees at full walking speed
  float armSwing = 24.f;
  float carryArmPitch = 70.f;           // arms forward to hold a bag in front of the chest
  float turnRate = 540.f;               // degrees per second while walking

  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  float Phase() const { return phase_; }

  void Awake() override;
  void LateUpdate() override;
  const char* TypeName() const override { return "HumanAnimator"; }

 private:
  std::array<float, kLayers> weights_{1.f, 0.f};
  float phase_ = 0.f;  // walk cycle, radians
};

#pragma once
// UIAnimationController: plays designer-set move/scale/rotate animations on a list of
// objects, object i with settings i. The animations stay alive after they end (they can be
// replayed) and die with their object.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {
class SceneObject;
}

class UIAnimationController : public engine::Behaviour {
 public:
  struct AnimationSettings {
    bool usePositionAnimation = true;
    engine::Vec3 targetPosition{0.f};
    bool useScaleAnimation = true;
    engine::Vec3 targetScale{0.f};
    bool useRotationAnimation = true;
    engine::Vec3 rotationAngles{0.f};  // Euler degrees; may turn past 360
    float duration = 1.f;
    engine::Ease easeType = engine::Ease::Linear;
    engine::LoopType loopType = engine::LoopType::Restart;
    int32_t loopCount = -1;  // -1 = endless
    bool isRelative = false;
    bool isAutoPlay = true;  // kept for the designers; playing is bound in the scene
  };

  std::vector<engine::Ref<engine::SceneObject>> animatedObjects;
  std::vector<AnimationSettings> animationSettings;

  void PlayAnimations();
  // Starts the animations `settings` asks for on `target`; the tweens made are returned.
  std::vector<engine::Tween*> ApplyAnimation(engine::SceneObject* target, const AnimationSettings& settings);
  const char* TypeName() const override { return "UIAnimationController"; }
};

using AnimationSettings = UIAnimationController::AnimationSettings;

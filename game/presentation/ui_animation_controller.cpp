/*
 * Pairs objects and settings by index and turns the enabled parts of each pair into up to three
 * tweens, for position, scale and rotation, all given the same ease, loops and relative mode.
 */
#include "game/presentation/ui_animation_controller.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "game/presentation/element_motion.h"

void UIAnimationController::PlayAnimations() {
  // The shorter list sets the range, so an object without settings, or settings without an object,
  // is left out.
  const size_t n = std::min(animatedObjects.size(), animationSettings.size());
  for (size_t i = 0; i < n; ++i) {
    if (engine::SceneObject* o = animatedObjects[i].Get()) ApplyAnimation(o, animationSettings[i]);
  }
}

std::vector<engine::Tween*> UIAnimationController::ApplyAnimation(engine::SceneObject* target,
                                                                  const AnimationSettings& s) {
  std::vector<engine::Tween*> made;
  // A null target yields an empty list, as does a setting with all three parts off.
  if (!target) return made;
  auto configure = [&](engine::Tween& t) {
    t.SetEase(s.easeType).SetLoops(s.loopCount, s.loopType).SetRelative(s.isRelative).SetAutoKill(false);
    made.push_back(&t);
  };
  if (s.usePositionAnimation) configure(MoveElement(*target, s.targetPosition, s.duration));
  if (s.useScaleAnimation) configure(engine::tw::Scale(*target, s.targetScale, s.duration));
  if (s.useRotationAnimation) {
    configure(engine::tw::Rotate(*target, s.rotationAngles, s.duration, engine::RotateMode::Beyond360));
  }
  return made;
}

/*
 * Flies an object to a point along a sine-shaped arc: JumpObject reparents it if asked, then
 * starts a sequence that moves it one step per frame.
 */
#include "game/player/jump_controller.h"

#include <cmath>

#include "engine/core/time.h"

engine::Ref<JumpController> JumpController::instance;

void JumpController::Awake() {
  instance = this;
}

void JumpController::JumpObject(engine::SceneObject* start, engine::Vec3 end,
                                engine::SceneObject* parenTransform, bool objectDisable) {
  if (!start) return;
  if (objectDisable) start->node().SetParent(parenTransform ? &parenTransform->node() : nullptr, true);
  StartSequence(Arc(start, end, objectDisable));
}

engine::Sequence JumpController::Arc(engine::Ref<engine::SceneObject> target, engine::Vec3 end,
                                     bool objectDisable) {
  constexpr float kPi = 3.14159265358979f;
  engine::SceneObject* o = target.Get();
  if (!o) co_return;
  // The values of this arc are the ones set when it starts.
  const float length = duration;
  const float height = slopeHeight;
  const engine::Vec3 p0 = o->node().Position();
  const engine::Vec3 p1 = end - engine::kUp;
  float elapsed = 0.f;
  // A duration of 0 or less skips the loop, so nothing is divided by zero and the object lands at
  // once.
  while (elapsed < length) {
    // Looked up again after each wait, since the object may have been destroyed between frames.
    o = target.Get();
    if (!o || o->IsDestroying()) co_return;
    const float t = elapsed / length;
    // Halfway, at t = 0.5, the sine is 1 and the object is slopeHeight above the straight line.
    o->node().SetPosition(p0 + engine::Clamp01(t) * (p1 - p0) + engine::kUp * (std::sin(t * kPi) * height));
    elapsed += engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  o = target.Get();
  if (!o || o->IsDestroying()) co_return;
  // The last step in the loop falls short of t = 1, so the end point is set exactly.
  o->node().SetPosition(p1);
  o->SetActive(objectDisable);
}

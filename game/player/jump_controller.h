#pragma once
// JumpController: the arc a picked item flies along towards the camera. One live instance,
// reachable through `instance`.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

class JumpController : public engine::Behaviour {
 public:
  static engine::Ref<JumpController> instance;

  float duration = 2.f;     // seconds per arc
  float slopeHeight = 1.f;  // height of the bump, metres

  void Awake() override;

  // Flies `start` from where it is to `end` lowered by 1 m, in a straight line plus a sine
  // bump of `slopeHeight`, in `duration` seconds (one step per frame). With `objectDisable`
  // the object first moves under `parenTransform` (keeping its world pose) and is activated
  // on landing; without, it is deactivated on landing. An object destroyed in flight just
  // ends its arc.
  void JumpObject(engine::SceneObject* start, engine::Vec3 end, engine::SceneObject* parenTransform,
                  bool objectDisable);

  const char* TypeName() const override { return "JumpController"; }

 private:
  engine::Sequence Arc(engine::Ref<engine::SceneObject> target, engine::Vec3 end, bool objectDisable);
};

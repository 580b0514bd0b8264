#pragma once
// IDestination: what a walk target point does for the agent sent to it. The destination
// queue calls ExecuteWhenTargetSet when the point is queued for an agent, CheckOnUpdate every
// frame while the agent walks to it and Execute when the agent gets there. The worker's
// points and the customers' points implement it.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

class IDestination {
 public:
  virtual ~IDestination() = default;

  // Plain stored properties; no logic of the worker reads them.
  engine::Ref<engine::Image> TimerImg;
  bool isAvailable = false;
  int TaskAssignIndex = 0;

  virtual void ExecuteWhenTargetSet(engine::SceneObject* agent) = 0;
  virtual void Execute(engine::SceneObject* agent) = 0;
  virtual void CheckOnUpdate(engine::SceneObject* agent) = 0;
  virtual void SetFree(engine::SceneObject* agent) = 0;
};

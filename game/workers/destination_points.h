#pragma once
// The sorting worker's walk targets. Each one carries the worker's decision on arrival:
// RestPoint turns it to its resting heading and looks for trucks again, TruckPoint picks a
// bag from the truck with bags (or sends it back to rest), ConveyorPoint drops the carried
// bag into the sorting machine. On arrival the worker turns to the point's own heading (its
// yaw; the truck point adds a quarter turn less a little, towards the load area).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/workers/human_animator.h"
#include "game/workers/i_destination.h"

class SortingWorker;

class RestPoint : public engine::Behaviour, public IDestination {
 public:
  engine::Ref<SortingWorker> _sortingWorker;
  void ExecuteWhenTargetSet(engine::SceneObject* agent) override;
  void Execute(engine::SceneObject* agent) override;
  void CheckOnUpdate(engine::SceneObject*) override {}
  void SetFree(engine::SceneObject*) override {}
  const char* TypeName() const override { return "RestPoint"; }
};

class TruckPoint : public engine::Behaviour, public IDestination {
 public:
  // The turn at the truck faces the worker this much past the point's heading, towards the
  // load area.
  static constexpr float kTurnExtraYaw = 75.f;
  engine::Ref<SortingWorker> _sortingWorker;
  engine::Ref<HumanAnimator> _animator;
  void ExecuteWhenTargetSet(engine::SceneObject* agent) override;
  void Execute(engine::SceneObject* agent) override;
  void CheckOnUpdate(engine::SceneObject* agent) override;
  void SetFree(engine::SceneObject*) override {}
  const char* TypeName() const override { return "TruckPoint"; }
};

class ConveyorPoint : public engine::Behaviour, public IDestination {
 public:
  engine::Ref<SortingWorker> _sortingWorker;
  void ExecuteWhenTargetSet(engine::SceneObject* agent) override;
  void Execute(engine::SceneObject* agent) override;
  void CheckOnUpdate(engine::SceneObject*) override {}
  void SetFree(engine::SceneObject*) override {}
  const char* TypeName() const override { return "ConveyorPoint"; }
};

#pragma once
// The sorting worker: a figure in overalls and a hi-vis vest with a small rig (torso, head,
// arms from the shoulders, legs from the hips) on a navigation agent, with its destination
// queue, animator, states and SortingWorker. Built as "SortingWorker" standing at its rest
// point, with the hands "Hands" in front of its chest; the walk targets "WorkerRest" and
// "WorkerConveyor" (and "WorkerSorting", which no step uses) are built beside it under
// "WorkerPoints". A figure without the worker's behaviour (a customer) comes from
// BuildHumanFigure.
#include "engine/core/scene.h"
#include "game/core/placement.h"

class SortingWorker;
class SortingWorkerStates;
class HumanAnimator;

namespace game {

struct HumanFigure {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* hands = nullptr;
  HumanAnimator* animator = nullptr;
};

// The figure at `at` (feet on the floor), with a NavAgent and a HumanAnimator on its root.
HumanFigure BuildHumanFigure(engine::Scene& s, engine::SceneObject* parent, const std::string& name,
                             const Placement& at, engine::Vec4 clothes);

struct SortingWorkerRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* restPoint = nullptr;
  engine::SceneObject* conveyorPoint = nullptr;
  engine::SceneObject* dropPoint = nullptr;
  SortingWorker* worker = nullptr;
  SortingWorkerStates* states = nullptr;
};

// `rest` and `conveyor` are where the worker rests and where it stands to drop a bag, with the
// heading it turns to there; `dropAbove` the world point over the intake where bags are let go.
SortingWorkerRefs BuildSortingWorker(engine::Scene& s, engine::SceneObject* parent, const Placement& rest,
                                     const Placement& conveyor, const engine::Vec3& dropAbove);

}  // namespace game

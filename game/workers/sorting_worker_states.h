#pragma once
// SortingWorkerStates: where the sorting worker goes and how it handles a bag. Each Go... is a
// point put on the worker's destination queue; Pick and Drop move the bag between the truck,
// the worker's hands and the sorting machine's intake, with the animator's carrying layer.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/workers/agent_target_queue.h"
#include "game/workers/human_animator.h"

namespace Quillmoor {
class TrashBag;
}
class SortingWorker;

class SortingWorkerStates : public engine::Behaviour {
 public:
  static constexpr float kPickMoveSeconds = 0.25f;
  static constexpr float kPickLift = 0.65f;
  static constexpr float kDropMoveSeconds = 0.4f;
  static constexpr float kDropLift = 1.f;
  static constexpr float kCarryBlendSeconds = 0.5f;
  static constexpr float kAfterPickSeconds = 0.5f;
  static constexpr float kAfterDropSeconds = 0.5f;
  static constexpr float kTurnSeconds = 0.3f;

  engine::Ref<engine::SceneObject> restPosition;
  engine::Ref<engine::SceneObject> conveyorPosition;
  engine::Ref<engine::SceneObject> sortingPosition;  // no step of the cycle goes there
  engine::Ref<engine::SceneObject> trashPickPoint;     // the hands
  engine::Ref<engine::SceneObject> conveyorDropPoint;  // above the intake
  engine::Ref<Quillmoor::TrashBag> trashBagInHand;
  engine::Ref<AgentTargetQueue> agentQueue;
  engine::Ref<SortingWorker> _sortingWorker;
  engine::Ref<HumanAnimator> _animator;

  void SetDestination(engine::SceneObject* point);
  void GotoRest() { SetDestination(restPosition.Get()); }
  void GoToConveyor() { SetDestination(conveyorPosition.Get()); }
  void GoToSorting() { SetDestination(sortingPosition.Get()); }
  void GoToTruck(engine::SceneObject* truckPoint) { SetDestination(truckPoint); }

  // Takes the first bag into the hands, then heads for the conveyor.
  void PickTrash(const std::vector<Quillmoor::TrashBag*>& bags);
  void Pick(engine::SceneObject* bag);
  void Drop(engine::SceneObject* bag);
  // Turns the worker upright to the heading `yawDegrees` over the turn time (shortest way).
  void TurnTo(float yawDegrees, std::function<void()> then = {});
  // Animates the carrying layer's weight.
  void BlendCarry(float to);

  void Awake() override;
  const char* TypeName() const override { return "SortingWorkerStates"; }
};

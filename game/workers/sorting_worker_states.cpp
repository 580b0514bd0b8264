/*
 * Moves a bag into the worker's hands and on to the conveyor drop point, and sends the worker from
 * point to point through its destination queue. PickTrash starts the flight into the hands and, on
 * a timer beside it, queues the conveyor; Drop flies the bag out again and ends in
 * SortingWorker::CheckTrucks. trashBagInHand is set at the pick and cleared when the drop is over.
 * The timer and sequence callbacks hold Refs and test them again, since the worker or the bag may
 * be gone by the time they run.
 */
#include "game/workers/sorting_worker_states.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/core/function_timer.h"
#include "game/player/trash_bag.h"
#include "game/workers/sorting_worker.h"

namespace tw = engine::tw;
using engine::Ease;

namespace {

// A bag in the hands rides along and touches nothing; a dropped one falls.
void SetCarried(engine::SceneObject& bag, bool carried) {
  if (auto* c = bag.GetComponent<engine::Collider>()) c->SetEnabled(!carried);
  if (auto* b = bag.GetComponent<engine::Rigidbody>()) b->SetIsKinematic(carried);
}

// The top of the arc: halfway between the points, raised by `lift`. From (0, 0, 0) to (2, 1, 0)
// with a lift of 0.65 it is (1, 1.15, 0).
engine::Vec3 Midpoint(const engine::Vec3& a, const engine::Vec3& b, float lift) {
  return (a + b) * 0.5f + engine::Vec3(0.f, lift, 0.f);
}

}  // namespace

void SortingWorkerStates::Awake() {
  // Fills empty references only, so parts wired by the builder are kept.
  if (!agentQueue) agentQueue = GetComponent<AgentTargetQueue>();
  if (!_sortingWorker) _sortingWorker = GetComponent<SortingWorker>();
  if (!_animator) _animator = GetComponent<HumanAnimator>();
}

void SortingWorkerStates::SetDestination(engine::SceneObject* point) {
  AgentTargetQueue* queue = agentQueue.Get();
  if (!queue || !point) {
    engine::Log::Warning("SortingWorkerStates on '" + Name() + "': " +
                         (queue ? "the target point is missing" : "the destination component is missing"));
    return;
  }
  queue->AddTarget(point);
}

void SortingWorkerStates::TurnTo(float yawDegrees, std::function<void()> then) {
  // A new turn replaces one still running: never two tweens on the worker's heading.
  tw::Kill(&Owner());
  engine::Tween& t = tw::Rotate(Owner(), {0.f, yawDegrees, 0.f}, kTurnSeconds);
  if (then) t.OnComplete(std::move(then));
}

void SortingWorkerStates::BlendCarry(float to) {
  HumanAnimator* a = _animator.Get();
  if (!a) return;
  // The animator is this tween's target, the worker's object that of a turn: ending a blend leaves
  // a turn running.
  tw::Kill(a);
  // Starts from the present weight, so a blend reversed halfway goes on from there without a jump.
  tw::Float(a, a->GetLayerWeight(HumanAnimator::kCarryLayer), to, kCarryBlendSeconds,
            [a](float w) { a->SetLayerWeight(HumanAnimator::kCarryLayer, w); });
}

void SortingWorkerStates::PickTrash(const std::vector<Quillmoor::TrashBag*>& bags) {
  // Only the first entry counts: a list that starts with null sends the worker to rest, whatever
  // follows.
  if (bags.empty() || !bags.front()) {
    GotoRest();
    return;
  }
  BlendCarry(1.f);
  Quillmoor::TrashBag* bag = bags.front();
  SetCarried(bag->Owner(), true);
  trashBagInHand = bag;
  bag->node().SetParent(nullptr, true);
  Pick(&bag->Owner());
  engine::Ref<SortingWorkerStates> self = this;
  // Runs beside the pick and does not wait for it: two legs of 0.25 s last as long as this 0.5 s.
  // With longer legs the worker would be sent off while the bag is still in the air.
  FunctionTimer::CreateTimer(kAfterPickSeconds)->OnComplete([self] {
    if (SortingWorkerStates* s = self.Get()) s->GoToConveyor();
  });
}

void SortingWorkerStates::Pick(engine::SceneObject* bag) {
  engine::SceneObject* hands = trashPickPoint.Get();
  if (!bag || !hands) return;
  const engine::Vec3 mid = Midpoint(bag->node().Position(), hands->node().Position(), kPickLift);
  engine::Ref<engine::SceneObject> bagRef = bag, handsRef = hands;
  tw::Kill(bag);
  engine::TweenSequence& seq = tw::NewSequence(bag);
  seq.Append(tw::Move(*bag, mid, kPickMoveSeconds).SetEase(Ease::Flash).SetFlashes(1));
  // The hands move with the walk: the second leg aims at where they are when it starts.
  seq.Append(tw::To(
                 bag, [bagRef] { return bagRef ? bagRef->node().Position() : engine::Vec3(0.f); },
                 [bagRef](engine::Vec3 p) {
                   if (bagRef) bagRef->node().SetPosition(p);
                 },
                 hands->node().Position(), kPickMoveSeconds)
                 .SetEase(Ease::Flash).SetFlashes(1));
  seq.OnComplete([bagRef, handsRef] {
    engine::SceneObject* b = bagRef.Get();
    engine::SceneObject* h = handsRef.Get();
    if (!b || !h) return;
    b->node().SetParent(&h->node(), false);
    b->node().SetLocalPosition(engine::Vec3(0.f));
    b->node().SetLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  });
}

void SortingWorkerStates::Drop(engine::SceneObject* bag) {
  BlendCarry(0.f);
  engine::SceneObject* drop = conveyorDropPoint.Get();
  engine::Ref<SortingWorkerStates> self = this;
  // Both ways out of Drop run this, so the cycle goes on without a bag or a drop point.
  // CheckTrucks comes 0.5 s after the call then, and 1.3 s after it with a bag (two legs of 0.4 s
  // first).
  auto next = [self] {
    FunctionTimer::CreateTimer(kAfterDropSeconds)->OnComplete([self] {
      if (SortingWorkerStates* s = self.Get())
        if (SortingWorker* w = s->_sortingWorker.Get()) w->CheckTrucks();
    });
  };
  if (!bag || !drop) {
    trashBagInHand = nullptr;
    next();
    return;
  }
  bag->node().SetParent(nullptr, true);
  const engine::Vec3 mid = Midpoint(bag->node().Position(), drop->node().Position(), kDropLift);
  engine::Ref<engine::SceneObject> bagRef = bag;
  // Ends a pick still under way, so two sequences never pull at one bag.
  tw::Kill(bag);
  engine::TweenSequence& seq = tw::NewSequence(bag);
  seq.Append(tw::Move(*bag, mid, kDropMoveSeconds).SetEase(Ease::Flash).SetFlashes(1));
  seq.Append(tw::Move(*bag, drop->node().Position(), kDropMoveSeconds).SetEase(Ease::Flash).SetFlashes(1));
  seq.OnComplete([self, bagRef, next] {
    if (engine::SceneObject* b = bagRef.Get()) {
      b->node().SetParent(nullptr, true);
      SetCarried(*b, false);  // it falls into the intake, as a bag the player drops does
    }
    if (SortingWorkerStates* s = self.Get()) s->trashBagInHand = nullptr;
    next();
  });
}

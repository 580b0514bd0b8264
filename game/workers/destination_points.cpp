/*
 * Holds what the sorting worker does at its three kinds of walk target. Queueing a point stores
 * the worker found on the agent, and Execute later uses that stored worker, not its argument, so
 * ExecuteWhenTargetSet has to come first. The truck and conveyor points act from a callback given
 * to TurnTo, which holds references and checks them again because the objects may be gone by then.
 */
#include "game/workers/destination_points.h"

#include "engine/tween/tween.h"
#include "game/flow/area_detector.h"
#include "game/player/trash_bag.h"
#include "game/workers/dispatch_manager.h"
#include "game/workers/sorting_worker.h"
#include "game/workers/sorting_worker_states.h"

namespace {

SortingWorker* WorkerOf(engine::SceneObject* agent) {
  return agent ? agent->GetComponent<SortingWorker>() : nullptr;
}

// Null when either the worker or its states component is missing, so callers need one check.
SortingWorkerStates* StatesOf(const engine::Ref<SortingWorker>& w) {
  SortingWorker* worker = w.Get();
  return worker ? worker->sortingWorkerStates.Get() : nullptr;
}

// A point's heading is its own yaw: the worker stands upright whatever the point's position.
float Heading(const engine::Node& n) {
  return engine::YawDegrees(n.Forward());
}

}  // namespace

void RestPoint::ExecuteWhenTargetSet(engine::SceneObject* agent) {
  _sortingWorker = WorkerOf(agent);
}

void RestPoint::Execute(engine::SceneObject*) {
  SortingWorker* worker = _sortingWorker.Get();
  if (!worker) return;
  if (SortingWorkerStates* s = StatesOf(_sortingWorker)) s->TurnTo(Heading(node()));
  // Must come before CheckTrucks: the other way round it would also stop a sequence that
  // CheckTrucks starts on the worker.
  worker->StopAllSequences();
  worker->CheckTrucks();
}

void TruckPoint::ExecuteWhenTargetSet(engine::SceneObject* agent) {
  _sortingWorker = WorkerOf(agent);
  SortingWorkerStates* s = StatesOf(_sortingWorker);
  _animator = s ? s->_animator.Get() : nullptr;
  // With no bags waiting, the worker is sent to rest as soon as the point is queued.
  if (s && !SortingWorker::TruckWithBags()) s->GotoRest();
}

void TruckPoint::CheckOnUpdate(engine::SceneObject* agent) {
  SortingWorker* worker = _sortingWorker.Get();
  if (!worker || worker->AreDoorsOpen()) return;
  // Runs on each frame of the walk: while the doors are shut, the agent's destination becomes the
  // spot where it stands.
  if (AgentTargetQueue* q = agent ? agent->GetComponent<AgentTargetQueue>() : nullptr) q->GotoRest();
}

void TruckPoint::Execute(engine::SceneObject*) {
  SortingWorker* worker = _sortingWorker.Get();
  SortingWorkerStates* s = StatesOf(_sortingWorker);
  if (!worker || !s) return;
  // Asked again on arrival, since the truck, its bags or the doors may have changed during the
  // walk.
  DispatchController* truck = SortingWorker::TruckWithBags();
  if (!truck || !worker->AreDoorsOpen()) {
    s->GotoRest();
    return;
  }
  engine::Ref<SortingWorkerStates> states = s;
  engine::Ref<DispatchController> from = truck;
  // A point with a heading of 20 degrees gives a turn to 95.
  s->TurnTo(Heading(node()) + kTurnExtraYaw, [states, from] {
    SortingWorkerStates* st = states.Get();
    DispatchController* t = from.Get();
    if (!st) return;
    std::vector<Quillmoor::TrashBag*> bags;
    // The bags are looked up in the callback, not before the turn. If the truck or its detector is
    // gone, PickTrash gets an empty list.
    if (Quillmoor::AreaDetector* area = t ? t->areaDetector.Get() : nullptr)
      bags = area->DetectObjectOfType<Quillmoor::TrashBag>();
    st->PickTrash(bags);
  });
}

void ConveyorPoint::ExecuteWhenTargetSet(engine::SceneObject* agent) {
  _sortingWorker = WorkerOf(agent);
}

void ConveyorPoint::Execute(engine::SceneObject*) {
  SortingWorkerStates* s = StatesOf(_sortingWorker);
  if (!s) return;
  engine::Ref<SortingWorkerStates> states = s;
  s->TurnTo(Heading(node()), [states] {
    if (SortingWorkerStates* st = states.Get()) {
      // Read in the callback, so it is the bag held at that moment; with empty hands Drop still
      // runs and gets null.
      Quillmoor::TrashBag* bag = st->trashBagInHand.Get();
      st->Drop(bag ? &bag->Owner() : nullptr);
    }
  });
}

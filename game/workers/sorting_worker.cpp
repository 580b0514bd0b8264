/*
 * Decides when the hired worker may start unloading and leaves the walking to SortingWorkerStates.
 * CheckTrucks starts a sequence that waits for a truck with bags and then for its doors, sending
 * the worker to rest meanwhile. The sequence ends once the doors are open, so CheckTrucks has to
 * be called again for another wait.
 */
#include "game/workers/sorting_worker.h"

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "game/flow/travel_with_truck.h"
#include "game/workers/dispatch_manager.h"
#include "game/workers/sorting_worker_states.h"

DispatchController* SortingWorker::TruckWithBags() {
  const DispatchManager* m = DispatchManager::InstanceIfAny();
  return m ? m->GetDispatchTruckWithItem() : nullptr;
}

void SortingWorker::Awake() {
  sortingWorkerStates = GetComponent<SortingWorkerStates>();
  LoadState();
}

void SortingWorker::Start() {
  // Rest comes first because CheckTrucks returns at once for a worker not hired.
  if (SortingWorkerStates* states = sortingWorkerStates.Get()) states->GotoRest();
  CheckTrucks();
}

void SortingWorker::LoadState() {
  isHired = engine::Settings::Current().GetInt(kIsHiredKey, 0) == 1;
}

void SortingWorker::SaveData() {
  engine::Settings::Current().SetInt(kIsHiredKey, isHired ? 1 : 0);
  engine::Settings::Current().Save();
}

void SortingWorker::OnApplicationPause(bool) {
  LoadState();
}

void SortingWorker::OnApplicationQuit() {
  SaveData();
}

void SortingWorker::HireWorker() {
  // Set before CheckTrucks, which would otherwise refuse to start.
  isHired = true;
  CheckTrucks();
  SaveData();
}

void SortingWorker::CheckTrucks() {
  if (!isHired) {
    engine::Log::Info("HIRE WORKER");
    return;
  }
  // One wait at a time: a second one would queue the same points twice over.
  StopAllSequences();
  StartSequence(CheckTrucksSequence());
}

// Looks the truck up anew on each call, so the stored doors follow whichever truck has bags now.
// With no such truck both are null and the answer is false.
bool SortingWorker::AreDoorsOpen() {
  DispatchController* truck = TruckWithBags();
  Quillmoor::TravelWithTruck* travel = truck ? truck->travelWithTruck.Get() : nullptr;
  _door1 = travel ? travel->door1.Get() : nullptr;
  _door2 = travel ? travel->door2.Get() : nullptr;
  return _door1 && _door2 && _door1->isOpen && _door2->isOpen;
}

engine::Sequence SortingWorker::CheckTrucksSequence() {
  co_await engine::WaitUntil([this] {
    if (TruckWithBags()) return true;
    if (SortingWorkerStates* s = sortingWorkerStates.Get()) s->GotoRest();
    return false;
  });
  // If the bags vanish during this wait, AreDoorsOpen turns false and the worker rests until a
  // truck qualifies again.
  co_await engine::WaitUntil([this] {
    const bool open = AreDoorsOpen();
    if (SortingWorkerStates* s = sortingWorkerStates.Get()) {
      DispatchController* truck = TruckWithBags();
      if (open && truck)
        s->GoToTruck(truck->truckPickPoint.Get());
      else
        s->GotoRest();
    }
    return open;
  });
}

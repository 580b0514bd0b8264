#pragma once
// SortingWorker: the hired worker's state. Once hired it waits at its rest point until a
// dispatch truck stands with bags and both doors open, then carries the bags one by one to
// the sorting machine. "isHired" keeps the hire across runs.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "game/flow/truck_door.h"

class SortingWorkerStates;
class DispatchController;

class SortingWorker : public engine::Behaviour {
 public:
  static constexpr const char* kIsHiredKey = "isHired";

  engine::Ref<SortingWorkerStates> sortingWorkerStates;
  engine::Ref<Quillmoor::TruckDoor> _door1, _door2;
  bool isHired = false;

  void HireWorker();
  // Hired: starts waiting for a truck to unload. Otherwise says so on the log.
  void CheckTrucks();
  bool AreDoorsOpen();
  void SaveData();
  void LoadState();
  // The first owned dispatch truck with bags in its load area, or none.
  static DispatchController* TruckWithBags();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  const char* TypeName() const override { return "SortingWorker"; }

 private:
  engine::Sequence CheckTrucksSequence();
};

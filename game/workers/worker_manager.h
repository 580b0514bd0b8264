#pragma once
// WorkerManager: sells the one sorting worker at the hire desk. The desk is usable once the
// hire is offered ("WorkerAvailable"), shows the not-available sign until then, and cannot be
// used again after a hire ("WorkerHired"). WorkerInteraction is the desk's interactable: it
// opens the hire panel.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/player/interactable_item.h"
#include "game/workers/sorting_worker.h"

class WorkerManager : public engine::Behaviour {
 public:
  static engine::Ref<WorkerManager> instance;
  static constexpr const char* kWorkerHiredKey = "WorkerHired";
  static constexpr const char* kWorkerAvailableKey = "WorkerAvailable";
  static constexpr const char* kNotEnoughCash = "Not Enough Cash";

  int price = 0;
  engine::Ref<SortingWorker> sortingW;
  engine::Ref<engine::Button> hireBtn, closeBtn;
  engine::Ref<engine::SceneObject> WorkerNotAvailable;
  engine::Ref<engine::SceneObject> Worker;  // the hire station, with a collider and an outline
  engine::Ref<engine::SceneObject> workerTarget;

  // True when the worker was hired.
  bool HireWorker();
  void CheckWorkerAvailable(bool state);
  void WorkerHirePanel(bool state);

  void Awake() override;
  void OnEnable() override;
  // Opens the desk when the hire becomes offered during the run: "WorkerAvailable" set (the
  // tutorial does), or the tutorial over (the hire is offered from then on).
  void Update() override;
  void OnDisable() override;
  const char* TypeName() const override { return "WorkerManager"; }

 private:
  void SetStationUsable(bool usable);
  bool offered_ = false;  // the desk is open, or the hire taken
};

class WorkerInteraction : public Quillmoor::InteractableItem {
 public:
  bool Interact(engine::SceneObject* interactor) override;
  const char* TypeName() const override { return "WorkerInteraction"; }
};

#pragma once
// SortingMachineKeys: the start key on the sorting machine's hopper. Turning it starts a run
// and takes the player into the sorting view; with an empty machine it only buzzes and is
// not lit while aimed at. Leaving the sorting view (the exit button, shown once the run is
// complete) brings the player's whole view back.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/player/interactable_item.h"

namespace Quillmoor {

class SortingMachine;

class SortingMachineKeys : public InteractableItem {
 public:
  engine::Ref<engine::SceneObject> exitButton;
  engine::Ref<SortingMachine> sortingMachine;
  engine::Ref<engine::SceneObject> sortCam;
  engine::Ref<engine::SceneObject> player;
  engine::Event<> onSortingStart;

  void Start() override;

  void Detected(engine::SceneObject* interactor) override;
  void DetectionLost() override;
  // False, with nothing started, for an empty machine or while a run is already going.
  bool Interact(engine::SceneObject* interactor) override;

  // The way back to the player's view, with everything that belongs to it.
  void SortingStopped();
  // The run is over: the exit button appears.
  void SortingComplete();

  bool InSortingView() const { return inSortingView_; }

  const char* TypeName() const override { return "SortingMachineKeys"; }

 private:
  bool MachineEmpty() const;
  bool inSortingView_ = false;
};

}  // namespace Quillmoor

#pragma once
// MachineControlPanel: the shredder's start button. With less than one product's worth of
// material in the machine it tells the player to add more; otherwise it starts the machine.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/player/interactable_item.h"

namespace Quillmoor {

class CrushingMachine;

class MachineControlPanel : public InteractableItem {
 public:
  static constexpr const char* kAddMoreMaterial = "Please Add More Material!";

  engine::Ref<CrushingMachine> machine;
  engine::Event<> onInteraction;

  void Start() override;
  bool Interact(engine::SceneObject* interactor) override;
  const char* TypeName() const override { return "MachineControlPanel"; }
};


}  // namespace Quillmoor

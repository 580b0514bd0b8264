#pragma once
// DispatchManager: knows every dispatch truck, which ones are owned and which one holds bags.
// DispatchTruckInteraction: a dispatch truck's interactable; the scene connects `onInteract`
// to what using the truck does (sending it for collection).
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/singleton.h"
#include "game/player/interactable_item.h"
#include "game/workers/dispatch_controller.h"

class DispatchManager : public Singleton<DispatchManager> {
 public:
  std::vector<engine::Ref<DispatchController>> allDispatchTruck;

  std::vector<DispatchController*> PurchasedDispatchTruck() const;
  DispatchController* GetDispatchTruck() const;
  DispatchController* GetDispatchTruckWithItem() const;
  // Some truck is away or has a load that is not unloaded yet.
  bool AnyTruckBusy() const;

  const char* TypeName() const override { return "DispatchManager"; }
};

class DispatchTruckInteraction : public Quillmoor::InteractableItem {
 public:
  engine::Event<> onInteract;
  bool Interact(engine::SceneObject* interactor) override;
  const char* TypeName() const override { return "DispatchTruckInteraction"; }
};

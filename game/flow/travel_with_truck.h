#pragma once
// TravelWithTruck: a truck's cab. Using it checks that the trip may start (a deal bought; at a
// client site every item bagged and loaded; doors closed), warns about the first unmet
// condition, and otherwise asks the game manager to travel. While a travel runs it is inert.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/flow/truck_door.h"
#include "game/flow/truck_type.h"
#include "game/player/interactable_item.h"

namespace Quillmoor {

class TravelWithTruck : public InteractableItem {
 public:
  TruckType truckType = TruckType::WarehouseSide;
  engine::Ref<TruckDoor> door1, door2;
  engine::Event<> onTravel;  // after a departure starts

  bool Interact(engine::SceneObject* Interactor) override;

  void Start() override;
  const char* TypeName() const override { return "TravelWithTruck"; }
};

}  // namespace Quillmoor

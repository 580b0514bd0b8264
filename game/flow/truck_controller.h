#pragma once
// TruckController: reports what lies in a truck's load area.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/flow/area_detector.h"
#include "game/flow/truck_type.h"

namespace Quillmoor {

class TravelWithTruck;

class TruckController : public engine::Behaviour {
 public:
  engine::Ref<AreaDetector> areaDetector;        // the load area
  engine::Ref<TravelWithTruck> travelWithTruck;  // the cab of this truck
  TruckType truckType = TruckType::ClientSide;
  engine::Event<> onFirstItemAdded;  // the first time a count finds a trash bag in the load area
  bool isOnFirstInvoked = false;     // never reset

  // Everything standing in the load area, one entry per object (a bag made of two collision
  // shapes is one entry, so it is neither moved nor counted twice), in detection order; not
  // only bags. Counts the trash bags among them (NoteTrashBags). Empty without a load area.
  std::vector<engine::SceneObject*> ObjectsInTruck();

  // Notes the number of trash bags a count found: logs it and fires `onFirstItemAdded` the
  // first time it is above 0.
  void NoteTrashBags(int trashBags);

  void Start() override;
  const char* TypeName() const override { return "TruckController"; }
};

}  // namespace Quillmoor

#include "game/flow/warehouse_truck_template.h"

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/flow/truck_setup.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/warehouse_props.h"

namespace game {

using engine::SceneObject;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

WarehouseTruckRefs BuildWarehouseTruck(engine::Scene& s, SceneObject* parent, const Placement& at) {
  WarehouseTruckRefs refs;
  // Cab towards the big door (+z); the rear doors open into the hall.
  SceneObject* truck = refs.root = props::Truck(s, at.position, at.yaw, kRed, true);
  truck->SetName("WarehouseTruck");
  if (parent) truck->node().SetParent(&parent->node(), true);
  const float rearZ = -3.3f, doorW = 1.25f, doorH = 2.8f, doorY = 2.35f;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    // The door object sits on its hinge at the outer edge; the panel reaches inwards.
    SceneObject* hinge = kit::Group(s, i == 0 ? "DoorLeft" : "DoorRight", truck,
                                    {{side * doorW, doorY, rearZ - 0.04f}});
    (i == 0 ? refs.doorLeft : refs.doorRight) = hinge;
    const float in = -side * doorW * 0.5f;
    kit::Prop(s, "Panel", hinge,
              {{"Leaf", meshes::Box({doorW - 0.02f, doorH, 0.06f}), {0.88f, 0.88f, 0.86f, 1.f}, {in, 0.f, 0.f}},
               {"Stripe", meshes::Box({doorW - 0.02f, 0.32f, 0.07f}), kGreen, {in, -0.85f, 0.f}},
               {"Handle", meshes::Box({0.05f, 0.5f, 0.05f}), kCharcoal, {in * 1.8f, 0.f, -0.05f}},
               {"HingeTop", meshes::Box({0.08f, 0.12f, 0.1f}), kCharcoal, {0.f, doorH * 0.35f, 0.f}},
               {"HingeLow", meshes::Box({0.08f, 0.12f, 0.1f}), kCharcoal, {0.f, -doorH * 0.35f, 0.f}}});
    AddDoorSolid(*hinge, {in, 0.f, 0.f}, {doorW - 0.02f, doorH, 0.08f});
  }
  refs.container = kit::Group(s, "WareHouseTruckContainer", truck, {{0.f, 1.1f, -1.5f}});
  // The cargo volume, where the bags brought home stand (the cargo's own solid is not an item).
  refs.loadArea = kit::Group(s, "LoadArea", truck, {{0.f, 2.1f, -0.6f}});
  // A hollow hull (floor, sides, roof and front; the doors close the rear): the bags brought
  // home are put inside it and must rest on its floor, not be thrown out of a solid block.
  Solid(s, truck, {0.f, 0.725f, -0.6f}, {2.5f, 0.65f, 5.4f}, "CargoFloor");  // top at 1.05 m, the visible floor
  for (float side : {-1.f, 1.f})
    Solid(s, truck, {side * 1.21f, 2.375f, -0.6f}, {0.08f, 2.85f, 5.4f}, side < 0.f ? "CargoLeft" : "CargoRight");
  Solid(s, truck, {0.f, 3.75f, -0.6f}, {2.5f, 0.1f, 5.4f}, "CargoRoof");
  Solid(s, truck, {0.f, 2.375f, 2.06f}, {2.5f, 2.85f, 0.08f}, "CargoFront");
  // The cab is a part of the composed truck body; it carries its own solid for the aim ray.
  refs.cab = truck->FindChild("Cab");
  if (refs.cab) AddCabSolid(*refs.cab, {0.f, -0.4f, 0.f}, {2.4f, 2.6f, 1.9f});  // the part sits at y 1.9
  // The rear doors face -z, so they open outwards the other way round from a client truck's.
  refs.controller = AddTruckBehaviour({truck, refs.cab, refs.doorLeft, refs.doorRight, refs.loadArea},
                                      Quillmoor::TruckType::WarehouseSide, {2.4f, 3.2f, 5.2f},
                                      kWarehouseDoorOpenYaw, -kWarehouseDoorOpenYaw);
  return refs;
}

}  // namespace game

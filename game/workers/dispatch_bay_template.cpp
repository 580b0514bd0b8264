/*
 * Lays out a painted parking bay and stands a working truck in it. BuildDispatchBay makes the
 * bay's root first and hands the partly filled refs to BuildDispatchTruck, which hangs the truck
 * under that root and adds the remaining pointers. The controller reaches the doors through the
 * travel component, and the load area is both where bags appear and the volume in which they are
 * counted.
 */
#include "game/workers/dispatch_bay_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "engine/render/outline.h"
#include "game/flow/area_detector.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_door.h"
#include "game/flow/truck_template.h"
#include "game/workers/destination_points.h"
#include "game/workers/dispatch_manager.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using kit::Prop;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

// The client truck's body turned round in the bay: cab at the door end (+z), tail into the
// hall. Its bed's tail is 3.4 m behind its centre.
constexpr float kTruckTail = 3.4f;
constexpr float kPickBehindTail = 1.7f;

void BuildDispatchTruck(engine::Scene& s, DispatchBayRefs& refs, const engine::Template& trashBag) {
  SceneObject* root = refs.truck = kit::Group(s, "DispatchTruck", refs.root, {{0.f, 0.f, 0.5f}});
  // The controller's settings keys are built from this id, so changing it leaves a player's saved
  // ownership and load behind under the old keys.
  root->SetStableId(kDispatchTruckId);
  // Keep the body the first thing built under the root: DispatchController::Body takes the first
  // child, and a group added earlier would be hidden in its place.
  SceneObject* body = props::BuildClientTruck(s, &root->node(), Vec3(0.f), 180.f, kCabBlue);
  body->SetName("Body");
  const TruckParts parts = TruckPartsOf(*body);
  const std::array<Quillmoor::TruckDoor*, 2> doors =
      AddTruckDoors(parts, -props::kRearDoorOpenYaw, props::kRearDoorOpenYaw);
  SceneObject* route = s.CreateObject("Route", body);
  auto* travel = route->AddComponent<Quillmoor::TravelWithTruck>();
  travel->door1 = doors[0];
  travel->door2 = doors[1];
  auto* area = parts.loadArea->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = props::kTruckLoadAreaSize;
  area->detectionLayer = ItemDetectionLayers();
  // Bags spawn 0.6 above this point, so they start 0.4 above the load area's centre (-0.2 + 0.6).
  SceneObject* bagPoint = kit::Group(s, "BagPoint", parts.loadArea, {{0.f, -0.2f, 0.f}});

  auto* dispatch = refs.controller = root->AddComponent<DispatchController>();
  dispatch->trashBagPrefab = trashBag;
  dispatch->instantiationPoint = bagPoint;
  dispatch->areaDetector = area;
  dispatch->travelWithTruck = travel;
  // Behind the tail on the centre line; the turn on arrival (its heading and a little under a
  // quarter turn more) faces the worker into the truck.
  refs.pickPoint = kit::Group(s, "PickPoint", root, {{0.f, 0.f, -kTruckTail - kPickBehindTail}, 180.f - TruckPoint::kTurnExtraYaw});
  dispatch->truckPickPoint = refs.pickPoint;
  // Without a cab there is nothing to interact with, and refs.interaction stays null.
  if (parts.cab) {
    auto* use = refs.interaction = parts.cab->AddComponent<DispatchTruckInteraction>();
    auto* outline = parts.cab->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    use->outline = outline;
  }
}

}  // namespace

DispatchBayRefs BuildDispatchBay(engine::Scene& s, SceneObject* parent, const Placement& at,
                                 const engine::Template& trashBag) {
  const float w = 4.6f, d = 9.f;
  DispatchBayRefs refs;
  SceneObject* bay = refs.root = kit::Group(s, "DispatchBay", parent, at);
  std::vector<PropPart> marks;
  // The chevrons below start at x = -2.3 + 0.5 = -1.8 and step by 0.9 while x is under 2.3, which
  // gives five: -1.8, -0.9, 0, 0.9 and 1.8. Each mark is 0.012 thick and centred at 0.007, so its
  // underside sits 0.001 above the floor and does not flicker against it.
  kit::FloorFrame(marks, w, d, 0.2f, kYellow);
  // Hazard chevrons at the door end.
  for (float x = -w * 0.5f + 0.5f; x < w * 0.5f; x += 0.9f)
    marks.push_back({"Chevron",
                     meshes::Box({0.5f, 0.012f, 0.18f}),
                     kCharcoal,
                     {x, 0.007f, d * 0.5f - 0.6f},
                     {0.f, 40.f, 0.f}});
  marks.push_back({"Stop", meshes::Box({w - 0.4f, 0.012f, 0.3f}), kRed, {0.f, 0.007f, -d * 0.5f + 0.5f}});
  Prop(s, "Markings", bay, marks);
  SceneObject* post = refs.sign =
      Prop(s, "Sign", bay,
           {{"Post", meshes::Box({0.12f, 2.6f, 0.12f}), kSlate, {0.f, 1.3f, 0.f}},
            {"Board", meshes::Box({1.4f, 0.6f, 0.06f}), kYellow, {0.f, 2.6f, 0.f}}},
           {{-w * 0.5f - 0.5f, 0.f, -d * 0.5f + 0.6f}});
  // Follows the post's full height but is a little wider, 0.2 against 0.12; the board gets no
  // solid here.
  kit::Solid(s, post, {0.f, 1.3f, 0.f}, {0.2f, 2.6f, 0.2f});
  kit::Label(post, "DISPATCH BAY", {0.55f, 0.42f, 0.05f, 0.95f}, 2.6f, 26.f, 30.f);
  BuildDispatchTruck(s, refs, trashBag);
  return refs;
}

}  // namespace game

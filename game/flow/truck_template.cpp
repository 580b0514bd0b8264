#include "game/flow/truck_template.h"

#include <tuple>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/flow/area_detector.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/props.h"
#include "game/presentation/warehouse_props.h"

namespace game {

namespace {

// The player uses what the aim ray hits, so an interactable part needs a collider of its own.
void WarnIfNotAimable(const engine::SceneObject& part, const engine::SceneObject& truck) {
  if (!part.GetComponent<engine::Collider>())
    engine::Log::Warning(truck.Name() + "/" + part.Name() + " has no collider; the player cannot aim at it");
}

}  // namespace

uint32_t ItemDetectionLayers() {
  return engine::LayerMask::GetMask({"Item"});
}

void AddDoorSolid(engine::SceneObject& hinge, const engine::Vec3& center, const engine::Vec3& size) {
  auto* box = hinge.AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
  auto* body = hinge.AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
}

void AddCabSolid(engine::SceneObject& cab, const engine::Vec3& center, const engine::Vec3& size) {
  auto* box = cab.AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
}

TruckParts TruckPartsOf(engine::SceneObject& truck) {
  return {&truck, truck.FindChild("Cab"), truck.FindChild("DoorLeft"), truck.FindChild("DoorRight"),
          truck.FindChild("LoadArea")};
}

void AddTruckBehaviour(engine::SceneObject& truck, Quillmoor::TruckType type,
                       const engine::Vec3& loadAreaSize, float leftOpenYaw, float rightOpenYaw) {
  AddTruckBehaviour(TruckPartsOf(truck), type, loadAreaSize, leftOpenYaw, rightOpenYaw);
}

Quillmoor::TruckController* AddTruckBehaviour(const TruckParts& parts, Quillmoor::TruckType type,
                                              const engine::Vec3& loadAreaSize, float leftOpenYaw,
                                              float rightOpenYaw) {
  engine::SceneObject& truck = *parts.truck;
  Quillmoor::TruckDoor* doors[2] = {nullptr, nullptr};
  int i = 0;
  for (auto [hinge, name, yaw] : {std::tuple{parts.doorLeft, "DoorLeft", leftOpenYaw},
                                  std::tuple{parts.doorRight, "DoorRight", rightOpenYaw}}) {
    if (!hinge) {
      engine::Log::Warning(truck.Name() + " has no " + name);
      ++i;
      continue;
    }
    auto* door = hinge->AddComponent<Quillmoor::TruckDoor>();
    door->closeRotation = engine::Vec3(0.f);
    door->openRotation = {0.f, yaw, 0.f};
    door->duration = kTruckDoorSwingSeconds;
    door->usedFromAfar = true;  // swung from beside the truck, not from inside its arc
    // Lit while aimed at (and by the tutorial); off otherwise.
    auto* outline = hinge->AddComponent<engine::Outline>();
    outline->SetEnabled(false);
    door->outline = outline;
    WarnIfNotAimable(*hinge, truck);
    doors[i++] = door;
  }

  auto* controller = truck.AddComponent<Quillmoor::TruckController>();
  controller->truckType = type;

  if (engine::SceneObject* cab = parts.cab) {
    auto* travel = cab->AddComponent<Quillmoor::TravelWithTruck>();
    travel->truckType = type;
    travel->usedFromAfar = true;  // boarded from a step back: the view is not pressed to the cab
    travel->door1 = doors[0];
    travel->door2 = doors[1];
    controller->travelWithTruck = travel;
    WarnIfNotAimable(*cab, truck);
  } else {
    engine::Log::Warning(truck.Name() + " has no Cab");
  }

  engine::SceneObject* load = parts.loadArea;
  if (!load) {
    engine::Log::Warning(truck.Name() + " has no LoadArea");
    return controller;
  }
  auto* area = load->AddComponent<Quillmoor::AreaDetector>();
  area->cubeSize = loadAreaSize;
  area->detectionLayer = ItemDetectionLayers();
  controller->areaDetector = area;
  return controller;
}

// --- the client truck -----------------------------------------------------------------------

namespace props {

using engine::MeshPtr;
using engine::Node;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;
using namespace palette;

SceneObject* BuildClientTruck(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, Vec4 cabColor) {
  SceneObject* truck = Root(s, parent, "ClientTruck", pos, yawDegrees);

  // Bed: floor top at 1.2 m, from just behind the cab (z -1.4) to the tail (z 3.4).
  constexpr float kFloorTop = 1.2f, kBedFront = -1.4f, kBedRear = 3.4f, kHalfWidth = 1.2f;
  constexpr float kWallHeight = 1.35f, kWall = 0.08f;
  constexpr float kBedLength = kBedRear - kBedFront, kBedMid = (kBedFront + kBedRear) * 0.5f;
  const Vec4 bedColor = kLightSteel;
  const Vec4 accent = Shade(cabColor, 0.9f);  // rails and door trim pick up the cab colour
  const Vec4 frame = kDarkSteel;

  // The chassis block keeps the player from walking under the truck.
  Solid(truck, {2.3f, kFloorTop - 0.32f, 7.0f}, {0.f, 0.2f + (kFloorTop - 0.32f) * 0.5f, -0.05f});
  Part(s, truck, "Chassis", meshes::Box({1.3f, 0.32f, 7.1f}), frame, {0.f, 0.86f, -0.05f});
  SolidBox(s, truck, "BedFloor", {2.4f, 0.14f, kBedLength}, Shade(bedColor, 0.85f),
           {0.f, kFloorTop - 0.07f, kBedMid});
  const float wallY = kFloorTop + kWallHeight * 0.5f;
  for (float side : {-1.f, 1.f}) {
    SceneObject* w =
        SolidBox(s, truck, side < 0.f ? "BedWallLeft" : "BedWallRight", {kWall, kWallHeight, kBedLength},
                 bedColor, {side * (kHalfWidth - kWall * 0.5f), wallY, kBedMid});
    // Stiffening ribs and a top rail read the wall as a dropside, not a slab.
    std::vector<Piece> ribs;
    for (int i = 0; i <= 5; ++i)
      ribs.push_back(
          {meshes::Box({0.05f, kWallHeight, 0.1f}), {0.f, 0.f, -kBedLength * 0.5f + kBedLength * i / 5.f}});
    ribs.push_back({meshes::Box({0.07f, 0.1f, kBedLength}), {0.f, kWallHeight * 0.5f - 0.05f, 0.f}});
    Part(s, w, "Ribs", Merged(Key("ribs", {kBedLength, kWallHeight}), ribs), Shade(bedColor, 0.8f),
         {side * 0.05f, 0.f, 0.f});
    Part(s, w, "TopRail", meshes::Box({0.14f, 0.12f, kBedLength + 0.02f}), accent,
         {side * 0.02f, kWallHeight * 0.5f + 0.04f, 0.f});
  }
  SolidBox(s, truck, "Headboard", {2.4f, kWallHeight + 0.45f, 0.12f}, Shade(bedColor, 0.9f),
           {0.f, kFloorTop + (kWallHeight + 0.45f) * 0.5f, kBedFront + 0.06f});
  Part(s, truck, "RearBumper", meshes::Box({2.3f, 0.18f, 0.2f}), frame, {0.f, 0.72f, kBedRear + 0.05f});
  for (float side : {-1.f, 1.f}) {
    Part(s, truck, "TailLight", meshes::Box({0.3f, 0.12f, 0.05f}), kCabRed,
         {side * 0.85f, 0.72f, kBedRear + 0.16f});
    Part(s, truck, "Mudguard", meshes::Box({0.5f, 0.06f, 2.4f}), frame, {side * 1.05f, 1.1f, 2.15f});
  }

  // Rear doors: the hinge is the object's origin; the panel hangs off it towards the centre.
  for (float side : {-1.f, 1.f}) {
    SceneObject* door = s.CreateObject(side < 0.f ? "DoorLeft" : "DoorRight", truck);
    door->node().SetLocalPosition({side * kHalfWidth, kFloorTop, kBedRear - 0.04f});
    const float w = kHalfWidth - 0.01f;
    const Vec3 panelCenter{-side * w * 0.5f, kWallHeight * 0.5f, 0.f};
    Part(s, door, "Panel", meshes::Box({w, kWallHeight, kWall}), bedColor, panelCenter);
    std::vector<Piece> trim;
    for (float y : {0.12f, kWallHeight * 0.5f, kWallHeight - 0.12f})
      trim.push_back({meshes::Box({w - 0.1f, 0.08f, 0.05f}), {0.f, y - kWallHeight * 0.5f, 0.f}});
    trim.push_back({meshes::Box({0.06f, kWallHeight - 0.1f, 0.06f}), {side * (w * 0.5f - 0.08f), 0.f, 0.f}});
    Part(s, door, "Trim", Merged(Key("doortrim", {w, kWallHeight, side}), trim), accent,
         panelCenter + Vec3(0.f, 0.f, 0.05f));
    Part(s, door, "Handle", meshes::Box({0.05f, 0.5f, 0.06f}), kDarkSteel,
         {-side * (w - 0.12f), kWallHeight * 0.5f, 0.09f});
    for (float y : {0.25f, kWallHeight - 0.25f})
      Part(s, door, "Hinge", meshes::Cylinder(0.045f, 0.16f, 10), kDarkSteel, {0.f, y, 0.02f});
    Solid(door, {w, kWallHeight, kWall}, panelCenter);
    // Kinematic so the collider follows the node when the door swings.
    auto* body = door->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }

  SceneObject* load = s.CreateObject("LoadArea", truck);
  load->node().SetLocalPosition({0.f, kFloorTop + kTruckLoadAreaSize.y * 0.5f, kBedMid});

  // Cab: its own object carries the solid box, so aiming at the cab finds "Cab".
  const Vec3 cabCenter{0.f, 1.95f, -2.55f};
  const Vec3 cabSize{2.3f, 2.0f, 1.9f};
  SceneObject* cab = s.CreateObject("Cab", truck);
  cab->node().SetLocalPosition(cabCenter);
  Solid(cab, cabSize);
  auto cabPart = [&](const char* name, MeshPtr mesh, Vec4 color, const Vec3& truckLocal,
                     const Vec3& euler = Vec3(0.f)) {
    return Part(s, cab, name, std::move(mesh), color, truckLocal - cabCenter, euler);
  };
  cabPart("Body", meshes::RoundedBox(cabSize, 0.18f), cabColor, cabCenter);
  cabPart("Roof", meshes::RoundedBox({2.1f, 0.12f, 1.5f}, 0.05f), Shade(cabColor, 0.85f),
          {0.f, 3.0f, -2.45f});
  cabPart("Beacon", meshes::RoundedBox({0.5f, 0.14f, 0.2f}, 0.05f), kSafetyOrange, {0.f, 3.12f, -2.6f});
  cabPart("Windscreen", meshes::Box({2.0f, 0.78f, 0.06f}), kGlass, {0.f, 2.42f, -3.5f});
  cabPart("Grille", meshes::Box({1.5f, 0.42f, 0.06f}), kDarkSteel, {0.f, 1.5f, -3.5f});
  for (int i = 0; i < 3; ++i)
    cabPart("GrilleBar", meshes::Box({1.4f, 0.04f, 0.05f}), Shade(kSteel, 1.2f),
            {0.f, 1.38f + 0.12f * i, -3.53f});
  cabPart("Bumper", meshes::RoundedBox({2.4f, 0.3f, 0.28f}, 0.06f), kDarkSteel, {0.f, 0.92f, -3.5f});
  cabPart("BackWindow", meshes::Box({1.2f, 0.45f, 0.05f}), kGlass, {0.f, 2.5f, -1.59f});
  for (float side : {-1.f, 1.f}) {
    cabPart("Headlight", meshes::Cylinder(0.14f, 0.06f, 16), kLampGlow, {side * 0.88f, 1.5f, -3.51f},
            {90.f, 0.f, 0.f});
    cabPart("SideWindow", meshes::Box({0.06f, 0.62f, 0.95f}), kGlass, {side * 1.15f, 2.42f, -2.75f});
    cabPart("MirrorArm", meshes::Box({0.3f, 0.04f, 0.04f}), kDarkSteel, {side * 1.3f, 2.3f, -3.2f});
    cabPart("Mirror", meshes::RoundedBox({0.08f, 0.42f, 0.2f}, 0.03f), kDarkSteel,
            {side * 1.45f, 2.3f, -3.2f});
    cabPart("Step", meshes::Box({0.3f, 0.06f, 0.7f}), kDarkSteel, {side * 1.12f, 0.65f, -2.6f});
  }
  // The driver's door on the left side, where the player boards.
  SceneObject* cabDoor = cabPart("CabDoor", meshes::RoundedBox({0.05f, 1.55f, 1.1f}, 0.02f),
                                 Shade(cabColor, 0.92f), {-1.16f, 1.92f, -2.6f});
  Part(s, cabDoor, "DoorHandle", meshes::Box({0.05f, 0.05f, 0.22f}), kDarkSteel, {-0.04f, 0.05f, 0.35f});
  SceneObject* board = s.CreateObject("BoardPoint", cab);
  board->node().SetLocalPosition(Vec3(-2.1f, 0.f, -2.6f) - cabCenter);

  // Front axle under the cab, tandem axle under the bed.
  int n = 0;
  for (float z : {-2.55f, 1.6f, 2.7f}) {
    for (float side : {-1.f, 1.f}) {
      SceneObject* wheel = Part(s, truck, "Wheel", Wheel(0.5f, 0.38f), kTyre, {side * 1.02f, 0.5f, z});
      Part(s, wheel, "Hub", meshes::Cylinder(0.22f, 0.4f, 14), kSteel, {0.f, 0.f, 0.f}, {0.f, 0.f, 90.f});
      ++n;
    }
  }
  kit::Surfaced(truck, engine::Surface::PaintedMetal);
  return truck;
}

}  // namespace props

ClientTruckRefs BuildClientTruckWithBehaviour(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                              float yawDegrees, engine::Vec4 cabColor) {
  ClientTruckRefs refs;
  refs.parts = TruckPartsOf(*props::BuildClientTruck(s, parent, pos, yawDegrees, cabColor));
  refs.controller = AddTruckBehaviour(refs.parts, Quillmoor::TruckType::ClientSide, props::kTruckLoadAreaSize,
                                      -props::kRearDoorOpenYaw, props::kRearDoorOpenYaw);
  return refs;
}

// --- the warehouse truck --------------------------------------------------------------------

using engine::SceneObject;
namespace meshes = engine::meshes;
using palette::kCharcoal;
using palette::kGreen;
using palette::kRed;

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
    SceneObject* hinge =
        kit::Group(s, i == 0 ? "DoorLeft" : "DoorRight", truck, {{side * doorW, doorY, rearZ - 0.04f}});
    (i == 0 ? refs.doorLeft : refs.doorRight) = hinge;
    const float in = -side * doorW * 0.5f;
    kit::Prop(
        s, "Panel", hinge,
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
  kit::Solid(s, truck, {0.f, 0.725f, -0.6f}, {2.5f, 0.65f, 5.4f},
             "CargoFloor");  // top at 1.05 m, the visible floor
  for (float side : {-1.f, 1.f})
    kit::Solid(s, truck, {side * 1.21f, 2.375f, -0.6f}, {0.08f, 2.85f, 5.4f},
               side < 0.f ? "CargoLeft" : "CargoRight");
  kit::Solid(s, truck, {0.f, 3.75f, -0.6f}, {2.5f, 0.1f, 5.4f}, "CargoRoof");
  kit::Solid(s, truck, {0.f, 2.375f, 2.06f}, {2.5f, 2.85f, 0.08f}, "CargoFront");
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

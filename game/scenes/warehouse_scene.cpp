#include "game/scenes/warehouse_scene.h"

#include <cctype>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/props.h"
#include "engine/render/world_label.h"
#include "game/flow/area_detector.h"
#include "game/scenes/truck_setup.h"
#include "game/scenes/warehouse_props.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;
namespace wh = warehouse;

namespace {

// Palette of the hall (the UI's slate, green and orange carry over to the machines).
const Vec4 kConcrete{0.52f, 0.52f, 0.5f, 1.f};
const Vec4 kWall{0.82f, 0.8f, 0.75f, 1.f};
const Vec4 kSlate{0.169f, 0.204f, 0.251f, 1.f};
const Vec4 kSlateLight{0.27f, 0.32f, 0.38f, 1.f};
const Vec4 kGreen{0.231f, 0.698f, 0.451f, 1.f};
const Vec4 kOrange{0.949f, 0.62f, 0.22f, 1.f};
const Vec4 kRed{0.878f, 0.31f, 0.373f, 1.f};
const Vec4 kYellow{0.96f, 0.76f, 0.16f, 1.f};
const Vec4 kSteel{0.62f, 0.65f, 0.7f, 1.f};
const Vec4 kDark{0.14f, 0.15f, 0.17f, 1.f};
const Vec4 kRubber{0.1f, 0.1f, 0.11f, 1.f};
const Vec4 kTruss{0.4f, 0.52f, 0.7f, 1.f};
const Vec4 kLampGlow{1.f, 0.98f, 0.9f, 1.f};
const Vec4 kScreenGlow{0.45f, 0.8f, 0.95f, 1.f};
const Vec4 kWoodLight{0.72f, 0.55f, 0.36f, 1.f};
const Vec4 kLinen{0.93f, 0.93f, 0.9f, 1.f};

SceneObject* Place(SceneObject* o, const Vec3& position, float yaw = 0.f) {
  o->node().SetLocalPosition(position);
  o->node().SetLocalEulerAngles({0.f, yaw, 0.f});
  return o;
}

SceneObject* Group(engine::Scene& s, const std::string& name, SceneObject* parent, const Vec3& position,
                   float yaw = 0.f) {
  return Place(s.CreateObject(name, parent), position, yaw);
}

SceneObject* Prop(engine::Scene& s, const std::string& name, SceneObject* parent,
                  const std::vector<PropPart>& parts, const Vec3& position = Vec3(0.f), float yaw = 0.f) {
  return Place(engine::ComposeProp(s, name, parts, parent ? &parent->node() : nullptr), position, yaw);
}

// Static geometry: a box collider on its own child, in the parent's space.
void Solid(engine::Scene& s, SceneObject* parent, const Vec3& center, const Vec3& size,
           const std::string& name = "Collider") {
  SceneObject* o = s.CreateObject(name, parent);
  o->node().SetLocalPosition(center);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
}

void NoShadows(SceneObject* o) {
  for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) r->castShadows = false;
}

// A floating sign over a point; readable from across the hall, hidden when far away.
engine::WorldLabel* Label(SceneObject* o, const std::string& text, Vec4 background, float height,
                          float size = 30.f, float maxDistance = 30.f) {
  auto* l = o->AddComponent<engine::WorldLabel>();
  l->text = text;
  l->background = background;
  l->offset = {0.f, height, 0.f};
  l->fontSize = size;
  l->maxDistance = maxDistance;
  return l;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

Vec4 Darker(Vec4 c, float f = 0.6f, float alpha = 1.f) {
  return {c.x * f, c.y * f, c.z * f, alpha};
}

// A rectangle of painted lines on the floor, `w` x `d`, centred on the parent's origin.
void FloorFrame(std::vector<PropPart>& parts, float w, float d, float line, Vec4 color) {
  parts.push_back({"LineN", meshes::Box({w, 0.012f, line}), color, {0.f, 0.006f, -d * 0.5f}});
  parts.push_back({"LineS", meshes::Box({w, 0.012f, line}), color, {0.f, 0.006f, d * 0.5f}});
  parts.push_back({"LineW", meshes::Box({line, 0.012f, d}), color, {-w * 0.5f, 0.006f, 0.f}});
  parts.push_back({"LineE", meshes::Box({line, 0.012f, d}), color, {w * 0.5f, 0.006f, 0.f}});
}

// --- the hall ----------------------------------------------------------------------------

void BuildHall(engine::Scene& s, SceneObject* root) {
  const float w = wh::kWidth, d = wh::kDepth, h = wh::kHeight;
  const float hw = w * 0.5f, hd = d * 0.5f, t = 0.4f;
  const float doorL = wh::kDoorCenterX - wh::kDoorWidth * 0.5f,
              doorR = wh::kDoorCenterX + wh::kDoorWidth * 0.5f;

  SceneObject* floor =
      engine::MakeMeshObject(s, "Floor", meshes::Plane({w, d}), kConcrete, Vec3(0.f), &root->node());
  Solid(s, floor, {0.f, -0.5f, 0.f}, {w + 2.f, 1.f, d + 2.f});

  // Walls: back, sides and the front wall around the big door, each with a dark skirting.
  const float leftW = doorL + hw, rightW = hw - doorR;
  std::vector<PropPart> walls = {
      {"Back", meshes::Box({w, h, t}), kWall, {0.f, h * 0.5f, -hd}},
      {"BackBase", meshes::Box({w, 1.3f, t + 0.04f}), kSlate, {0.f, 0.65f, -hd}},
      {"Left", meshes::Box({t, h, d}), kWall, {-hw, h * 0.5f, 0.f}},
      {"LeftBase", meshes::Box({t + 0.04f, 1.3f, d}), kSlate, {-hw, 0.65f, 0.f}},
      {"Right", meshes::Box({t, h, d}), kWall, {hw, h * 0.5f, 0.f}},
      {"RightBase", meshes::Box({t + 0.04f, 1.3f, d}), kSlate, {hw, 0.65f, 0.f}},
      {"FrontL", meshes::Box({leftW, h, t}), kWall, {-hw + leftW * 0.5f, h * 0.5f, hd}},
      {"FrontLBase", meshes::Box({leftW, 1.3f, t + 0.04f}), kSlate, {-hw + leftW * 0.5f, 0.65f, hd}},
      {"FrontR", meshes::Box({rightW, h, t}), kWall, {hw - rightW * 0.5f, h * 0.5f, hd}},
      {"FrontRBase", meshes::Box({rightW, 1.3f, t + 0.04f}), kSlate, {hw - rightW * 0.5f, 0.65f, hd}},
      {"Lintel",
       meshes::Box({wh::kDoorWidth, h - wh::kDoorHeight, t}),
       kWall,
       {wh::kDoorCenterX, (h + wh::kDoorHeight) * 0.5f, hd}},
  };
  // High window bands on the side walls.
  for (float side : {-1.f, 1.f}) {
    for (float z = -hd + 3.f; z < hd - 2.f; z += 5.f)
      walls.push_back({"Window",
                       meshes::Box({0.06f, 1.2f, 3.6f}),
                       {0.72f, 0.86f, 0.95f, 1.f},
                       {side * (hw - t * 0.5f - 0.03f), h - 2.2f, z + 1.8f}});
  }
  SceneObject* wallObj = Prop(s, "Walls", root, walls);
  NoShadows(wallObj);  // the sun stands in for the hall's lights and must reach the floor
  Solid(s, wallObj, {0.f, h * 0.5f, -hd}, {w, h, t});
  Solid(s, wallObj, {-hw, h * 0.5f, 0.f}, {t, h, d});
  Solid(s, wallObj, {hw, h * 0.5f, 0.f}, {t, h, d});
  Solid(s, wallObj, {0.f, h * 0.5f, hd}, {w, h, t});  // the shut door closes the gap

  // The big roller door: slats in a hazard-striped frame.
  std::vector<PropPart> door;
  for (float y = 0.25f; y < wh::kDoorHeight; y += 0.5f)
    door.push_back(
        {"Slat", meshes::Box({wh::kDoorWidth, 0.46f, 0.12f}), {0.66f, 0.7f, 0.74f, 1.f}, {0.f, y, 0.f}});
  door.push_back({"Box",
                  meshes::Box({wh::kDoorWidth + 0.6f, 0.7f, 0.7f}),
                  kSlate,
                  {0.f, wh::kDoorHeight + 0.35f, -0.2f}});
  for (float side : {-1.f, 1.f}) {
    door.push_back({"Post",
                    meshes::Box({0.3f, wh::kDoorHeight, 0.3f}),
                    kYellow,
                    {side * (wh::kDoorWidth * 0.5f + 0.15f), wh::kDoorHeight * 0.5f, -0.1f}});
    for (float y = 0.6f; y < wh::kDoorHeight; y += 1.2f)
      door.push_back({"Stripe",
                      meshes::Box({0.32f, 0.35f, 0.32f}),
                      kDark,
                      {side * (wh::kDoorWidth * 0.5f + 0.15f), y, -0.1f},
                      {0.f, 0.f, 30.f}});
  }
  NoShadows(Prop(s, "BigDoor", root, door, {wh::kDoorCenterX, 0.f, hd - 0.3f}));

  // Roof with trusses, strip lights and skylights.
  std::vector<PropPart> roof = {
      {"Ceiling", meshes::Box({w, 0.3f, d}), {0.7f, 0.72f, 0.75f, 1.f}, {0.f, h + 0.15f, 0.f}}};
  for (float x = -hw + 4.f; x < hw - 1.f; x += 6.f) {
    roof.push_back({"Truss", meshes::Box({0.35f, 0.7f, d}), kTruss, {x, h - 0.35f, 0.f}});
    roof.push_back({"Lamp", meshes::Box({0.5f, 0.12f, d * 0.7f}), kLampGlow, {x + 3.f, h - 0.9f, 0.f}});
  }
  NoShadows(Prop(s, "Roof", root, roof));

  // Walkway lines from the door into the hall.
  std::vector<PropPart> lines = {
      {"WalkL", meshes::Box({0.14f, 0.01f, 22.f}), kYellow, {-1.2f, 0.005f, 2.f}},
      {"WalkR", meshes::Box({0.14f, 0.01f, 22.f}), kYellow, {1.6f, 0.005f, 2.f}},
      {"Cross", meshes::Box({26.f, 0.01f, 0.14f}), kYellow, {-3.f, 0.005f, 1.2f}},
  };
  Prop(s, "FloorLines", root, lines);
}

// --- laptop desk --------------------------------------------------------------------------

void BuildLaptopDesk(engine::Scene& s, SceneObject* root) {
  // Front (where the player stands) towards local +z.
  std::vector<PropPart> desk = {
      {"Top", meshes::RoundedBox({1.8f, 0.06f, 0.85f}, 0.02f), kWoodLight, {0.f, 0.78f, 0.f}},
      {"Panel", meshes::Box({1.7f, 0.6f, 0.04f}), kSlate, {0.f, 0.45f, -0.38f}},
  };
  for (float x : {-0.84f, 0.84f})
    for (float z : {-0.36f, 0.36f})
      desk.push_back({"Leg", meshes::Box({0.06f, 0.76f, 0.06f}), kSlate, {x, 0.38f, z}});
  desk.push_back({"Mug", meshes::Cylinder(0.045f, 0.1f, 14), kOrange, {0.62f, 0.86f, 0.12f}});
  desk.push_back(
      {"Papers", meshes::Box({0.3f, 0.02f, 0.22f}), kLinen, {-0.6f, 0.82f, 0.05f}, {0.f, 12.f, 0.f}});
  SceneObject* d = Prop(s, "LaptopDesk", root, desk, {-4.f, 0.f, 5.f}, 0.f);
  Solid(s, d, {0.f, 0.4f, 0.f}, {1.8f, 0.8f, 0.85f});

  // The laptop: base with keys, screen hinged at the back edge and tilted back a little.
  SceneObject* laptop =
      Prop(s, "Laptop", d,
           {{"Base", meshes::RoundedBox({0.5f, 0.03f, 0.34f}, 0.01f), kSteel, {0.f, 0.015f, 0.f}},
            {"Keys", meshes::Box({0.42f, 0.005f, 0.16f}), kDark, {0.f, 0.032f, -0.03f}},
            {"Pad", meshes::Box({0.14f, 0.005f, 0.08f}), kSlateLight, {0.f, 0.032f, 0.11f}}},
           {0.f, 0.81f, 0.05f});
  SceneObject* hinge = Group(s, "ScreenHinge", laptop, {0.f, 0.03f, -0.17f});
  hinge->node().SetLocalEulerAngles({-12.f, 0.f, 0.f});
  Prop(s, "Screen", hinge,
       {{"Lid", meshes::RoundedBox({0.5f, 0.34f, 0.015f}, 0.006f), kSteel, {0.f, 0.17f, 0.f}},
        {"Display", meshes::Box({0.46f, 0.29f, 0.004f}), kScreenGlow, {0.f, 0.175f, 0.009f}},
        {"Header", meshes::Box({0.46f, 0.04f, 0.005f}), kGreen, {0.f, 0.295f, 0.01f}}});
  Label(laptop, "LAPTOP", {0.f, 0.f, 0.f, 0.55f}, 0.5f, 24.f, 14.f);
  // Its collider comes with the Laptop component (laptop_screen.cpp): on the laptop object
  // itself, so the player's aim finds what it can use.

  // A stool on the player's side.
  Prop(s, "Stool", d,
       {{"Seat", meshes::Cylinder(0.22f, 0.06f, 18), kSlate, {0.f, 0.6f, 0.f}},
        {"Post", meshes::Cylinder(0.04f, 0.56f, 10), kSteel, {0.f, 0.3f, 0.f}},
        {"Foot", meshes::Cylinder(0.25f, 0.04f, 18), kSlate, {0.f, 0.02f, 0.f}}},
       {0.3f, 0.f, 0.85f});
}

// --- warehouse truck ----------------------------------------------------------------------

constexpr float kWarehouseDoorOpenYaw = 105.f;

void BuildWarehouseTruck(engine::Scene& s, SceneObject* root) {
  // Cab towards the big door (+z); the rear doors open into the hall.
  SceneObject* truck = props::Truck(s, {wh::kDoorCenterX + 2.5f, 0.f, 7.f}, 0.f, kRed, true);
  truck->SetName("WarehouseTruck");
  truck->node().SetParent(&root->node(), true);
  const float rearZ = -3.3f, doorW = 1.25f, doorH = 2.8f, doorY = 2.35f;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.f : 1.f;
    // The door object sits on its hinge at the outer edge; the panel reaches inwards.
    SceneObject* hinge =
        Group(s, i == 0 ? "DoorLeft" : "DoorRight", truck, {side * doorW, doorY, rearZ - 0.04f});
    const float in = -side * doorW * 0.5f;
    Prop(s, "Panel", hinge,
         {{"Leaf", meshes::Box({doorW - 0.02f, doorH, 0.06f}), {0.88f, 0.88f, 0.86f, 1.f}, {in, 0.f, 0.f}},
          {"Stripe", meshes::Box({doorW - 0.02f, 0.32f, 0.07f}), kGreen, {in, -0.85f, 0.f}},
          {"Handle", meshes::Box({0.05f, 0.5f, 0.05f}), kDark, {in * 1.8f, 0.f, -0.05f}},
          {"HingeTop", meshes::Box({0.08f, 0.12f, 0.1f}), kDark, {0.f, doorH * 0.35f, 0.f}},
          {"HingeLow", meshes::Box({0.08f, 0.12f, 0.1f}), kDark, {0.f, -doorH * 0.35f, 0.f}}});
    AddDoorSolid(*hinge, {in, 0.f, 0.f}, {doorW - 0.02f, doorH, 0.08f});
  }
  Group(s, "WareHouseTruckContainer", truck, {0.f, 1.1f, -1.5f});
  // The cargo volume, where the bags brought home stand (the cargo's own solid is not an item).
  Group(s, "LoadArea", truck, {0.f, 2.1f, -0.6f});
  // A hollow hull (floor, sides, roof and front; the doors close the rear): the bags brought
  // home are put inside it and must rest on its floor, not be thrown out of a solid block.
  Solid(s, truck, {0.f, 0.725f, -0.6f}, {2.5f, 0.65f, 5.4f}, "CargoFloor");  // top at 1.05 m, the visible floor
  for (float side : {-1.f, 1.f})
    Solid(s, truck, {side * 1.21f, 2.375f, -0.6f}, {0.08f, 2.85f, 5.4f}, side < 0.f ? "CargoLeft" : "CargoRight");
  Solid(s, truck, {0.f, 3.75f, -0.6f}, {2.5f, 0.1f, 5.4f}, "CargoRoof");
  Solid(s, truck, {0.f, 2.375f, 2.06f}, {2.5f, 2.85f, 0.08f}, "CargoFront");
  AddCabSolid(*truck->FindChild("Cab"), {0.f, -0.4f, 0.f}, {2.4f, 2.6f, 1.9f});  // the part sits at y 1.9
  // The rear doors face -z, so they open outwards the other way round from a client truck's.
  AddTruckBehaviour(*truck, Quillmoor::TruckType::WarehouseSide, {2.4f, 3.2f, 5.2f}, kWarehouseDoorOpenYaw,
                    -kWarehouseDoorOpenYaw);
}

// --- sorting machine ----------------------------------------------------------------------

void BuildSortingMachine(engine::Scene& s, SceneObject* root) {
  // Bags go into the hopper on the left; the belt runs to +x along the baskets, which stand
  // on the player's side (+z).
  SceneObject* m = Group(s, "SortingMachine", root, {-5.f, 0.f, -6.f});
  const float beltY = 0.95f, beltL = 7.f, beltX = 0.9f;
  std::vector<PropPart> hopper = {
      {"Body", meshes::RoundedBox({2.2f, 1.5f, 2.f}, 0.06f), kSlate, {0.f, 0.75f, 0.f}},
      {"Band", meshes::Box({2.24f, 0.22f, 2.04f}), kGreen, {0.f, 1.2f, 0.f}},
      {"Collar", meshes::Box({2.3f, 0.3f, 2.1f}), kSlateLight, {0.f, 1.65f, 0.f}},
      {"Mouth", meshes::Box({1.9f, 0.05f, 1.7f}), kDark, {0.f, 1.81f, 0.f}},
  };
  // The funnel: four plates leaning outwards over the collar.
  hopper.push_back(
      {"FunnelN", meshes::Box({2.9f, 0.9f, 0.08f}), kSlateLight, {0.f, 2.2f, -1.2f}, {-28.f, 0.f, 0.f}});
  hopper.push_back(
      {"FunnelS", meshes::Box({2.9f, 0.9f, 0.08f}), kSlateLight, {0.f, 2.2f, 1.2f}, {28.f, 0.f, 0.f}});
  hopper.push_back(
      {"FunnelW", meshes::Box({0.08f, 0.9f, 2.7f}), kSlateLight, {-1.3f, 2.2f, 0.f}, {0.f, 0.f, 28.f}});
  hopper.push_back(
      {"FunnelE", meshes::Box({0.08f, 0.9f, 2.7f}), kSlateLight, {1.3f, 2.2f, 0.f}, {0.f, 0.f, -28.f}});
  hopper.push_back({"Lip", meshes::Box({3.f, 0.1f, 0.12f}), kOrange, {0.f, 2.62f, 1.42f}});
  SceneObject* hop = Prop(s, "Hopper", m, hopper, {-3.6f, 0.f, 0.f});
  Solid(s, hop, {0.f, 1.2f, 0.f}, {2.5f, 2.4f, 2.3f});
  // The start key on the hopper's front.
  Prop(s, "StartKey", hop,
       {{"Plate", meshes::Box({0.42f, 0.42f, 0.05f}), kDark, {0.f, 0.f, 0.f}},
        {"Key", meshes::Cylinder(0.08f, 0.08f, 16), kGreen, {0.f, 0.f, 0.04f}, {90.f, 0.f, 0.f}}},
       {0.6f, 0.95f, 1.03f});

  std::vector<PropPart> belt = {
      {"Frame", meshes::Box({beltL, 0.22f, 1.15f}), kSlate, {0.f, beltY - 0.14f, 0.f}},
      {"Surface", meshes::Box({beltL - 0.1f, 0.04f, 0.95f}), kRubber, {0.f, beltY, 0.f}},
      {"RailN", meshes::Box({beltL, 0.16f, 0.06f}), kOrange, {0.f, beltY + 0.06f, -0.55f}},
      {"RailS", meshes::Box({beltL, 0.06f, 0.06f}), kSteel, {0.f, beltY + 0.02f, 0.55f}},
  };
  for (float x : {-beltL * 0.5f, beltL * 0.5f})
    belt.push_back(
        {"Roller", meshes::Cylinder(0.14f, 1.1f, 16), kSteel, {x, beltY - 0.05f, 0.f}, {90.f, 0.f, 0.f}});
  for (float x = -beltL * 0.5f + 0.4f; x < beltL * 0.5f; x += 1.6f)
    for (float z : {-0.45f, 0.45f})
      belt.push_back(
          {"Leg", meshes::Box({0.08f, beltY - 0.2f, 0.08f}), kSlate, {x, (beltY - 0.2f) * 0.5f, z}});
  // A few sorted-to-be items riding on the belt.
  belt.push_back({"ItemPaper",
                  meshes::Box({0.34f, 0.2f, 0.26f}),
                  props::kCardboard,
                  {-2.4f, beltY + 0.12f, 0.1f},
                  {0.f, 20.f, 0.f}});
  belt.push_back({"ItemPlastic",
                  meshes::Cylinder(0.08f, 0.3f, 14),
                  props::kPlastic,
                  {-0.9f, beltY + 0.1f, -0.1f},
                  {90.f, 30.f, 0.f}});
  belt.push_back(
      {"ItemMetal", meshes::Cylinder(0.07f, 0.16f, 14), props::kMetal, {0.6f, beltY + 0.1f, 0.15f}});
  belt.push_back({"ItemWood",
                  meshes::Box({0.7f, 0.06f, 0.14f}),
                  props::kWood,
                  {2.f, beltY + 0.05f, -0.05f},
                  {0.f, -25.f, 0.f}});
  SceneObject* b = Prop(s, "Belt", m, belt, {beltX, 0.f, 0.f});
  Solid(s, b, {0.f, beltY * 0.5f, 0.f}, {beltL, beltY + 0.1f, 1.15f});
  Label(b, "SORTING", Darker(kGreen, 1.f, 0.9f), 2.2f, 30.f, 32.f);

  // Four open baskets in front of the belt, one per material.
  for (int i = 0; i < 4; ++i) {
    const std::string mat = wh::kMaterials[i];
    const Vec4 c = MaterialColor(mat);
    const float bw = 1.3f, bd = 0.95f, bh = 0.8f, wall = 0.06f;
    std::vector<PropPart> basket = {
        {"Bottom", meshes::Box({bw, wall, bd}), Darker(c), {0.f, 0.05f, 0.f}},
        {"WallN", meshes::Box({bw, bh, wall}), c, {0.f, bh * 0.5f, -bd * 0.5f}},
        {"WallS", meshes::Box({bw, bh, wall}), c, {0.f, bh * 0.5f, bd * 0.5f}},
        {"WallW", meshes::Box({wall, bh, bd}), c, {-bw * 0.5f, bh * 0.5f, 0.f}},
        {"WallE", meshes::Box({wall, bh, bd}), c, {bw * 0.5f, bh * 0.5f, 0.f}},
        {"Rim", meshes::Box({bw + 0.06f, 0.05f, 0.08f}), kDark, {0.f, bh, bd * 0.5f}},
        {"Tag", meshes::Box({0.5f, 0.22f, 0.01f}), kLinen, {0.f, bh * 0.55f, bd * 0.5f + 0.035f}},
    };
    SceneObject* basket_ =
        Prop(s, "Basket_" + mat, m, basket, {beltX - 2.7f + static_cast<float>(i) * 1.8f, 0.f, 1.35f});
    Solid(s, basket_, {0.f, bh * 0.5f, 0.f}, {bw, bh, bd});
    Label(basket_, Upper(mat), Darker(c, 0.7f, 0.92f), 1.15f, 22.f, 18.f);
  }
}

// --- shredders ----------------------------------------------------------------------------

void BuildShredders(engine::Scene& s, SceneObject* root) {
  // In a row along the left wall, fronts (+z local) towards the hall's centre (+x).
  for (int i = 0; i < 4; ++i) {
    const std::string mat = wh::kMaterials[i];
    const Vec4 c = MaterialColor(mat);
    SceneObject* sh =
        Group(s, "Shredder_" + mat, root, {-17.2f, 0.f, -10.f + static_cast<float>(i) * 4.6f}, 90.f);
    std::vector<PropPart> body = {
        {"Body", meshes::RoundedBox({2.4f, 2.f, 2.f}, 0.08f), kSlate, {0.f, 1.f, -0.2f}},
        {"Band", meshes::Box({2.44f, 0.34f, 2.04f}), c, {0.f, 1.55f, -0.2f}},
        {"Base", meshes::Box({2.6f, 0.16f, 2.2f}), kDark, {0.f, 0.08f, -0.2f}},
        {"Motor", meshes::Cylinder(0.35f, 0.8f, 18), kSteel, {-1.45f, 1.f, -0.4f}, {0.f, 0.f, 90.f}},
    };
    SceneObject* bodyObj = Prop(s, "Body", sh, body);
    Solid(s, bodyObj, {0.f, 1.3f, -0.2f}, {2.6f, 2.6f, 2.2f});
    // Intake on top: an open hopper, dark inside.
    Prop(s, "Intake", sh,
         {{"Rim", meshes::Box({2.f, 0.5f, 1.6f}), kSlateLight, {0.f, 0.f, 0.f}},
          {"Mouth", meshes::Box({1.8f, 0.05f, 1.4f}), kRubber, {0.f, 0.24f, 0.f}},
          {"Teeth", meshes::Box({1.7f, 0.06f, 0.2f}), kSteel, {0.f, 0.26f, 0.f}},
          {"Lip", meshes::Box({2.04f, 0.08f, 0.1f}), kOrange, {0.f, 0.27f, 0.8f}}},
         {0.f, 2.25f, -0.2f});
    // Control panel on a post at the front right.
    SceneObject* panel = Prop(
        s, "ControlPanel", sh,
        {{"Post", meshes::Box({0.14f, 1.1f, 0.14f}), kSlate, {0.f, 0.55f, 0.f}},
         {"Box",
          meshes::RoundedBox({0.6f, 0.42f, 0.16f}, 0.03f),
          kSlateLight,
          {0.f, 1.25f, 0.f},
          {-25.f, 0.f, 0.f}},
         {"Start", meshes::Cylinder(0.07f, 0.06f, 16), kGreen, {-0.14f, 1.28f, 0.1f}, {65.f, 0.f, 0.f}},
         {"Stop", meshes::Cylinder(0.07f, 0.06f, 16), kRed, {0.14f, 1.28f, 0.1f}, {65.f, 0.f, 0.f}},
         {"Display", meshes::Box({0.42f, 0.1f, 0.01f}), kScreenGlow, {0.f, 1.38f, 0.04f}, {-25.f, 0.f, 0.f}}},
        {1.55f, 0.f, 0.9f});
    Solid(s, panel, {0.f, 0.7f, 0.f}, {0.5f, 1.4f, 0.4f});
    // Product chute: a slide from the front of the body down to a tray on the floor.
    Prop(s, "ProductChute", sh,
         {{"Slide", meshes::Box({1.f, 0.06f, 1.3f}), kSteel, {0.f, 0.75f, 1.35f}, {28.f, 0.f, 0.f}},
          {"SideL", meshes::Box({0.06f, 0.22f, 1.3f}), c, {-0.52f, 0.82f, 1.35f}, {28.f, 0.f, 0.f}},
          {"SideR", meshes::Box({0.06f, 0.22f, 1.3f}), c, {0.52f, 0.82f, 1.35f}, {28.f, 0.f, 0.f}},
          {"Tray", meshes::Box({1.2f, 0.12f, 0.9f}), kDark, {0.f, 0.06f, 2.3f}},
          {"Outlet", meshes::Box({1.1f, 0.5f, 0.08f}), kRubber, {0.f, 1.15f, 0.82f}}},
         {0.f, 0.f, -0.2f});
    Label(sh, Upper(mat) + " SHREDDER", Darker(c, 0.7f, 0.92f), 3.1f, 24.f, 18.f);
  }
}

// --- storage area, dispatch bay -----------------------------------------------------------

void BuildStorageArea(engine::Scene& s, SceneObject* root) {
  const float w = 11.f, d = 8.f;
  SceneObject* area = Group(s, "StorageArea", root, {12.5f, 0.f, -9.6f});
  // What is sold from here is what stands inside the painted lines, up to the racks' top.
  auto* detector = area->AddComponent<Quillmoor::AreaDetector>();
  detector->cubeSize = {w, 5.f, d};
  detector->cubeCenterOffset = {0.f, 2.5f, 0.f};
  detector->detectionLayer = ItemDetectionLayers();
  std::vector<PropPart> floor = {
      {"Patch", meshes::Box({w, 0.008f, d}), {0.45f, 0.5f, 0.47f, 1.f}, {0.f, 0.004f, 0.f}}};
  FloorFrame(floor, w, d, 0.16f, kGreen);
  for (float x = -w * 0.5f + 2.75f; x < w * 0.5f - 0.1f; x += 2.75f)
    floor.push_back(
        {"Bay", meshes::Box({0.08f, 0.011f, d - 0.6f}), {0.3f, 0.6f, 0.42f, 1.f}, {x, 0.006f, 0.f}});
  Prop(s, "Markings", area, floor);
  // The sign on the back wall, and a floating label over the area.
  SceneObject* sign = Prop(s, "Sign", area,
                           {{"Board", meshes::Box({4.2f, 1.f, 0.08f}), kGreen, {0.f, 0.f, 0.f}},
                            {"Edge", meshes::Box({4.4f, 1.2f, 0.05f}), kSlate, {0.f, 0.f, -0.04f}}},
                           {0.f, 6.2f, -5.15f});
  NoShadows(sign);
  Label(sign, "STORAGE", Darker(kGreen, 0.7f, 0.95f), 0.f, 40.f, 45.f);
  // Racks along the back wall, a couple of stocked pallets inside the lines.
  SceneObject* rack = props::Rack(s, {-1.35f, 0.f, -4.7f}, 3, 4);
  rack->node().SetParent(&area->node(), false);
  Solid(s, rack, {0.f, 2.3f, 0.f}, {8.1f, 4.6f, 1.2f});
  for (auto [x, z, n, seed, yaw] : {std::tuple{3.6f, 1.6f, 4, 2, 8.f}, std::tuple{0.6f, 2.4f, 2, 6, -6.f}}) {
    SceneObject* p = props::PalletOfBales(s, {x, 0.f, z}, n, seed, yaw);
    p->node().SetParent(&area->node(), false);
    Solid(s, p, {0.f, n > 2 ? 1.f : 0.55f, 0.f}, {2.4f, n > 2 ? 2.f : 1.1f, 1.2f});
  }
}

void BuildDispatchBay(engine::Scene& s, SceneObject* root) {
  const float w = 4.6f, d = 9.f;
  SceneObject* bay = Group(s, "DispatchBay", root, {wh::kDoorCenterX - 3.2f, 0.f, 9.f});
  std::vector<PropPart> marks;
  FloorFrame(marks, w, d, 0.2f, kYellow);
  // Hazard chevrons at the door end.
  for (float x = -w * 0.5f + 0.5f; x < w * 0.5f; x += 0.9f)
    marks.push_back({"Chevron",
                     meshes::Box({0.5f, 0.012f, 0.18f}),
                     kDark,
                     {x, 0.007f, d * 0.5f - 0.6f},
                     {0.f, 40.f, 0.f}});
  marks.push_back({"Stop", meshes::Box({w - 0.4f, 0.012f, 0.3f}), kRed, {0.f, 0.007f, -d * 0.5f + 0.5f}});
  Prop(s, "Markings", bay, marks);
  SceneObject* post = Prop(s, "Sign", bay,
                           {{"Post", meshes::Box({0.12f, 2.6f, 0.12f}), kSlate, {0.f, 1.3f, 0.f}},
                            {"Board", meshes::Box({1.4f, 0.6f, 0.06f}), kYellow, {0.f, 2.6f, 0.f}}},
                           {-w * 0.5f - 0.5f, 0.f, -d * 0.5f + 0.6f});
  Solid(s, post, {0.f, 1.3f, 0.f}, {0.2f, 2.6f, 0.2f});
  Label(post, "DISPATCH BAY", {0.55f, 0.42f, 0.05f, 0.95f}, 2.6f, 26.f, 30.f);
}

// --- rest corner, hire desk, trolley ------------------------------------------------------

void BuildRestCorner(engine::Scene& s, SceneObject* root) {
  // In the front left corner, behind a low partition; the bed's head against the side wall.
  SceneObject* corner = Group(s, "RestCorner", root, {-16.8f, 0.f, 11.6f});
  std::vector<PropPart> dressing = {
      {"Rug", meshes::Box({4.4f, 0.015f, 4.f}), {0.36f, 0.3f, 0.42f, 1.f}, {0.f, 0.008f, 0.3f}},
      {"Partition", meshes::Box({4.4f, 1.2f, 0.1f}), kSlateLight, {0.4f, 0.6f, -3.1f}},
      {"PartitionTop", meshes::Box({4.4f, 0.08f, 0.14f}), kGreen, {0.4f, 1.24f, -3.1f}},
      {"Plant", meshes::Sphere(0.32f, 14, 10), {0.3f, 0.6f, 0.35f, 1.f}, {2.3f, 0.75f, -2.7f}},
      {"Pot", meshes::Cylinder(0.2f, 0.4f, 14), kOrange, {2.3f, 0.2f, -2.7f}},
      {"Nightstand", meshes::Box({0.5f, 0.55f, 0.45f}), kWoodLight, {-2.5f, 0.275f, -1.7f}},
      {"LampFoot", meshes::Cylinder(0.06f, 0.3f, 12), kSlate, {-2.5f, 0.7f, -1.7f}},
      {"LampShade", meshes::Cone(0.16f, 0.2f, 16), kOrange, {-2.5f, 0.95f, -1.7f}},
  };
  SceneObject* d = Prop(s, "Dressing", corner, dressing);
  Solid(s, d, {0.4f, 0.6f, -3.1f}, {4.4f, 1.2f, 0.14f});
  std::vector<PropPart> bed = {
      {"Frame", meshes::Box({1.1f, 0.3f, 2.1f}), kWoodLight, {0.f, 0.2f, 0.f}},
      {"Mattress", meshes::RoundedBox({1.f, 0.22f, 2.f}, 0.06f), kLinen, {0.f, 0.45f, 0.f}},
      {"Blanket", meshes::RoundedBox({1.04f, 0.08f, 1.3f}, 0.03f), kGreen, {0.f, 0.57f, 0.33f}},
      {"Pillow", meshes::RoundedBox({0.7f, 0.12f, 0.36f}, 0.05f), {1.f, 1.f, 1.f, 1.f}, {0.f, 0.62f, -0.75f}},
      {"Headboard", meshes::Box({1.14f, 0.9f, 0.08f}), kWoodLight, {0.f, 0.55f, -1.04f}},
  };
  // Head (local -z) to the wall.
  SceneObject* b = Prop(s, "Bed", corner, bed, {-1.8f, 0.f, -0.6f}, 90.f);
  Solid(s, b, {0.f, 0.35f, 0.f}, {1.1f, 0.7f, 2.1f});
  Label(b, "BED", {0.f, 0.f, 0.f, 0.55f}, 1.3f, 24.f, 12.f);
  Place(s.CreateObject(wh::kResetSpawnPoint, corner), {0.8f, 0.f, -0.6f}, 90.f);
}

void BuildHireDesk(engine::Scene& s, SceneObject* root) {
  std::vector<PropPart> desk = {
      {"Counter", meshes::RoundedBox({2.2f, 1.05f, 0.7f}, 0.04f), kSlate, {0.f, 0.525f, 0.f}},
      {"Top", meshes::Box({2.3f, 0.05f, 0.8f}), kWoodLight, {0.f, 1.075f, 0.f}},
      {"Band", meshes::Box({2.22f, 0.14f, 0.72f}), kOrange, {0.f, 0.8f, 0.f}},
      {"Clipboard", meshes::Box({0.26f, 0.02f, 0.34f}), kLinen, {-0.4f, 1.11f, 0.05f}, {0.f, -10.f, 0.f}},
      {"Bell", meshes::Sphere(0.06f, 12, 8), kSteel, {0.5f, 1.13f, 0.1f}},
      {"SignPost", meshes::Box({0.08f, 1.2f, 0.08f}), kSlate, {0.9f, 1.7f, -0.25f}},
      {"SignBoard", meshes::Box({0.9f, 0.45f, 0.05f}), kOrange, {0.9f, 2.3f, -0.25f}},
  };
  SceneObject* d = Prop(s, "HireDesk", root, desk, {-10.5f, 0.f, 7.5f}, 90.f);
  Solid(s, d, {0.f, 0.55f, 0.f}, {2.3f, 1.1f, 0.8f});
  Label(d, "HIRE WORKERS", {0.6f, 0.38f, 0.1f, 0.95f}, 2.3f, 24.f, 18.f);
}

void BuildPalletTrolley(engine::Scene& s, SceneObject* root) {
  // Forks towards local -z, the tiller at +z.
  std::vector<PropPart> t = {
      {"ForkL", meshes::Box({0.16f, 0.08f, 1.15f}), kOrange, {-0.27f, 0.1f, -0.5f}},
      {"ForkR", meshes::Box({0.16f, 0.08f, 1.15f}), kOrange, {0.27f, 0.1f, -0.5f}},
      {"Body", meshes::RoundedBox({0.72f, 0.32f, 0.3f}, 0.04f), kOrange, {0.f, 0.22f, 0.18f}},
      {"Pump", meshes::Cylinder(0.06f, 0.4f, 12), kSteel, {0.f, 0.55f, 0.22f}},
      {"Tiller", meshes::Box({0.05f, 1.f, 0.05f}), kDark, {0.f, 0.95f, 0.42f}, {-18.f, 0.f, 0.f}},
      {"Grip", meshes::Box({0.44f, 0.06f, 0.06f}), kDark, {0.f, 1.42f, 0.57f}},
      {"Wheel", meshes::Cylinder(0.1f, 0.1f, 16), kRubber, {0.f, 0.1f, 0.25f}, {0.f, 0.f, 90.f}},
      {"RollerL", meshes::Cylinder(0.04f, 0.08f, 10), kRubber, {-0.27f, 0.04f, -1.0f}, {0.f, 0.f, 90.f}},
      {"RollerR", meshes::Cylinder(0.04f, 0.08f, 10), kRubber, {0.27f, 0.04f, -1.0f}, {0.f, 0.f, 90.f}},
  };
  SceneObject* trolley = Prop(s, "PalletTrolley", root, t, {2.5f, 0.f, 0.5f}, 35.f);
  Solid(s, trolley, {0.f, 0.2f, -0.3f}, {0.74f, 0.4f, 1.5f});
}

void BuildDressing(engine::Scene& s, SceneObject* root) {
  SceneObject* fork = props::Forklift(s, {15.5f, 0.f, 0.5f}, -130.f);
  fork->node().SetParent(&root->node(), true);
  Solid(s, fork, {0.f, 1.2f, 0.3f}, {1.3f, 2.4f, 2.6f});
  for (auto [x, z, n, seed, yaw] :
       {std::tuple{-12.f, -13.f, 3, 9, 4.f}, std::tuple{-9.f, -13.2f, 4, 12, -3.f},
        std::tuple{3.5f, -12.5f, 2, 15, 12.f}}) {
    SceneObject* p = props::PalletOfBales(s, {x, 0.f, z}, n, seed, yaw);
    p->node().SetParent(&root->node(), true);
    Solid(s, p, {0.f, n > 2 ? 1.f : 0.55f, 0.f}, {2.4f, n > 2 ? 2.f : 1.1f, 1.2f});
  }
}

// A named point where the player stands, its eye facing `target`.
constexpr float kEyeHeight = 1.6f;
void Point(engine::Scene& s, SceneObject* root, const std::string& name, const Vec3& at, const Vec3& target) {
  SceneObject* p = s.CreateObject(name, root);
  p->node().SetLocalPosition(at + Vec3(0.f, kEyeHeight, 0.f));  // aim from the eye, not the feet
  p->node().LookAt(target);
  p->node().SetLocalPosition(at);
}

}  // namespace

Vec4 MaterialColor(const std::string& material) {
  const Quillmoor::MaterialInfo* m = Quillmoor::MaterialNamed(material);
  return m ? m->color : kSteel;
}

SceneObject* BuildWarehouse(engine::Scene& s) {
  SceneObject* root = s.CreateObject("Warehouse");
  BuildHall(s, root);
  BuildLaptopDesk(s, root);
  BuildWarehouseTruck(s, root);
  BuildSortingMachine(s, root);
  BuildShredders(s, root);
  BuildStorageArea(s, root);
  BuildDispatchBay(s, root);
  BuildRestCorner(s, root);
  BuildHireDesk(s, root);
  BuildPalletTrolley(s, root);
  BuildDressing(s, root);

  // Where the player starts: just inside, by the laptop, looking down the hall.
  Point(s, root, wh::kSpawnPoint, {-1.5f, 0.f, 9.5f}, {-3.f, 1.6f, -6.f});
  // Fixed views (eye points; the player stands there).
  Point(s, root, "View_corner", {-19.3f, 0.f, 14.3f}, {4.f, 0.4f, -9.f});
  Point(s, root, "View_machines", {-8.f, 0.f, 1.5f}, {-12.f, 1.f, -9.f});
  Point(s, root, "View_door", {wh::kDoorCenterX - 6.f, 0.f, 13.5f}, {wh::kDoorCenterX - 4.f, 1.2f, -10.f});
  return root;
}

}  // namespace game

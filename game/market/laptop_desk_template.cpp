/*
 * Assembles the desk, stool and laptop from lists of primitive parts, all parented under the desk
 * root so that one placement moves the whole set. Positions are local to the parent and worked out
 * from the surface below, so resizing a part means shifting what rests on it. MakeUsable then
 * gives the finished laptop object its interaction components, and the returned refs let the
 * caller build on the result.
 */
#include "game/market/laptop_desk_template.h"

#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/market/laptop.h"
#include "game/player/interactable_item_description.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using kit::Prop;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

// The laptop camera's stop: in front of the display, level, far enough for it to fill the view.
const Vec3 kCamTargetLocal{0.f, 0.2f, 0.05f};

// Usable by aiming at it with empty hands; highlighted while aimed at.
Laptop* MakeUsable(engine::Scene& s, SceneObject* prop) {
  auto* laptop = prop->AddComponent<Laptop>();
  laptop->interactionType = Quillmoor::InteractionWith::Player;
  auto* box = prop->AddComponent<engine::BoxCollider>();
  // The box spans y 0 to 0.36 and z -0.3 to 0.1, so it takes in the raised screen, whose tilted
  // top edge lies near z -0.24, and not just the flat base.
  box->SetSize({0.5f, 0.36f, 0.4f});
  box->SetCenter({0.f, 0.18f, -0.1f});
  auto* outline = prop->AddComponent<engine::Outline>();
  outline->SetEnabled(false);
  laptop->outline = outline;
  auto* description = prop->AddComponent<InteractableItemDescription>();
  description->itemName = "Laptop";
  description->itemType = Quillmoor::ItemsType::Computer;

  SceneObject* target = s.CreateObject("LaptopCamTarget", prop);
  // As a child of the laptop, the stop follows the desk. Its height matches the middle of the
  // tilted display: 0.03 for the hinge plus 0.175 * cos 12 degrees is about 0.2.
  target->node().SetLocalPosition(kCamTargetLocal);
  laptop->targetCamPos = target;
  return laptop;
}

}  // namespace

LaptopDeskRefs BuildLaptopDesk(engine::Scene& s, SceneObject* parent, const Placement& at) {
  LaptopDeskRefs refs;
  // Front (where the player stands) towards local +z.
  std::vector<PropPart> desk = {
      {"Top", meshes::RoundedBox({1.8f, 0.06f, 0.85f}, 0.02f), kWoodLight, {0.f, 0.78f, 0.f}},
      {"Panel", meshes::Box({1.7f, 0.6f, 0.04f}), kSlate, {0.f, 0.45f, -0.38f}},
  };
  for (float x : {-0.84f, 0.84f})
    for (float z : {-0.36f, 0.36f})
      desk.push_back({"Leg", meshes::Box({0.06f, 0.76f, 0.06f}), kSlate, {x, 0.38f, z}});
  // The desk's upper face is at 0.78 + 0.03 = 0.81, so the mug's centre is half its height above
  // that; the papers and the laptop start from the same level.
  desk.push_back({"Mug", meshes::Cylinder(0.045f, 0.1f, 14), kOrange, {0.62f, 0.86f, 0.12f}});
  desk.push_back(
      {"Papers", meshes::Box({0.3f, 0.02f, 0.22f}), kLinen, {-0.6f, 0.82f, 0.05f}, {0.f, 12.f, 0.f}});
  SceneObject* d = refs.root = Prop(s, "LaptopDesk", parent, desk, at);
  kit::Solid(s, d, {0.f, 0.4f, 0.f}, {1.8f, 0.8f, 0.85f});

  // The laptop: base with keys, screen hinged at the back edge and tilted back a little.
  SceneObject* laptop = refs.laptopObject =
      Prop(s, "Laptop", d,
           {{"Base", meshes::RoundedBox({0.5f, 0.03f, 0.34f}, 0.01f), kMachineSteel, {0.f, 0.015f, 0.f}},
            {"Keys", meshes::Box({0.42f, 0.005f, 0.16f}), kCharcoal, {0.f, 0.032f, -0.03f}},
            {"Pad", meshes::Box({0.14f, 0.005f, 0.08f}), kSlateLight, {0.f, 0.032f, 0.11f}}},
           {{0.f, 0.81f, 0.05f}});
  // A separate pivot: the lid's centre sits half its height above it, so the tilt turns the screen
  // about its lower edge, not its middle.
  SceneObject* hinge = kit::Group(s, "ScreenHinge", laptop, {{0.f, 0.03f, -0.17f}});
  hinge->node().SetLocalEulerAngles({-12.f, 0.f, 0.f});
  refs.screen =
      Prop(s, "Screen", hinge,
           {{"Lid", meshes::RoundedBox({0.5f, 0.34f, 0.015f}, 0.006f), kMachineSteel, {0.f, 0.17f, 0.f}},
            {"Display", meshes::Box({0.46f, 0.29f, 0.004f}), kScreenGlow, {0.f, 0.175f, 0.009f}},
            {"Header", meshes::Box({0.46f, 0.04f, 0.005f}), kGreen, {0.f, 0.295f, 0.01f}}});
  kit::Label(laptop, "LAPTOP", kLabelShade, 0.5f, 24.f, 14.f);

  // A stool on the player's side.
  Prop(s, "Stool", d,
       {{"Seat", meshes::Cylinder(0.22f, 0.06f, 18), kSlate, {0.f, 0.6f, 0.f}},
        {"Post", meshes::Cylinder(0.04f, 0.56f, 10), kMachineSteel, {0.f, 0.3f, 0.f}},
        {"Foot", meshes::Cylinder(0.25f, 0.04f, 18), kSlate, {0.f, 0.02f, 0.f}}},
       {{0.3f, 0.f, 0.85f}});
  refs.laptop = MakeUsable(s, laptop);
  return refs;
}

}  // namespace game

/*
 * Builds one shredder as a tree of props and then connects the gameplay to it. The first part
 * makes the body, hopper, panel, chute and belt from local measurements and fills the scene-object
 * refs. The second part needs an item catalog and a known raw material: it puts the stock and the
 * machine on the root, then hands that machine to the intake and the control panel, so the machine
 * has to exist before them. The interaction type and the belt type come from the same ShredderOf
 * row, which keeps the intake and the belt on one material.
 */
#include "game/processing/shredder_template.h"

#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/items/inventory.h"
#include "game/items/material.h"
#include "game/player/interactable_item_description.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/processing/conveyer_belt.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/machine_control_panel.h"
#include "game/processing/machine_intake.h"
#include "game/processing/pressed_item_template.h"
#include "game/processing/shredder_kind.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using kit::Prop;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

// The belt: from under the outlet out to the stop, its top at kBeltTop.
constexpr float kBeltTop = 0.62f;
// Distances along the shredder's local z. They make the belt 2.4 long with its middle at 2.1; the
// frame, rails, stop and belt surface are all computed from them, so a change here moves them
// together.
constexpr float kBeltStart = 0.9f, kBeltEnd = 3.3f;
constexpr float kBeltWidth = 1.f;

void Describe(SceneObject* o, const std::string& name) {
  auto* d = o->AddComponent<InteractableItemDescription>();
  d->itemName = name;
  d->itemType = Quillmoor::ItemsType::Machine;
}

engine::Outline* AddOutline(SceneObject* o) {
  auto* outline = o->AddComponent<engine::Outline>();
  outline->SetEnabled(false);
  return outline;
}

}  // namespace

ShredderRefs BuildShredder(engine::Scene& s, SceneObject* parent, const Placement& at,
                           const std::string& material, Vec4 c, const ItemCatalog* items,
                           const ShreddingTuning& tuning) {
  ShredderRefs refs;
  SceneObject* sh = refs.root = kit::Group(s, "Shredder_" + material, parent, at);
  std::vector<PropPart> body = {
      {"Body", meshes::RoundedBox({2.4f, 2.f, 2.f}, 0.08f), kSlate, {0.f, 1.f, -0.2f}},
      {"Band", meshes::Box({2.44f, 0.34f, 2.04f}), c, {0.f, 1.55f, -0.2f}},
      {"Base", meshes::Box({2.6f, 0.16f, 2.2f}), kCharcoal, {0.f, 0.08f, -0.2f}},
      {"Motor", meshes::Cylinder(0.35f, 0.8f, 18), kMachineSteel, {-1.45f, 1.f, -0.4f}, {0.f, 0.f, 90.f}},
  };
  SceneObject* bodyObj = Prop(s, "Body", sh, body);
  // The body's solid stops under the hopper's box, so a look at the hopper from beside the
  // machine lands on the hopper.
  Solid(s, bodyObj, {0.f, 0.875f, -0.2f}, {2.6f, 1.75f, 2.2f});
  // Intake on top: an open hopper, dark inside, with two blade rollers across its mouth. Its
  // own box is what the player aims at with a box in hand.
  SceneObject* intake = refs.intake = Prop(s, "Intake", sh,
                     {{"Rim", meshes::Box({2.f, 0.5f, 1.6f}), kSlateLight, {0.f, 0.f, 0.f}},
                      {"Mouth", meshes::Box({1.8f, 0.05f, 1.4f}), kRubber, {0.f, 0.24f, 0.f}},
                      {"Lip", meshes::Box({2.04f, 0.08f, 0.1f}), kOrange, {0.f, 0.27f, 0.8f}}},
                     {{0.f, 2.25f, -0.2f}});
  // The box is 1 high around the intake's y of 2.25, so it starts at 1.75, exactly where the
  // body's solid ends, and has the same 2.6 by 2.2 footprint. Change one height and the other has
  // to follow, or the two overlap or leave a gap.
  intake->AddComponent<engine::BoxCollider>()->SetSize({2.6f, 1.f, 2.2f});
  SceneObject* blades[2];
  // The rollers lie along x with their centres at z -0.22 and 0.22. A tooth reaches 0.17 to either
  // side of its roller's centre, which leaves 0.1 between the two when they lie flat.
  for (int i = 0; i < 2; ++i) {
    blades[i] = Prop(s, i == 0 ? "Blade1" : "Blade2", intake,
                     {{"Roller", meshes::Cylinder(0.12f, 1.7f, 12), kMachineSteel, {0.f, 0.f, 0.f}, {0.f, 0.f, 90.f}},
                      {"Tooth", meshes::Box({1.7f, 0.06f, 0.34f}), kMachineSteel, {0.f, 0.f, 0.f}}},
                     {{0.f, 0.27f, i == 0 ? -0.22f : 0.22f}});
  }
  // A child of the intake, so its 0.35 is measured from the hopper's centre: y 2.6 in the
  // shredder's space, 0.1 above the rim's top at 2.5.
  SceneObject* target = s.CreateObject("BoxTarget", intake);
  target->node().SetLocalPosition({0.f, 0.35f, 0.f});
  // Control panel on a post at the front right.
  SceneObject* panel = refs.controlPanel = Prop(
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
      {{1.55f, 0.f, 0.9f}});
  auto* panelShape = panel->AddComponent<engine::BoxCollider>();
  panelShape->SetSize({0.6f, 1.5f, 0.4f});
  // The panel's origin is at the foot of the post, so the centre is raised by half the height; the
  // shape then runs from 0 to 1.5 and takes in both the post and the control box.
  panelShape->SetCenter({0.f, 0.75f, 0.f});
  // Product chute: the outlet in the body's front and the belt that carries the bales out.
  SceneObject* chute = refs.productChute =
      Prop(s, "ProductChute", sh,
           {{"Outlet", meshes::Box({1.1f, 0.5f, 0.08f}), kRubber, {0.f, 1.05f, 0.82f}},
            {"Frame",
             meshes::Box({kBeltWidth + 0.16f, kBeltTop - 0.06f, kBeltEnd - kBeltStart}),
             kCharcoal,
             {0.f, (kBeltTop - 0.06f) * 0.5f, (kBeltStart + kBeltEnd) * 0.5f}},
            {"SideL", meshes::Box({0.06f, 0.16f, kBeltEnd - kBeltStart}), c,
             {-kBeltWidth * 0.5f - 0.05f, kBeltTop + 0.05f, (kBeltStart + kBeltEnd) * 0.5f}},
            {"SideR", meshes::Box({0.06f, 0.16f, kBeltEnd - kBeltStart}), c,
             {kBeltWidth * 0.5f + 0.05f, kBeltTop + 0.05f, (kBeltStart + kBeltEnd) * 0.5f}},
            {"Stop", meshes::Box({kBeltWidth + 0.16f, 0.36f, 0.08f}), kYellow, {0.f, kBeltTop + 0.15f, kBeltEnd}}});
  // The rails' inner faces are 0.52 from the middle, just outside the belt's edge at 0.5, and
  // their tops are 0.13 above the belt. That leaves 1.04 of clear width for a bale 0.6 wide.
  Solid(s, chute, {-kBeltWidth * 0.5f - 0.05f, kBeltTop + 0.05f, (kBeltStart + kBeltEnd) * 0.5f},
        {0.06f, 0.16f, kBeltEnd - kBeltStart}, "RailL");
  Solid(s, chute, {kBeltWidth * 0.5f + 0.05f, kBeltTop + 0.05f, (kBeltStart + kBeltEnd) * 0.5f},
        {0.06f, 0.16f, kBeltEnd - kBeltStart}, "RailR");
  // As wide as the rails' outer faces (1.16) and 0.33 higher than the belt's top, so it closes the
  // lane's end between the rails.
  Solid(s, chute, {0.f, kBeltTop + 0.15f, kBeltEnd}, {kBeltWidth + 0.16f, 0.36f, 0.08f}, "StopShape");
  // The surface is 0.06 thick and centred 0.03 below kBeltTop: its centre is at 0.59, its top at
  // 0.62, and its underside at 0.56 rests on the frame. The collider below has the same size, so
  // bales ride on the visible surface.
  SceneObject* belt = Prop(s, "Belt", chute,
                           {{"Surface", meshes::Box({kBeltWidth, 0.06f, kBeltEnd - kBeltStart}), kRubber,
                             {0.f, 0.f, 0.f}}},
                           {{0.f, kBeltTop - 0.03f, (kBeltStart + kBeltEnd) * 0.5f}});
  belt->AddComponent<engine::BoxCollider>()->SetSize({kBeltWidth, 0.06f, kBeltEnd - kBeltStart});
  // Where the operator stands: beside the belt, by the panel, in reach of the hopper.
  s.CreateObject("OperatorSpot", sh)->node().SetLocalPosition({2.3f, 0.f, 1.8f});
  SceneObject* spawn = refs.productSpawnPoint = s.CreateObject("ProductSpawn", chute);
  // This is (0, 1.02, 1.3) in the shredder's space, level with the outlet. A bale centred here,
  // 0.45 high and 0.5 deep, has its underside 0.175 above the belt and its back at z 1.05, clear
  // of the body's solid, which ends at 0.9.
  spawn->node().SetLocalPosition({0.f, kBeltTop + 0.4f, kBeltStart + 0.4f});
  kit::LabelOnTop(sh, kit::Upper(material) + " SHREDDER", kit::Darker(c, 0.7f, 0.92f), 24.f, 18.f);
  kit::Surfaced(sh, engine::Surface::PaintedMetal);

  const Quillmoor::MaterialInfo* m = Quillmoor::MaterialNamed(material);
  // Without a catalog, or with an unknown or pressed material name, the shape is returned as it
  // stands: the scene-object refs are set, while machine, intakeItem, panel and belt stay null.
  // Callers have to check those four before use.
  if (!items || !m || m->pressed) return refs;
  const Quillmoor::ShredderKind& kind = Quillmoor::ShredderOf(m->type);

  // Each shredder's stock holds only its own material, so the shared id still gives each
  // its own key, the one saved games hold.
  sh->SetStableId(Quillmoor::CrushingMachine::kStockSaveId);
  auto* stock = sh->AddComponent<Quillmoor::Inventory>();
  // The entry starts at quantity 0 but is present from the beginning, because it names the one
  // material this stock is for.
  stock->items.push_back({&items->Get(m->type), 0});
  stock->maxQuantity = tuning.machineCapacity;
  auto* machine = refs.machine = sh->AddComponent<Quillmoor::CrushingMachine>();
  machine->myInventory = stock;
  machine->itemType = m->type;
  // otherForm of a raw material is its pressed one, so the product is the bale of the same
  // material. Its template takes the belt type from ShredderOf too, which gives the bale the same
  // type as the belt set up below.
  machine->productPrefab = PressedItemTemplate(&items->Get(m->otherForm));
  machine->productSpawnPoint = spawn;
  machine->trashToPressedRatio = tuning.trashToPressedRatio;
  machine->productionDelay = tuning.productionDelaySeconds;

  auto* in = refs.intakeItem = intake->AddComponent<Quillmoor::MachineIntake>();
  in->interactionType = kind.interaction;
  in->outline = AddOutline(intake);
  Describe(intake, m->name + std::string(" shredder intake"));
  in->targetPos = target;
  in->crushingMachine = machine;
  in->blade1 = blades[0];
  in->blade2 = blades[1];

  auto* controls = refs.panel = panel->AddComponent<Quillmoor::MachineControlPanel>();
  controls->outline = AddOutline(panel);
  Describe(panel, m->name + std::string(" shredder controls"));
  controls->machine = machine;

  auto* conveyer = refs.belt = belt->AddComponent<Quillmoor::ConveyerBelt>();
  conveyer->beltType = kind.belt;
  conveyer->speed = tuning.beltSpeed;
  conveyer->moveDirection = Quillmoor::ConveyerBelt::MoveDirection::Backward;  // out of the front (+z)
  return refs;
}

}  // namespace game

/*
 * Builds the rest corner as a small object tree: a group at the given placement, with the
 * dressing, the bed and the spawn point as its children, so moving the corner moves them all. The
 * bed then gets its sleep volume, and the returned refs hand the caller the pieces it has to wire
 * up.
 */
#include "game/flow/bed_template.h"

#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/flow/bed_interaction.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using kit::Prop;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

// Needs refs.bed already set. The volume spans 1.2 x 0.8 x 2.2 from the floor up, enclosing the
// bed's 1.1 x 0.7 x 2.1 solid on its sides and top.
void AddSleepVolume(engine::Scene& s, RestCornerRefs& refs) {
  SceneObject* volume = s.CreateObject("SleepVolume", refs.bed);
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize({1.2f, 0.8f, 2.2f});
  box->SetCenter({0.f, 0.4f, 0.f});
  // The outline sits on the bed, which has the visible parts, while the interaction sits on the
  // volume, so the two are linked by hand.
  auto* outline = refs.bed->AddComponent<engine::Outline>();
  outline->SetEnabled(false);
  auto* interaction = volume->AddComponent<BedInteraction>();
  interaction->outline = outline;
  refs.sleepVolume = box;
  refs.interaction = interaction;
}

}  // namespace

RestCornerRefs BuildRestCorner(engine::Scene& s, SceneObject* parent, const Placement& at,
                               const Placement& bedAt, const Placement& resetSpawnPoint) {
  RestCornerRefs refs;
  // In the front left corner, behind a low partition; the bed's head against the side wall.
  SceneObject* corner = refs.root = kit::Group(s, "RestCorner", parent, at);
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
  // As deep as the partition's 0.14 cap rather than its 0.1 wall.
  Solid(s, d, {0.4f, 0.6f, -3.1f}, {4.4f, 1.2f, 0.14f});
  // The headboard's back is at local z -1.08. With the shipped layout's 90 degree yaw it lands at
  // x = -16.8 - 1.8 - 1.08 = -19.68, just short of the wall at -20; a longer bed needs a new
  // placement.
  std::vector<PropPart> bed = {
      {"Frame", meshes::Box({1.1f, 0.3f, 2.1f}), kWoodLight, {0.f, 0.2f, 0.f}},
      {"Mattress", meshes::RoundedBox({1.f, 0.22f, 2.f}, 0.06f), kLinen, {0.f, 0.45f, 0.f}},
      {"Blanket", meshes::RoundedBox({1.04f, 0.08f, 1.3f}, 0.03f), kGreen, {0.f, 0.57f, 0.33f}},
      {"Pillow", meshes::RoundedBox({0.7f, 0.12f, 0.36f}, 0.05f), kWhite, {0.f, 0.62f, -0.75f}},
      {"Headboard", meshes::Box({1.14f, 0.9f, 0.08f}), kWoodLight, {0.f, 0.55f, -1.04f}},
  };
  // Head (local -z) to the wall.
  SceneObject* b = refs.bed = Prop(s, "Bed", corner, bed, bedAt);
  Solid(s, b, {0.f, 0.35f, 0.f}, {1.1f, 0.7f, 2.1f});
  kit::Label(b, "BED", kLabelShade, 1.3f, 24.f, 12.f);
  refs.resetSpawnPoint = kit::Group(s, "ResetWarHouseSpawnPoint", corner, resetSpawnPoint);
  // Must follow the bed's creation, since it parents to refs.bed and adds a component there.
  AddSleepVolume(s, refs);
  return refs;
}

}  // namespace game

#include "game/processing/sorting_machine_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/warehouse_props.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec4;
using kit::Darker;
using kit::Label;
using kit::Prop;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

SceneObject* BuildBasket(engine::Scene& s, SceneObject* machine, const Placement& at,
                         const BasketLook& look) {
  const Vec4 c = look.color;
  const float bw = 1.3f, bd = 0.95f, bh = 0.8f, wall = 0.06f;
  std::vector<PropPart> basket = {
      {"Bottom", meshes::Box({bw, wall, bd}), Darker(c), {0.f, 0.05f, 0.f}},
      {"WallN", meshes::Box({bw, bh, wall}), c, {0.f, bh * 0.5f, -bd * 0.5f}},
      {"WallS", meshes::Box({bw, bh, wall}), c, {0.f, bh * 0.5f, bd * 0.5f}},
      {"WallW", meshes::Box({wall, bh, bd}), c, {-bw * 0.5f, bh * 0.5f, 0.f}},
      {"WallE", meshes::Box({wall, bh, bd}), c, {bw * 0.5f, bh * 0.5f, 0.f}},
      {"Rim", meshes::Box({bw + 0.06f, 0.05f, 0.08f}), kCharcoal, {0.f, bh, bd * 0.5f}},
      {"Tag", meshes::Box({0.5f, 0.22f, 0.01f}), kLinen, {0.f, bh * 0.55f, bd * 0.5f + 0.035f}},
  };
  SceneObject* b = Prop(s, "Basket_" + look.material, machine, basket, at);
  Solid(s, b, {0.f, bh * 0.5f, 0.f}, {bw, bh, bd});
  Label(b, kit::Upper(look.material), Darker(c, 0.7f, 0.92f), 1.15f, 22.f, 18.f);
  return b;
}

}  // namespace

SortingMachineRefs BuildSortingMachine(engine::Scene& s, SceneObject* parent, const Placement& at,
                                       const std::array<Placement, kSortingBasketCount>& baskets,
                                       const std::array<BasketLook, kSortingBasketCount>& looks) {
  SortingMachineRefs refs;
  // Bags go into the hopper on the left; the belt runs to +x along the baskets, which stand
  // on the player's side (+z).
  SceneObject* m = refs.root = kit::Group(s, "SortingMachine", parent, at);
  const float beltY = 0.95f, beltL = 7.f, beltX = 0.9f;
  std::vector<PropPart> hopper = {
      {"Body", meshes::RoundedBox({2.2f, 1.5f, 2.f}, 0.06f), kSlate, {0.f, 0.75f, 0.f}},
      {"Band", meshes::Box({2.24f, 0.22f, 2.04f}), kGreen, {0.f, 1.2f, 0.f}},
      {"Collar", meshes::Box({2.3f, 0.3f, 2.1f}), kSlateLight, {0.f, 1.65f, 0.f}},
      {"Mouth", meshes::Box({1.9f, 0.05f, 1.7f}), kCharcoal, {0.f, 1.81f, 0.f}},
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
  SceneObject* hop = refs.hopper = Prop(s, "Hopper", m, hopper, {{-3.6f, 0.f, 0.f}});
  Solid(s, hop, {0.f, 1.2f, 0.f}, {2.5f, 2.4f, 2.3f});
  // The start key on the hopper's front.
  refs.startKey =
      Prop(s, "StartKey", hop,
           {{"Plate", meshes::Box({0.42f, 0.42f, 0.05f}), kCharcoal, {0.f, 0.f, 0.f}},
            {"Key", meshes::Cylinder(0.08f, 0.08f, 16), kGreen, {0.f, 0.f, 0.04f}, {90.f, 0.f, 0.f}}},
           {{0.6f, 0.95f, 1.03f}});

  std::vector<PropPart> belt = {
      {"Frame", meshes::Box({beltL, 0.22f, 1.15f}), kSlate, {0.f, beltY - 0.14f, 0.f}},
      {"Surface", meshes::Box({beltL - 0.1f, 0.04f, 0.95f}), kRubber, {0.f, beltY, 0.f}},
      {"RailN", meshes::Box({beltL, 0.16f, 0.06f}), kOrange, {0.f, beltY + 0.06f, -0.55f}},
      {"RailS", meshes::Box({beltL, 0.06f, 0.06f}), kMachineSteel, {0.f, beltY + 0.02f, 0.55f}},
  };
  for (float x : {-beltL * 0.5f, beltL * 0.5f})
    belt.push_back({"Roller",
                    meshes::Cylinder(0.14f, 1.1f, 16),
                    kMachineSteel,
                    {x, beltY - 0.05f, 0.f},
                    {90.f, 0.f, 0.f}});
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
  SceneObject* b = refs.belt = Prop(s, "Belt", m, belt, {{beltX, 0.f, 0.f}});
  Solid(s, b, {0.f, beltY * 0.5f, 0.f}, {beltL, beltY + 0.1f, 1.15f});
  Label(b, "SORTING", Darker(kGreen, 1.f, 0.9f), 2.2f, 30.f, 32.f);

  // Four open baskets in front of the belt, one per material.
  for (size_t i = 0; i < baskets.size(); ++i) refs.baskets[i] = BuildBasket(s, m, baskets[i], looks[i]);
  return refs;
}

}  // namespace game

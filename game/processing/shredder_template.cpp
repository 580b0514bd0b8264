#include "game/processing/shredder_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec4;
using kit::Prop;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

ShredderRefs BuildShredder(engine::Scene& s, SceneObject* parent, const Placement& at,
                           const std::string& material, Vec4 c) {
  ShredderRefs refs;
  SceneObject* sh = refs.root = kit::Group(s, "Shredder_" + material, parent, at);
  std::vector<PropPart> body = {
      {"Body", meshes::RoundedBox({2.4f, 2.f, 2.f}, 0.08f), kSlate, {0.f, 1.f, -0.2f}},
      {"Band", meshes::Box({2.44f, 0.34f, 2.04f}), c, {0.f, 1.55f, -0.2f}},
      {"Base", meshes::Box({2.6f, 0.16f, 2.2f}), kCharcoal, {0.f, 0.08f, -0.2f}},
      {"Motor", meshes::Cylinder(0.35f, 0.8f, 18), kMachineSteel, {-1.45f, 1.f, -0.4f}, {0.f, 0.f, 90.f}},
  };
  SceneObject* bodyObj = Prop(s, "Body", sh, body);
  Solid(s, bodyObj, {0.f, 1.3f, -0.2f}, {2.6f, 2.6f, 2.2f});
  // Intake on top: an open hopper, dark inside.
  refs.intake = Prop(s, "Intake", sh,
                     {{"Rim", meshes::Box({2.f, 0.5f, 1.6f}), kSlateLight, {0.f, 0.f, 0.f}},
                      {"Mouth", meshes::Box({1.8f, 0.05f, 1.4f}), kRubber, {0.f, 0.24f, 0.f}},
                      {"Teeth", meshes::Box({1.7f, 0.06f, 0.2f}), kMachineSteel, {0.f, 0.26f, 0.f}},
                      {"Lip", meshes::Box({2.04f, 0.08f, 0.1f}), kOrange, {0.f, 0.27f, 0.8f}}},
                     {{0.f, 2.25f, -0.2f}});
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
  Solid(s, panel, {0.f, 0.7f, 0.f}, {0.5f, 1.4f, 0.4f});
  // Product chute: a slide from the front of the body down to a tray on the floor.
  refs.productChute =
      Prop(s, "ProductChute", sh,
           {{"Slide", meshes::Box({1.f, 0.06f, 1.3f}), kMachineSteel, {0.f, 0.75f, 1.35f}, {28.f, 0.f, 0.f}},
            {"SideL", meshes::Box({0.06f, 0.22f, 1.3f}), c, {-0.52f, 0.82f, 1.35f}, {28.f, 0.f, 0.f}},
            {"SideR", meshes::Box({0.06f, 0.22f, 1.3f}), c, {0.52f, 0.82f, 1.35f}, {28.f, 0.f, 0.f}},
            {"Tray", meshes::Box({1.2f, 0.12f, 0.9f}), kCharcoal, {0.f, 0.06f, 2.3f}},
            {"Outlet", meshes::Box({1.1f, 0.5f, 0.08f}), kRubber, {0.f, 1.15f, 0.82f}}},
           {{0.f, 0.f, -0.2f}});
  kit::LabelOnTop(sh, kit::Upper(material) + " SHREDDER", kit::Darker(c, 0.7f, 0.92f), 24.f, 18.f);
  kit::Surfaced(sh, engine::Surface::PaintedMetal);
  return refs;
}

}  // namespace game

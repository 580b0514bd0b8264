#include "game/player/pallet_trolley_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"

namespace game {

using engine::PropPart;
using namespace palette;
namespace meshes = engine::meshes;

PalletTrolleyRefs BuildPalletTrolley(engine::Scene& s, engine::SceneObject* parent, const Placement& at) {
  std::vector<PropPart> t = {
      {"ForkL", meshes::Box({0.16f, 0.08f, 1.15f}), kOrange, {-0.27f, 0.1f, -0.5f}},
      {"ForkR", meshes::Box({0.16f, 0.08f, 1.15f}), kOrange, {0.27f, 0.1f, -0.5f}},
      {"Body", meshes::RoundedBox({0.72f, 0.32f, 0.3f}, 0.04f), kOrange, {0.f, 0.22f, 0.18f}},
      {"Pump", meshes::Cylinder(0.06f, 0.4f, 12), kMachineSteel, {0.f, 0.55f, 0.22f}},
      {"Tiller", meshes::Box({0.05f, 1.f, 0.05f}), kCharcoal, {0.f, 0.95f, 0.42f}, {-18.f, 0.f, 0.f}},
      {"Grip", meshes::Box({0.44f, 0.06f, 0.06f}), kCharcoal, {0.f, 1.42f, 0.57f}},
      {"Wheel", meshes::Cylinder(0.1f, 0.1f, 16), kRubber, {0.f, 0.1f, 0.25f}, {0.f, 0.f, 90.f}},
      {"RollerL", meshes::Cylinder(0.04f, 0.08f, 10), kRubber, {-0.27f, 0.04f, -1.0f}, {0.f, 0.f, 90.f}},
      {"RollerR", meshes::Cylinder(0.04f, 0.08f, 10), kRubber, {0.27f, 0.04f, -1.0f}, {0.f, 0.f, 90.f}},
  };
  PalletTrolleyRefs refs;
  refs.root = kit::Prop(s, "PalletTrolley", parent, t, at);
  kit::Solid(s, refs.root, {0.f, 0.2f, -0.3f}, {0.74f, 0.4f, 1.5f});
  return refs;
}

}  // namespace game

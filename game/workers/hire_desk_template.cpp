/*
 * Builds the hire desk as one prop from a list of parts, then adds a collider and the sign's text.
 */
#include "game/workers/hire_desk_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using namespace palette;
namespace meshes = engine::meshes;

HireDeskRefs BuildHireDesk(engine::Scene& s, SceneObject* parent, const Placement& at) {
  // Heights build on each other: the counter ends at 1.05, the top covers 1.05 to 1.10, and the
  // clipboard rests on it at 1.10. Move them together.
  std::vector<PropPart> desk = {
      {"Counter", meshes::RoundedBox({2.2f, 1.05f, 0.7f}, 0.04f), kSlate, {0.f, 0.525f, 0.f}},
      {"Top", meshes::Box({2.3f, 0.05f, 0.8f}), kWoodLight, {0.f, 1.075f, 0.f}},
      {"Band", meshes::Box({2.22f, 0.14f, 0.72f}), kOrange, {0.f, 0.8f, 0.f}},
      {"Clipboard", meshes::Box({0.26f, 0.02f, 0.34f}), kLinen, {-0.4f, 1.11f, 0.05f}, {0.f, -10.f, 0.f}},
      {"Bell", meshes::Sphere(0.06f, 12, 8), kMachineSteel, {0.5f, 1.13f, 0.1f}},
      {"SignPost", meshes::Box({0.08f, 1.2f, 0.08f}), kSlate, {0.9f, 1.7f, -0.25f}},
      {"SignBoard", meshes::Box({0.9f, 0.45f, 0.05f}), kOrange, {0.9f, 2.3f, -0.25f}},
  };
  HireDeskRefs refs;
  SceneObject* d = refs.root = kit::Prop(s, "HireDesk", parent, desk, at);
  // Covers counter and top up to 1.1; the sign has no solid here. The label below sits at z -0.22,
  // just in front of the board's face at -0.225.
  kit::Solid(s, d, {0.f, 0.55f, 0.f}, {2.3f, 1.1f, 0.8f});
  // On the desk's own sign board.
  kit::LabelAt(d, "HIRE WORKERS", {0.6f, 0.38f, 0.1f, 0.95f}, {0.9f, 2.3f, -0.22f}, 24.f, 18.f);
  return refs;
}

}  // namespace game

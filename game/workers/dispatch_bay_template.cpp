#include "game/workers/dispatch_bay_template.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using kit::Prop;
using namespace palette;
namespace meshes = engine::meshes;

DispatchBayRefs BuildDispatchBay(engine::Scene& s, SceneObject* parent, const Placement& at) {
  const float w = 4.6f, d = 9.f;
  DispatchBayRefs refs;
  SceneObject* bay = refs.root = kit::Group(s, "DispatchBay", parent, at);
  std::vector<PropPart> marks;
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
  kit::Solid(s, post, {0.f, 1.3f, 0.f}, {0.2f, 2.6f, 0.2f});
  kit::Label(post, "DISPATCH BAY", {0.55f, 0.42f, 0.05f, 0.95f}, 2.6f, 26.f, 30.f);
  return refs;
}

}  // namespace game

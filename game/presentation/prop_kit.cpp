/*
 * Creates, places and dresses scene objects for the builders. Surfaced, Static and NoShadows work
 * on the renderers they find below an object at that moment, so parts added afterwards are not
 * affected. Label makes the sign, and LabelOnTop and LabelAt then replace its offset with one
 * worked out from the object's present pose.
 */
#include "game/presentation/prop_kit.h"

#include <cctype>
#include <limits>

#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_label.h"
#include "game/presentation/palette.h"

namespace game::kit {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;

// Replaces the whole local rotation, so an earlier pitch or roll is lost.
SceneObject* Place(SceneObject* o, const Placement& at) {
  o->node().SetLocalPosition(at.position);
  o->node().SetLocalEulerAngles({0.f, at.yaw, 0.f});
  return o;
}

SceneObject* Group(engine::Scene& s, const std::string& name, SceneObject* parent, const Placement& at) {
  return Place(s.CreateObject(name, parent), at);
}

SceneObject* Prop(engine::Scene& s, const std::string& name, SceneObject* parent,
                  const std::vector<PropPart>& parts, const Placement& at) {
  return Place(engine::ComposeProp(s, name, parts, parent ? &parent->node() : nullptr), at);
}

void Solid(engine::Scene& s, SceneObject* parent, const Vec3& center, const Vec3& size,
           const std::string& name) {
  SceneObject* o = s.CreateObject(name, parent);
  o->node().SetLocalPosition(center);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
}

SceneObject* Surfaced(SceneObject* o, engine::Surface surface) {
  // The first surface given wins: set the exceptions on inner parts before covering the whole
  // object.
  for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (r->surface == engine::Surface::Plain) r->surface = surface;
  return o;
}

SceneObject* Static(SceneObject* o, const SceneObject* except) {
  for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    bool moves = r->Owner().GetComponentInParent<engine::Rigidbody>() != nullptr;
    // Climbs past `o` up to the root, so an `except` above `o` leaves everything unmarked. The
    // flag is only ever set here, not cleared.
    for (const engine::Node* n = &r->node(); n && !moves && except; n = n->Parent())
      moves = n == &except->node();
    if (!moves) r->isStatic = true;
  }
  return o;
}

void NoShadows(SceneObject* o) {
  for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) r->castShadows = false;
}

engine::WorldLabel* Label(SceneObject* o, const std::string& text, Vec4 background, float height, float size,
                          float maxDistance) {
  auto* l = o->AddComponent<engine::WorldLabel>();
  l->text = text;
  l->background = background;
  l->offset = {0.f, height, 0.f};
  l->fontSize = size;
  l->maxDistance = maxDistance;
  return l;
}

engine::WorldLabel* LabelOnTop(SceneObject* o, const std::string& text, Vec4 background, float size,
                               float maxDistance, float gap) {
  // Inverted limits let the first vertex set both corners. If there is none, lo.x stays above hi.x
  // and the label keeps its zero offset.
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    const engine::Mat4& toWorld = r->node().LocalToWorld();
    for (const engine::MeshVertex& v : r->mesh->Vertices()) {
      const Vec3 p(toWorld * engine::Vec4(v.position, 1.f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  engine::WorldLabel* l = Label(o, text, background, 0.f, size, maxDistance);
  // The offset is measured in world axes from the object's position. Meshes from x 2 to 4 with
  // their top at 2.5, on an object at x 2, give x 1 and, with the object at height 0 and a gap of
  // 0.3, y 2.8.
  if (lo.x <= hi.x) l->offset = Vec3((lo.x + hi.x) * 0.5f, hi.y + gap, (lo.z + hi.z) * 0.5f) - o->node().Position();
  return l;
}

engine::WorldLabel* LabelAt(SceneObject* o, const std::string& text, Vec4 background, const Vec3& local,
                            float size, float maxDistance) {
  engine::WorldLabel* l = Label(o, text, background, 0.f, size, maxDistance);
  // Worked out once, with the node's turn and scale applied.
  l->offset = o->node().TransformPoint(local) - o->node().Position();
  return l;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the unsigned cast. Letters are
  // converted byte by byte.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

Vec4 Darker(Vec4 c, float f, float alpha) {
  return palette::WithAlpha(palette::Shade(c, f), alpha);
}

void FloorFrame(std::vector<PropPart>& parts, float w, float d, float line, Vec4 color) {
  parts.push_back({"LineN", meshes::Box({w, 0.012f, line}), color, {0.f, 0.006f, -d * 0.5f}});
  parts.push_back({"LineS", meshes::Box({w, 0.012f, line}), color, {0.f, 0.006f, d * 0.5f}});
  parts.push_back({"LineW", meshes::Box({line, 0.012f, d}), color, {-w * 0.5f, 0.006f, 0.f}});
  parts.push_back({"LineE", meshes::Box({line, 0.012f, d}), color, {w * 0.5f, 0.006f, 0.f}});
}

}  // namespace game::kit

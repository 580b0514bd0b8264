/*
 * Builds yard props from primitive meshes. Each builder makes a root in the parent's space, with
 * the ground at its y 0, hangs coloured parts under it and, for nearly every prop, adds box
 * colliders much simpler than the visible shape. Merged joins many pieces into one mesh shared by
 * key, so a key has to carry every value its pieces depend on. Irregular details come from Hash01,
 * which makes the same arguments give the same prop again. Where kit::Surfaced is used it comes
 * last, once the parts exist.
 */
#include "game/presentation/props.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/presentation/prop_kit.h"

namespace game::props {

using engine::MeshPtr;
using engine::Node;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;
using namespace palette;

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

SceneObject* Root(Scene& s, Node* parent, const char* name, const Vec3& pos, float yaw) {
  SceneObject* o = s.CreateObject(name, parent);
  o->node().SetLocalPosition(pos);
  o->node().SetLocalEulerAngles({0.f, yaw, 0.f});
  return o;
}

SceneObject* Part(Scene& s, SceneObject* parent, const char* name, MeshPtr mesh, Vec4 color, const Vec3& pos,
                  const Vec3& euler, const Vec3& scale) {
  SceneObject* o = s.CreateObject(name, parent);
  o->node().SetLocalPosition(pos);
  // Default turn and scale are skipped and the new object's own are left as they are.
  if (euler != Vec3(0.f)) o->node().SetLocalEulerAngles(euler);
  if (scale != Vec3(1.f)) o->node().SetLocalScale(scale);
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), color);
  return o;
}

// Puts the collider on `o` itself, with the centre in its own space, whereas kit::Solid creates a
// child for it.
engine::BoxCollider* Solid(SceneObject* o, const Vec3& size, const Vec3& center) {
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->SetSize(size);
  c->SetCenter(center);
  return c;
}

SceneObject* SolidBox(Scene& s, SceneObject* parent, const char* name, const Vec3& size, Vec4 color,
                      const Vec3& pos, const Vec3& euler) {
  SceneObject* o = Part(s, parent, name, meshes::Box(size), color, pos, euler);
  // The collider sits on the turned part, so a tilted box, such as the shed's roof, is solid along
  // its slope.
  Solid(o, size);
  return o;
}

// The lookup goes by key alone and does not compare the pieces. Two shapes under one key would
// therefore share whichever mesh was cached. The pieces are captured by value, so the builder does
// not depend on the caller's list.
MeshPtr Merged(const std::string& key, const std::vector<Piece>& pieces) {
  return engine::meshes::Cached(key, [=] {
    engine::MeshBuilder b;
    for (const Piece& p : pieces) {
      const engine::Quat q = engine::FromEuler(p.euler);
      const auto& verts = p.mesh->Vertices();
      const auto& idx = p.mesh->Indices();
      // Maps a piece's own vertex numbers to those in the joined mesh, which already holds the
      // vertices of earlier pieces.
      std::vector<uint32_t> remap(verts.size());
      for (size_t i = 0; i < verts.size(); ++i) {
        // Scale first, then turn, then move, so the scale acts along the piece's own axes.
        const Vec3 pos = p.pos + q * (verts[i].position * p.scale);
        // Normals are divided by the scale to stay perpendicular to a stretched surface. With
        // scale 1, 0.5, 1 a normal along 1, 1, 0 turns towards 1, 2, 0, as a flattened slope
        // should. No part of the scale may be 0.
        const Vec3 n = glm::normalize(q * (verts[i].normal / p.scale));
        remap[i] = b.Vertex(pos, n);
      }
      for (size_t i = 0; i + 2 < idx.size(); i += 3)
        b.Triangle(remap[idx[i]], remap[idx[i + 1]], remap[idx[i + 2]]);
    }
    return b.Build(key);
  });
}

// Writes lengths in whole thousandths: "wheel" with 0.35 and 0.2 becomes "wheel:350:200". Rounding
// keeps tiny float errors from splitting one size into two keys; it also means sizes less than
// half a millimetre apart can share a mesh.
std::string Key(const char* what, std::initializer_list<float> values) {
  std::string k = what;
  for (float v : values) k += ":" + std::to_string(static_cast<int>(std::lround(v * 1000.f)));
  return k;
}

MeshPtr Wheel(float radius, float width) {
  // Cylinders stand along y, so 90 degrees about z lays the axle along x.
  return Merged(Key("wheel", {radius, width}),
                {{meshes::Cylinder(radius, width, 20), {}, {0.f, 0.f, 90.f}},
                 {meshes::Cylinder(radius * 0.8f, width * 0.9f, 16), {}, {0.f, 0.f, 90.f}}});
}

namespace {

// Small deterministic scramble for hand-placed-looking variation.
float Hash01(int seed, int i) {
  // Unsigned products wrap, which the mixing relies on. Adding 1 to `i` keeps that term from
  // vanishing at index 0. The low 16 bits are divided by 65535, so the result runs from 0 to 1
  // with both ends possible; callers that turn it into an index must allow for exactly 1.
  uint32_t h = static_cast<uint32_t>(seed) * 2654435761u ^ static_cast<uint32_t>(i + 1) * 2246822519u;
  h ^= h >> 15;
  h *= 2654435761u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xffffu) / 65535.f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fences

SceneObject* BuildFence(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, float length,
                        FenceStyle style) {
  // The fence starts at the root and runs along its x axis, so `pos` is the first post and not the
  // middle.
  SceneObject* fence = Root(s, parent, "Fence", pos, yawDegrees);
  length = std::max(length, 0.5f);
  // Rounds to the number of panels nearest 3 m each, then stretches them to fit: 10 m gives 3
  // panels of 3.33 m, and 4 m gives one of 4 m.
  const int segments = std::max(1, static_cast<int>(std::lround(length / 3.f)));
  const float seg = length / static_cast<float>(segments);
  constexpr float kHeight = 2.0f;

  std::vector<Piece> posts;
  // One post more than there are segments, to close the far end.
  for (int i = 0; i <= segments; ++i) {
    const float x = seg * static_cast<float>(i);
    if (style == FenceStyle::Wood)
      posts.push_back({meshes::Box({0.14f, kHeight + 0.1f, 0.14f}), {x, (kHeight + 0.1f) * 0.5f, 0.f}});
    else
      posts.push_back({meshes::Cylinder(0.05f, kHeight + 0.1f, 10), {x, (kHeight + 0.1f) * 0.5f, 0.f}});
  }
  Vec4 postColor = style == FenceStyle::Wood ? Shade(kWood, 0.8f) : kSteel;
  Part(s, fence, "Posts",
       Merged(Key("fenceposts", {seg, static_cast<float>(segments), static_cast<float>(style)}), posts),
       postColor, Vec3(0.f));

  // One panel mesh per segment length, repeated.
  std::vector<Piece> panel;
  Vec4 panelColor;
  if (style == FenceStyle::Wire) {
    // Diamond mesh: two sets of thin diagonal wires between top and bottom rails.
    panelColor = Shade(kSteel, 1.15f);
    // Height between the rails; a full wire at 45 degrees is h times the square root of 2, about
    // 2.69 m for 1.9.
    const float h = kHeight - 0.1f;
    for (float y : {0.08f, kHeight - 0.02f})
      panel.push_back({meshes::Cylinder(0.025f, seg, 8), {seg * 0.5f, y, 0.f}, {0.f, 0.f, 90.f}});
    const float spacing = 0.32f;
    const float diag = h * std::sqrt(2.f);
    // Starts a full height before the panel, because a wire's centre lies h / 2 beyond x. Both
    // directions work out to the same centre, so the wires of a pair cross each other at
    // mid-height.
    for (float x = -h; x < seg; x += spacing) {
      for (float dir : {1.f, -1.f}) {
        // A wire from (x, 0) rising at 45 degrees; clip to the segment by skipping wires that
        // stray more than half outside it.
        const float x0 = dir > 0.f ? x : x + h;
        const float cx = x0 + dir * h * 0.5f;
        if (cx < 0.15f || cx > seg - 0.15f) continue;
        // A wire at 45 degrees covers len / sqrt(2) sideways, half of it on each side of the
        // centre. Near an end it is shortened to stay in the panel: at cx 0.5 the limit is 1.41 m,
        // which spans exactly from 0 to 1.
        const float len = std::min(diag, 2.f * std::min(cx, seg - cx) * std::sqrt(2.f));
        panel.push_back(
            {meshes::Box({0.012f, len, 0.012f}), {cx, 0.08f + h * 0.5f, 0.f}, {0.f, 0.f, -dir * 45.f}});
      }
    }
  } else if (style == FenceStyle::Wood) {
    panelColor = kPlank;
    for (float y : {0.45f, kHeight - 0.45f})
      panel.push_back({meshes::Box({seg, 0.1f, 0.06f}), {seg * 0.5f, y, -0.08f}});
    // Boards are about 0.2 m wide, stretched to fill the segment: 2.5 m gives 12 boards at a pitch
    // of 0.208, each 0.03 narrower to leave a gap.
    const int boards = std::max(3, static_cast<int>(seg / 0.2f));
    for (int b = 0; b < boards; ++b) {
      const float x = (static_cast<float>(b) + 0.5f) * seg / static_cast<float>(boards);
      // Tops vary by up to 0.1 m. The board's number is the seed, so the pattern is the same in
      // every panel and needs no entry in the mesh key.
      const float h = kHeight - 0.12f - 0.1f * Hash01(b, 3);
      panel.push_back({meshes::Box({seg / static_cast<float>(boards) - 0.03f, h, 0.025f}),
                       {x, h * 0.5f + 0.06f, -0.02f}});
    }
  } else {
    // Corrugated sheet: alternating ridges.
    panelColor = Shade(kSteel, 0.95f);
    // Ridges fill the segment edge to edge, 18 of them for 3 m, and step 0.035 forwards or back in
    // turn.
    const int ridges = std::max(4, static_cast<int>(seg / 0.16f));
    for (int r = 0; r < ridges; ++r) {
      const float x = (static_cast<float>(r) + 0.5f) * seg / static_cast<float>(ridges);
      panel.push_back({meshes::Box({seg / static_cast<float>(ridges), kHeight - 0.15f, 0.03f}),
                       {x, (kHeight - 0.15f) * 0.5f + 0.1f, (r % 2) ? 0.035f : -0.035f}});
    }
  }
  MeshPtr panelMesh = Merged(Key("fencepanel", {seg, static_cast<float>(style)}), panel);
  for (int i = 0; i < segments; ++i) {
    // The panel mesh starts at its own x 0, so each copy only shifts by whole segments.
    SceneObject* p = Part(s, fence, "Panel", panelMesh, panelColor, {seg * static_cast<float>(i), 0.f, 0.f});
    // Panels 1, 4, 7 and so on. The colour belongs to the renderer, so the shared mesh is
    // untouched.
    if (style == FenceStyle::Metal && i % 3 == 1)
      p->GetComponent<engine::MeshRenderer>()->color = Shade(kRust, 1.05f);  // a replaced sheet
  }
  // One box serves the whole run. Its centre is at half the length because the root is at the end.
  Solid(fence, {length, kHeight, 0.2f}, {length * 0.5f, kHeight * 0.5f, 0.f});
  return kit::Surfaced(fence, engine::Surface::PaintedMetal);
}

// ---------------------------------------------------------------------------------------------
// Small props

SceneObject* BuildDumpster(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, Vec4 color) {
  SceneObject* d = Root(s, parent, "Dumpster", pos, yawDegrees);
  Part(s, d, "Body", meshes::RoundedBox({2.0f, 1.15f, 1.3f}, 0.06f), color, {0.f, 0.78f, 0.f});
  Part(s, d, "Rim", meshes::Box({2.08f, 0.1f, 1.38f}), Shade(color, 0.8f), {0.f, 1.36f, 0.f});
  Part(s, d, "LidBack", meshes::Box({2.0f, 0.05f, 0.66f}), Shade(color, 0.7f), {0.f, 1.43f, -0.32f});
  Part(s, d, "LidFront", meshes::Box({2.0f, 0.05f, 0.66f}), Shade(color, 0.7f), {0.f, 1.62f, -0.05f},
       {-35.f, 0.f, 0.f});
  for (float x : {-0.7f, 0.7f})
    Part(s, d, "Pocket", meshes::Box({0.2f, 0.2f, 0.1f}), kDarkSteel, {x, 0.9f, 0.68f});
  // The castors' centres are one radius, 0.1, above the ground, so they touch it.
  for (float x : {-0.8f, 0.8f})
    for (float z : {-0.45f, 0.45f})
      Part(s, d, "Castor", meshes::Cylinder(0.1f, 0.08f, 10), kTyre, {x, 0.1f, z}, {0.f, 0.f, 90.f});
  // Reaches up to about 1.45, which leaves the raised front lid without collision.
  Solid(d, {2.08f, 1.45f, 1.38f}, {0.f, 0.72f, 0.f});
  return kit::Surfaced(d, engine::Surface::PaintedMetal);
}

SceneObject* BuildOilDrum(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, Vec4 color) {
  SceneObject* d = Root(s, parent, "OilDrum", pos, yawDegrees);
  Part(s, d, "Barrel", meshes::Cylinder(0.29f, 0.88f, 18), color, {0.f, 0.44f, 0.f});
  // The key carries no sizes because the hoops are the same for every drum. They are 1 cm wider in
  // radius than the barrel, so they stand out from it.
  Part(s, d, "Hoops",
       Merged("drumhoops", {{meshes::Cylinder(0.3f, 0.04f, 18), {0.f, 0.02f, 0.f}},
                            {meshes::Cylinder(0.3f, 0.04f, 18), {0.f, 0.3f, 0.f}},
                            {meshes::Cylinder(0.3f, 0.04f, 18), {0.f, 0.58f, 0.f}},
                            {meshes::Cylinder(0.3f, 0.04f, 18), {0.f, 0.86f, 0.f}}}),
       Shade(color, 0.7f), Vec3(0.f));
  Part(s, d, "Bung", meshes::Cylinder(0.04f, 0.03f, 8), kDarkSteel, {0.16f, 0.89f, 0.05f});
  Solid(d, {0.58f, 0.88f, 0.58f}, {0.f, 0.44f, 0.f});
  return kit::Surfaced(d, engine::Surface::PaintedMetal);
}

SceneObject* BuildPallet(Scene& s, Node* parent, const Vec3& pos, float yawDegrees) {
  SceneObject* p = Root(s, parent, "Pallet", pos, yawDegrees);
  std::vector<Piece> pieces;
  // Layers stack without gaps: runners up to 0.022, blocks to 0.122, deck boards to 0.144, which
  // is also the collider's height.
  for (int i = 0; i < 7; ++i)
    pieces.push_back({meshes::Box({1.2f, 0.022f, 0.1f}), {0.f, 0.133f, -0.45f + 0.15f * i}});
  for (float x : {-0.55f, 0.f, 0.55f}) {
    pieces.push_back({meshes::Box({0.1f, 0.022f, 1.0f}), {x, 0.011f, 0.f}});
    for (float z : {-0.45f, 0.f, 0.45f}) pieces.push_back({meshes::Box({0.1f, 0.1f, 0.1f}), {x, 0.072f, z}});
  }
  Part(s, p, "Boards", Merged("pallet", pieces), kPlank, Vec3(0.f));
  Solid(p, {1.2f, 0.144f, 1.0f}, {0.f, 0.072f, 0.f});
  return kit::Surfaced(p, engine::Surface::Wood);
}

SceneObject* BuildCrate(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, float size) {
  SceneObject* c = Root(s, parent, "Crate", pos, yawDegrees);
  const float h = size * 0.5f;
  Part(s, c, "Box", meshes::Box(Vec3(size * 0.96f)), kPlank, {0.f, h, 0.f});
  // Edge battens on all twelve edges.
  std::vector<Piece> battens;
  // Battens are set in by half their thickness, so their outer faces meet the full size while the
  // box inside is 4 percent smaller. At size 1 they are 0.08 thick, centred 0.46 from the middle,
  // and end at 0.5.
  const float t = size * 0.08f;
  // Each pair of signs places one batten along each axis, so four passes cover the crate.
  for (float a : {-1.f, 1.f}) {
    for (float b : {-1.f, 1.f}) {
      battens.push_back({meshes::Box({size, t, t}), {0.f, h + a * (h - t * 0.5f), b * (h - t * 0.5f)}});
      battens.push_back({meshes::Box({t, size, t}), {a * (h - t * 0.5f), h, b * (h - t * 0.5f)}});
      battens.push_back({meshes::Box({t, t, size}), {a * (h - t * 0.5f), h + b * (h - t * 0.5f), 0.f}});
    }
  }
  // A diagonal brace on the two broad sides.
  for (float z : {-1.f, 1.f})
    battens.push_back(
        {meshes::Box({size * 1.2f, t, t * 0.6f}), {0.f, h, z * (h + t * 0.05f)}, {0.f, 0.f, 45.f}});
  Part(s, c, "Battens", Merged(Key("crate", {size}), battens), kWood, Vec3(0.f));
  Solid(c, Vec3(size), {0.f, h, 0.f});
  return kit::Surfaced(c, engine::Surface::Wood);
}

SceneObject* BuildShed(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, float width, float depth,
                       Vec4 wallColor) {
  // The root is the middle of the floor, and the door side faces the root's +z. Walls are set in
  // by half their thickness, so `width` and `depth` are outer sizes.
  SceneObject* shed = Root(s, parent, "Shed", pos, yawDegrees);
  constexpr float kWallH = 3.0f, kT = 0.2f;
  const float hw = width * 0.5f, hd = depth * 0.5f;
  // Keeps a pier of at least 0.7 m on each side of the door: a width of 4 gives a door of 2.6,
  // while 6 gives 3 with piers of 1.5. The width has to be more than 1.4 for a door to remain.
  const float doorW = std::min(3.0f, width - 1.4f), doorH = 2.5f;
  const Vec4 trim = Shade(wallColor, 0.7f);
  SolidBox(s, shed, "BackWall", {width, kWallH, kT}, wallColor, {0.f, kWallH * 0.5f, -hd + kT * 0.5f});
  for (float side : {-1.f, 1.f})
    SolidBox(s, shed, "SideWall", {kT, kWallH, depth}, wallColor,
             {side * (hw - kT * 0.5f), kWallH * 0.5f, 0.f});
  const float pier = (width - doorW) * 0.5f;
  for (float side : {-1.f, 1.f})
    SolidBox(s, shed, "FrontPier", {pier, kWallH, kT}, wallColor,
             {side * (hw - pier * 0.5f), kWallH * 0.5f, hd - kT * 0.5f});
  SolidBox(s, shed, "Lintel", {doorW, kWallH - doorH, kT}, wallColor,
           {0.f, doorH + (kWallH - doorH) * 0.5f, hd - kT * 0.5f});
  // Roller door, closed; its slats are one mesh.
  std::vector<Piece> slats;
  // Ten slats at a pitch of 0.25, each 0.02 shorter, so grooves show between them.
  for (int i = 0; i < 10; ++i)
    slats.push_back({meshes::Box({doorW, doorH / 10.f - 0.02f, 0.05f}),
                     {0.f, (static_cast<float>(i) + 0.5f) * doorH / 10.f, 0.f}});
  SceneObject* door = Part(s, shed, "RollerDoor", Merged(Key("roller", {doorW, doorH}), slats), kSteel,
                           {0.f, 0.f, hd - kT * 0.5f});
  // A single slab closes the opening, since the merged slats have no collider.
  Solid(door, {doorW, doorH, 0.1f}, {0.f, doorH * 0.5f, 0.f});
  Part(s, shed, "DoorBox", meshes::Box({doorW + 0.2f, 0.3f, 0.3f}), kDarkSteel,
       {0.f, doorH + 0.15f, hd + 0.05f});
  // Plinth and a trim band under the eaves.
  Part(s, shed, "Plinth", meshes::Box({width + 0.06f, 0.3f, depth + 0.06f}), trim, {0.f, 0.15f, 0.f});
  // Mono-pitch roof falling to the back (negative pitch lifts its front edge), with an overhang.
  const float rise = 0.5f;
  // The roof box must be as long as the slope, not its floor plan. For depth 4 the run is 4.6 and
  // the rise 0.5, giving a length of 4.63 and a pitch of 6.2 degrees.
  const float roofLen = std::sqrt((depth + 0.6f) * (depth + 0.6f) + rise * rise);
  const float pitch = std::atan2(rise, depth + 0.6f) * 180.f / kPi;
  SceneObject* roof = SolidBox(s, shed, "Roof", {width + 0.5f, 0.14f, roofLen}, kRust,
                               {0.f, kWallH + rise * 0.5f + 0.05f, 0.f}, {-pitch, 0.f, 0.f});
  // Ridges are placed in the roof's own space and parented to it, so they take its pitch. They
  // begin 0.2 in from the left edge and repeat every 0.4; a width of 4 gives 11.
  std::vector<Piece> ridges;
  for (int i = 0; i < static_cast<int>((width + 0.5f) / 0.4f); ++i)
    ridges.push_back({meshes::Box({0.06f, 0.06f, roofLen}), {-hw - 0.25f + 0.2f + 0.4f * i, 0.09f, 0.f}});
  Part(s, roof, "Ridges", Merged(Key("roofridges", {width, roofLen}), ridges), Shade(kRust, 0.8f), Vec3(0.f));
  // Raise the front wall to meet the sloped roof.
  Part(s, shed, "Gable", meshes::Box({width, rise, kT}), wallColor,
       {0.f, kWallH + rise * 0.5f, hd - kT * 0.5f});
  for (float side : {-1.f, 1.f})
    Part(s, shed, "SideGable", meshes::Box({kT, rise * 0.5f, depth}), wallColor,
         {side * (hw - kT * 0.5f), kWallH + rise * 0.25f, 0.f});
  // The pane and its frame reach out of the wall by 0.03 and 0.01, so their faces do not coincide
  // and flicker.
  Part(s, shed, "Window", meshes::Box({0.05f, 0.7f, 1.2f}), kGlass, {hw + 0.005f, 1.8f, 0.f});
  Part(s, shed, "WindowFrame", meshes::Box({0.04f, 0.85f, 1.35f}), trim, {hw - 0.01f, 1.8f, 0.f});
  Part(s, shed, "Lamp", meshes::RoundedBox({0.3f, 0.16f, 0.2f}, 0.04f), kLampGlow,
       {0.f, kWallH - 0.2f, hd + 0.1f});
  return kit::Surfaced(shed, engine::Surface::Concrete);
}

SceneObject* BuildPortableToilet(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, Vec4 color) {
  SceneObject* t = Root(s, parent, "PortableToilet", pos, yawDegrees);
  Part(s, t, "Base", meshes::Box({1.2f, 0.12f, 1.2f}), kDarkSteel, {0.f, 0.06f, 0.f});
  Part(s, t, "Cabin", meshes::RoundedBox({1.1f, 2.1f, 1.1f}, 0.06f), color, {0.f, 1.17f, 0.f});
  Part(s, t, "Roof", meshes::RoundedBox({1.2f, 0.18f, 1.2f}, 0.08f), kPaintWhite, {0.f, 2.3f, 0.f});
  // The door stands out of the cabin's face at z 0.55, and the vent and latch stand out of the
  // door in turn, so each stays visible.
  Part(s, t, "Door", meshes::RoundedBox({0.8f, 1.85f, 0.05f}, 0.02f), Shade(color, 0.85f),
       {0.f, 1.12f, 0.56f});
  Part(s, t, "Vent", meshes::Box({0.4f, 0.12f, 0.03f}), kDarkSteel, {0.f, 1.85f, 0.6f});
  Part(s, t, "Latch", meshes::Box({0.12f, 0.06f, 0.04f}), kCabRed, {0.3f, 1.15f, 0.6f});
  // The box follows the base and roof, 1.2 wide, and not the slightly narrower cabin.
  Solid(t, {1.2f, 2.4f, 1.2f}, {0.f, 1.2f, 0.f});
  return kit::Surfaced(t, engine::Surface::PaintedMetal);
}

SceneObject* BuildTree(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, float height,
                       TreeStyle style) {
  SceneObject* tree = Root(s, parent, "Tree", pos, yawDegrees);
  height = std::max(height, 2.f);
  // Trunk height is where the foliage starts. The mesh runs 0.3 m further up into it, so no gap
  // opens beneath the leaves.
  const float trunkH = style == TreeStyle::Conifer ? height * 0.3f : height * 0.45f;
  const float trunkR = height * 0.035f;
  Part(s, tree, "Trunk", meshes::Cylinder(trunkR, trunkH + 0.3f, 10), kBark,
       {0.f, (trunkH + 0.3f) * 0.5f, 0.f});
  if (style == TreeStyle::Conifer) {
    // Three cones narrow upwards, each starting below the tip of the one before. At height 6 the
    // foliage begins at 1.8, the radii are 1.68, 1.26 and 0.84, and the bases lie 0.92 apart.
    const float foliage = height - trunkH;
    for (int i = 0; i < 3; ++i) {
      const float f = static_cast<float>(i);
      const float r = height * (0.28f - 0.07f * f);
      const float h = foliage * (0.55f - 0.08f * f);
      Part(s, tree, "Foliage", meshes::Cone(r, h, 14),
           i == 1 ? kFoliageDark : Shade(kFoliageDark, 0.9f + 0.1f * f),
           {0.f, trunkH + foliage * 0.22f * f + h * 0.5f, 0.f});
    }
  } else {
    const float r = height * 0.26f;
    Part(s, tree, "Crown", meshes::Sphere(r, 14, 10), kFoliage, {0.f, trunkH + r * 0.8f, 0.f}, Vec3(0.f),
         {1.f, 0.85f, 1.f});
    Part(s, tree, "CrownSide", meshes::Sphere(r * 0.7f, 12, 8), Shade(kFoliage, 0.85f),
         {r * 0.6f, trunkH + r * 0.5f, r * 0.25f});
    Part(s, tree, "CrownTop", meshes::Sphere(r * 0.6f, 12, 8), Shade(kFoliage, 1.1f),
         {-r * 0.35f, trunkH + r * 1.35f, -r * 0.2f});
  }
  // Only the trunk is solid; one can pass beneath or through the foliage.
  Solid(tree, {trunkR * 2.f, trunkH, trunkR * 2.f}, {0.f, trunkH * 0.5f, 0.f});
  return tree;
}

SceneObject* BuildLampPost(Scene& s, Node* parent, const Vec3& pos, float yawDegrees) {
  SceneObject* l = Root(s, parent, "LampPost", pos, yawDegrees);
  Part(s, l, "Foot", meshes::Cylinder(0.2f, 0.4f, 12), kConcrete, {0.f, 0.2f, 0.f});
  Part(s, l, "Pole", meshes::Cylinder(0.07f, 6.0f, 10), kDarkSteel, {0.f, 3.2f, 0.f});
  // The arm and head reach towards the root's -z, so the yaw decides which side the lamp hangs
  // over.
  Part(s, l, "Arm", meshes::Box({0.08f, 0.08f, 1.4f}), kDarkSteel, {0.f, 6.1f, -0.65f});
  Part(s, l, "Head", meshes::RoundedBox({0.36f, 0.14f, 0.6f}, 0.05f), kDarkSteel, {0.f, 6.05f, -1.3f});
  Part(s, l, "Glow", meshes::Box({0.28f, 0.03f, 0.5f}), kLampGlow, {0.f, 5.97f, -1.3f});
  // Covers the foot and pole over the full height but not the arm or head.
  Solid(l, {0.4f, 6.2f, 0.4f}, {0.f, 3.1f, 0.f});
  return kit::Surfaced(l, engine::Surface::PaintedMetal);
}

SceneObject* BuildConcreteBarrier(Scene& s, Node* parent, const Vec3& pos, float yawDegrees) {
  SceneObject* b = Root(s, parent, "ConcreteBarrier", pos, yawDegrees);
  Part(s, b, "Base", meshes::Box({2.0f, 0.3f, 0.6f}), kConcrete, {0.f, 0.15f, 0.f});
  Part(s, b, "Slope", meshes::Box({2.0f, 0.3f, 0.42f}), Shade(kConcrete, 0.97f), {0.f, 0.42f, 0.f});
  Part(s, b, "Top", meshes::RoundedBox({2.0f, 0.32f, 0.24f}, 0.04f), Shade(kConcrete, 1.03f),
       {0.f, 0.72f, 0.f});
  // Slightly deeper than the top block, 0.25 against 0.24, so the stripe shows on both faces.
  Part(s, b, "Stripe", meshes::Box({0.5f, 0.12f, 0.25f}), kSafetyOrange, {0.f, 0.72f, 0.f});
  // The box keeps the foot's full depth up to the top, so the space beside the narrow upper part
  // is solid too.
  Solid(b, {2.0f, 0.88f, 0.6f}, {0.f, 0.44f, 0.f});
  return kit::Surfaced(b, engine::Surface::Concrete);
}

SceneObject* BuildTrafficCone(Scene& s, Node* parent, const Vec3& pos, float yawDegrees) {
  SceneObject* c = Root(s, parent, "TrafficCone", pos, yawDegrees);
  Part(s, c, "Foot", meshes::Box({0.4f, 0.04f, 0.4f}), Shade(kTyre, 1.4f), {0.f, 0.02f, 0.f});
  Part(s, c, "Cone", meshes::Cone(0.15f, 0.68f, 16), kSafetyOrange, {0.f, 0.38f, 0.f});
  Part(s, c, "Band", meshes::Cylinder(0.1f, 0.1f, 16), kPaintWhite, {0.f, 0.44f, 0.f});
  // As wide as the cone's own base, so the rim of the 0.4 m foot has no collision.
  Solid(c, {0.3f, 0.72f, 0.3f}, {0.f, 0.36f, 0.f});
  return c;
}

SceneObject* BuildTyre(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, int stack) {
  // The name is picked before the count is raised to 1, so 0 or less still gives a single "Tyre".
  SceneObject* t = Root(s, parent, stack > 1 ? "TyreStack" : "Tyre", pos, yawDegrees);
  stack = std::max(stack, 1);
  constexpr float kH = 0.26f;
  for (int i = 0; i < stack; ++i) {
    // A slightly irregular stack reads as hand-thrown.
    const Vec3 at{(Hash01(i, 7) - 0.5f) * 0.08f, kH * 0.5f + kH * static_cast<float>(i),
                  (Hash01(i, 9) - 0.5f) * 0.08f};
    SceneObject* tyre = Part(s, t, "Tyre", meshes::Cylinder(0.4f, kH, 18), kTyre, at);
    // The hole is a darker cylinder, not an opening. Being 0.01 taller, it shows 5 mm beyond each
    // face of the tyre.
    Part(s, tyre, "Hole", meshes::Cylinder(0.22f, kH + 0.01f, 14), Shade(kTyre, 0.5f), Vec3(0.f));
  }
  // Ignores the sideways shifts, which are at most 0.04 m each way.
  Solid(t, {0.8f, kH * static_cast<float>(stack), 0.8f}, {0.f, kH * static_cast<float>(stack) * 0.5f, 0.f});
  return t;
}

SceneObject* BuildGroundPatch(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, const Vec2& size,
                              Vec4 color, float thickness, engine::Surface surface) {
  SceneObject* g = Root(s, parent, "Ground", pos, yawDegrees);
  // The slab hangs below the root, so `pos` is the walking surface and extra thickness only goes
  // down.
  thickness = std::max(thickness, 0.05f);
  SceneObject* slab =
      Part(s, g, "Slab", meshes::Box({size.x, thickness, size.y}), color, {0.f, -thickness * 0.5f, 0.f});
  slab->GetComponent<engine::MeshRenderer>()->castShadows = false;
  slab->GetComponent<engine::MeshRenderer>()->surface = surface;
  Solid(g, {size.x, thickness, size.y}, {0.f, -thickness * 0.5f, 0.f});
  return g;
}

SceneObject* BuildTrashPile(Scene& s, Node* parent, const Vec3& pos, float yawDegrees, float radius,
                            int seed) {
  SceneObject* pile = Root(s, parent, "TrashPile", pos, yawDegrees);
  // Grime with scraps of paper, plastic, card and rust showing through.
  const Vec4 tones[] = {kPaintWhite, Shade(kDrumBlue, 1.1f), Shade(kPlank, 0.85f), Shade(kRust, 0.9f),
                        kCabYellow};
  // A squashed sphere set a little into the ground: with radius 2 its top is at 0.36 m. The pile
  // gets no collider.
  Part(s, pile, "Mound", meshes::Sphere(radius, 16, 8), kGrime, {0.f, -radius * 0.04f, 0.f}, Vec3(0.f),
       {1.f, 0.22f, 0.8f});
  Part(s, pile, "Lump", meshes::Sphere(radius * 0.5f, 12, 6), Shade(kGrime, 1.12f),
       {radius * 0.35f, radius * 0.04f, -radius * 0.15f}, Vec3(0.f), {1.f, 0.35f, 0.9f});
  // From 5 to 8 scraps, and 9 only if the scramble gives exactly 1.
  const int scraps = 5 + static_cast<int>(Hash01(seed, 0) * 4.f);
  for (int i = 0; i < scraps; ++i) {
    // Each scrap uses its own indices: three in a row from 1 for angle, distance and size, then
    // 40, 60, 70 and 80 plus i. With so few scraps these ranges do not meet, which keeps the
    // values unrelated.
    const float a = Hash01(seed, i * 3 + 1) * 2.f * kPi;
    const float d = Hash01(seed, i * 3 + 2) * radius * 0.75f;
    const float sz = 0.12f + Hash01(seed, i * 3 + 3) * 0.22f;
    // A factor of 5 would index past the five tones when the scramble returns 1; 4.99 ends at
    // index 4.
    const Vec4 c = tones[static_cast<int>(Hash01(seed, i + 40) * 4.99f)];
    // Scraps lie lower further out, from 0.16 of the radius at the middle to 0.04 at the limit of
    // 0.75, roughly following the mound. The 0.8 on z matches its squashed shape.
    const Vec3 at{std::cos(a) * d, radius * 0.16f * (1.f - d / radius), std::sin(a) * d * 0.8f};
    const Vec3 euler{Hash01(seed, i + 60) * 40.f - 20.f, Hash01(seed, i + 70) * 360.f,
                     Hash01(seed, i + 80) * 40.f - 20.f};
    // Every third scrap is a cylinder laid on its side, which takes only the yaw from `euler`.
    SceneObject* bit =
        i % 3 == 0
            ? Part(s, pile, "Scrap", meshes::Cylinder(sz * 0.4f, sz * 1.4f, 8), c, at, {90.f, euler.y, 0.f})
            : Part(s, pile, "Scrap", meshes::Box({sz * 1.3f, sz * 0.35f, sz}), c, at, euler);
    bit->GetComponent<engine::MeshRenderer>()->castShadows = false;
  }
  // These names must match the two parts created above, as they are looked up by name.
  for (const char* name : {"Mound", "Lump"})
    pile->FindChild(name)->GetComponent<engine::MeshRenderer>()->castShadows = false;
  return pile;
}

}  // namespace game::props

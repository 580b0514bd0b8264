/*
 * Makes the trash objects, the bag that holds them and the player's means of picking them up. A
 * fixed table describes each kind by material, mass, collider and a function that lists its
 * model's parts; MakeTemplate wraps a row in a template, and building that template runs
 * BuildTrash to assemble the object in a scene. Item variants are filled from the same table
 * through the catalog. Templates keep references to the table and the catalog instead of copies,
 * so both have to outlive them.
 */
#include "game/scenes/trash_templates.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/props.h"
#include "game/core/data_save_manager.h"
#include "game/flow/truck_template.h"
#include "game/items/inventory.h"
#include "game/items/material.h"
#include "game/market/deal.h"
#include "game/player/interactable_item_description.h"
#include "game/player/jump_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/presentation/prop_kit.h"
#include "game/processing/conveyer_belt.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/presentation/props.h"
#include "game/scenes/game_items.h"

namespace game {

using engine::MeshPtr;
using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using Quillmoor::InventoryItemType;
namespace meshes = engine::meshes;
using props::palette::Hex;
using props::palette::Shade;

namespace {

// Designer colours of the trash.
constexpr Vec4 kPaperWhite = Hex(0xE9E5D9);
constexpr Vec4 kNewsprint = Hex(0xD6D2C4);
constexpr Vec4 kInk = Hex(0x2E2E2E);
constexpr Vec4 kInkGrey = Hex(0x86847C);
constexpr Vec4 kPhoto = Hex(0x5E6B78);
constexpr Vec4 kCardboard = Hex(0xB08A5A);
constexpr Vec4 kTape = Hex(0xD9BC82);
constexpr Vec4 kBottle = Hex(0x86C3DE);
constexpr Vec4 kBottleCap = Hex(0x2F66C8);
constexpr Vec4 kBottleLabel = Hex(0xD9473A);
constexpr Vec4 kJug = Hex(0xEEECE2);
constexpr Vec4 kJugCap = Hex(0xC8372D);
constexpr Vec4 kJugLabel = Hex(0x3C78B4);
constexpr Vec4 kCupRed = Hex(0xC8372D);
constexpr Vec4 kCupRim = Hex(0xF2F0EA);
constexpr Vec4 kCupInside = Hex(0x5A1712);
constexpr Vec4 kTin = Hex(0xBAC1C7);
constexpr Vec4 kTinRim = Hex(0x878E95);
constexpr Vec4 kTinLabel = Hex(0x3E7E3A);
constexpr Vec4 kTinLabelBand = Hex(0xE8C547);
constexpr Vec4 kPipe = Hex(0x737B83);
constexpr Vec4 kPipeBore = Hex(0x1C1E20);
constexpr Vec4 kRust = Hex(0xA0522D);
constexpr Vec4 kSheet = Hex(0x7E868D);
constexpr Vec4 kPlank = Hex(0xC09C6C);
constexpr Vec4 kGrain = Hex(0x9A774C);
constexpr Vec4 kNail = Hex(0x34383D);
constexpr Vec4 kCrate = Hex(0xCFAA72);
constexpr Vec4 kCrateDark = Hex(0xA9844F);
constexpr Vec4 kBark = Hex(0x5C4431);
constexpr Vec4 kEndGrain = Hex(0xD6B98C);
constexpr Vec4 kRing = Hex(0xB08A5A);
constexpr Vec4 kSack = Hex(0x1F2B23);
constexpr Vec4 kSackKnot = Hex(0x2B3B2F);
constexpr Vec4 kOutline{1.f, 0.85f, 0.2f, 1.f};

constexpr float kTau = 6.2831853f;

// A small deterministic hash in 0..1.
float Hash01(int a, int b, int c, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so overflow here is well defined and a given seed and
  // corner give the same value on each run.
  uint32_t h = seed * 0x9E3779B9u;
  for (int v : {a, b, c}) {
    h ^= static_cast<uint32_t>(v) + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
  }
  return static_cast<float>(h & 0xFFFFu) / 65535.f;
}

// A ball of crumpled sheet: a coarse sphere whose corners are pushed in and out (shared
// corners move together, so it stays closed) and drawn with flat facets.
MeshPtr Crumpled(float radius, float roughness, uint32_t seed) {
  // The key holds every parameter that shapes the mesh; one left out would make different balls
  // share a cached mesh. std::to_string writes six decimals, so radii closer than that share a
  // key.
  const std::string key =
      "crumpled/" + std::to_string(radius) + "/" + std::to_string(roughness) + "/" + std::to_string(seed);
  return engine::meshes::Cached(key, [=] {
    MeshPtr base = meshes::Sphere(1.f, 9, 6);
    auto corner = [&](const Vec3& p) {
      // Hashing the position in whole thousandths, not the vertex index, moves copies of a corner
      // together and absorbs tiny rounding differences between them.
      const int x = static_cast<int>(std::lround(p.x * 1000.f));
      const int y = static_cast<int>(std::lround(p.y * 1000.f));
      const int z = static_cast<int>(std::lround(p.z * 1000.f));
      // The hash is stretched to -1..1: with radius 0.11 and roughness 0.22 a corner ends between
      // 0.0858 and 0.1342 from the centre. Roughness must stay below 1, or a corner could reach
      // the centre or pass through it.
      return p * radius * (1.f + roughness * (2.f * Hash01(x, y, z, seed) - 1.f));
    };
    engine::MeshBuilder b;
    const auto& v = base->Vertices();
    const auto& idx = base->Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const Vec3 a = corner(v[idx[i]].position), c1 = corner(v[idx[i + 1]].position),
                 c2 = corner(v[idx[i + 2]].position);
      const Vec3 cross = glm::cross(c1 - a, c2 - a);
      // Without this skip, normalising a zero-length cross product would give a normal of NaNs.
      if (glm::length(cross) < 1e-9f) continue;  // a pole's sliver
      const Vec3 n = glm::normalize(cross);
      // Each facet gets three vertices of its own with the face's normal; shared ones would be
      // shaded smoothly across the edges.
      b.Triangle(b.Vertex(a, n), b.Vertex(c1, n), b.Vertex(c2, n));
    }
    return b.Build("Crumpled");
  });
}

// A closed cone frustum along Y, centred: radius `bottom` at -h/2, `top` at +h/2.
MeshPtr Frustum(float bottom, float top, float height, int segments) {
  const std::string key = "frustum/" + std::to_string(bottom) + "/" + std::to_string(top) + "/" +
                          std::to_string(height) + "/" + std::to_string(segments);
  return engine::meshes::Cached(key, [=] {
    engine::MeshBuilder b;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // Negating the sine makes a growing i run anticlockwise seen from above, which the quads and
    // caps below rely on for outward faces.
    auto ring = [&](float r, float y, int i) {
      const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
      return Vec3(std::cos(a) * r, y, -std::sin(a) * r);
    };
    for (int i = 0; i < segments; ++i) {
      b.Quad(ring(bottom, y0, i), ring(bottom, y0, i + 1), ring(top, y1, i + 1), ring(top, y1, i));
    }
    // The caps have their own vertices, since their normals point straight down or up. The bottom
    // takes its rim in reverse order so that its triangles face down.
    const uint32_t cb = b.Vertex({0.f, y0, 0.f}, -engine::kUp);
    const uint32_t ct = b.Vertex({0.f, y1, 0.f}, engine::kUp);
    for (int i = 0; i < segments; ++i) {
      b.Triangle(cb, b.Vertex(ring(bottom, y0, i + 1), -engine::kUp),
                 b.Vertex(ring(bottom, y0, i), -engine::kUp));
      b.Triangle(ct, b.Vertex(ring(top, y1, i), engine::kUp), b.Vertex(ring(top, y1, i + 1), engine::kUp));
    }
    return b.Build("Frustum");
  });
}

PropPart Part(const char* name, MeshPtr mesh, Vec4 color, Vec3 pos, Vec3 euler = Vec3(0.f),
              Vec3 scale = Vec3(1.f)) {
  return PropPart{name, std::move(mesh), color, pos, euler, scale};
}
// A cylinder part lying along X.
PropPart AlongX(const char* name, float radius, float length, Vec4 color, float x, int segments = 16) {
  // Cylinders stand along Y, so a quarter turn about Z lays them along X.
  return Part(name, meshes::Cylinder(radius, length, segments), color, {x, 0.f, 0.f}, {0.f, 0.f, 90.f});
}

// Lying cylinders get boxes: on the flat yards a round body would roll away for good.
enum class Shape { Box, Sphere };

// One row of the trash table. The collider is described apart from the parts, so a change to a
// model needs its size checked here too. Parts is a function, so setting up the table makes no
// meshes.
struct TrashSpec {
  const char* name;
  InventoryItemType type;  // its pick sound and label come from the material table
  float mass;  // kg
  Shape shape;
  Vec3 size;  // box: full size; sphere: x = radius
  // The paper ball, the one sphere in the table, has the highest value, 2, which damps its
  // rolling.
  float angularDrag;
  std::function<std::vector<PropPart>()> parts;
  // What its parts look made of where they do not say (plastic and paper stay plain).
  engine::Surface surface = engine::Surface::Plain;
};

// "CrumpledPaper" -> "Crumpled Paper".
std::string DisplayName(const std::string& modelName) {
  std::string out;
  for (char c : modelName) {
    // A space goes before each capital but the first character, so a run of capitals would be
    // split letter by letter. The cast is needed because isupper is undefined for negative char
    // values.
    if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += ' ';
    out += c;
  }
  return out;
}

// The root carries the body, collider and gameplay components, and the visible parts hang below it
// as a child model. The item's references are filled last, since they point to the model and
// outline made earlier.
SceneObject* BuildTrash(const TrashSpec& spec, engine::Scene& s, engine::Node* parent) {
  SceneObject* root = s.CreateObject(spec.name, parent);
  root->SetLayer(engine::LayerMask::NameToLayer("Item"));
  SceneObject* model = engine::ComposeProp(s, "model", spec.parts(), &root->node());
  kit::Surfaced(model, spec.surface);

  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(spec.mass);
  body->SetAngularDrag(spec.angularDrag);
  switch (spec.shape) {
    case Shape::Box:
      root->AddComponent<engine::BoxCollider>()->SetSize(spec.size);
      break;
    case Shape::Sphere:
      root->AddComponent<engine::SphereCollider>()->SetRadius(spec.size.x);
      break;
  }
  auto* outline = root->AddComponent<engine::Outline>();
  outline->color = kOutline;
  outline->SetEnabled(false);  // lit by the blink, or while aimed at

  // The HUD labels while aimed at: "Plastic Bottle" / "Plastic".
  auto* description = root->AddComponent<InteractableItemDescription>();
  description->itemName = DisplayName(spec.name);
  const Quillmoor::MaterialInfo& material = Quillmoor::Material(spec.type);
  // A material without a label leaves the item's type text at its default.
  if (material.label) description->itemType = *material.label;

  // Loose trash rides the sorting belt.
  root->AddComponent<Quillmoor::ConveyerBeltItem>()->beltType = Quillmoor::ConveyerBeltType::SortingMachine;
  Quillmoor::TrashableItem* item = Quillmoor::AddTrashableItem(*root, spec.type);
  item->interactionType = Quillmoor::InteractionWith::Player;
  item->type = spec.type;
  item->soundName = material.pickSound;
  item->model = model;
  // Both fields point at the one outline, so whichever is used switches the same highlight.
  item->highLightOutline = outline;
  item->outline = outline;
  return root;
}

// --- The models. Each lies as it would on the ground, centred on its root. ---

std::vector<PropPart> CrumpledPaperParts() {
  // The fixed seeds make the same lumps in each run. The ball's nominal radius, 0.11, is also its
  // collider's.
  return {Part("Ball", Crumpled(0.11f, 0.22f, 7), kPaperWhite, Vec3(0.f)),
          Part("Fold", Crumpled(0.06f, 0.3f, 11), Shade(kPaperWhite, 0.94f), {0.06f, 0.04f, 0.03f}),
          Part("Scrawl", meshes::Box({0.07f, 0.004f, 0.012f}), kInkGrey, {-0.02f, 0.105f, 0.f},
               {8.f, 30.f, 4.f})};
}

std::vector<PropPart> NewspaperParts() {
  // Half the fold's 0.04 thickness, so the thin boxes are centred on its upper face and stand half
  // their height above it.
  const float top = 0.02f;
  std::vector<PropPart> p = {
      Part("Fold", meshes::RoundedBox({0.42f, 0.04f, 0.3f}, 0.012f), kNewsprint, Vec3(0.f)),
      Part("Masthead", meshes::Box({0.34f, 0.004f, 0.045f}), kInk, {0.f, top, -0.11f}),
      Part("Photo", meshes::Box({0.15f, 0.004f, 0.1f}), kPhoto, {-0.1f, top, -0.02f})};
  // Two columns of print beside the photo, a caption under it.
  for (float x : {0.03f, 0.13f})
    for (int line = 0; line < 7; ++line)
      p.push_back(Part("Print", meshes::Box({0.08f, 0.003f, 0.01f}), kInkGrey,
                       {x, top, -0.06f + 0.025f * static_cast<float>(line)}));
  for (int line = 0; line < 3; ++line)
    p.push_back(Part("Caption", meshes::Box({0.15f, 0.003f, 0.01f}), kInkGrey,
                     {-0.1f, top, 0.06f + 0.022f * static_cast<float>(line)}));
  return p;
}

// The panels tilt 4 degrees in opposite directions and so form a shallow V: each inner edge drops
// by 0.18 * sin(4), about 0.013, to meet the other at x = 0.
std::vector<PropPart> CardboardParts() {
  // A flattened carton: two panels meeting at a crease, taped across.
  return {
      Part("PanelA", meshes::Box({0.36f, 0.014f, 0.5f}), kCardboard, {-0.18f, 0.f, 0.f}, {0.f, 0.f, -4.f}),
      Part("PanelB", meshes::Box({0.36f, 0.014f, 0.5f}), Shade(kCardboard, 0.93f), {0.18f, 0.f, 0.f},
           {0.f, 0.f, 4.f}),
      Part("Crease", meshes::Box({0.012f, 0.006f, 0.5f}), Shade(kCardboard, 0.7f), {0.f, -0.004f, 0.f}),
      Part("Tape", meshes::Box({0.5f, 0.004f, 0.06f}), kTape, {0.f, 0.014f, 0.09f}),
      Part("Flap", meshes::Box({0.34f, 0.014f, 0.13f}), Shade(kCardboard, 1.06f), {-0.18f, 0.02f, -0.17f},
           {0.f, 0.f, -4.f}),
      Part("Print", meshes::Box({0.1f, 0.003f, 0.1f}), Shade(kCardboard, 0.55f), {0.18f, 0.026f, -0.1f},
           {0.f, 0.f, 4.f})};
}

// The body ends at x = 0.07, where the shoulder starts; the turn of -90 degrees points the
// shoulder's narrow top to +X. The label's radius is 0.0015 larger than the body's, so it shows.
std::vector<PropPart> PlasticBottleParts() {
  return {AlongX("Body", 0.05f, 0.22f, kBottle, -0.04f),
          Part("Shoulder", Frustum(0.05f, 0.022f, 0.06f, 16), kBottle, {0.1f, 0.f, 0.f}, {0.f, 0.f, -90.f}),
          AlongX("Neck", 0.019f, 0.025f, Shade(kBottle, 0.95f), 0.14f, 12),
          AlongX("Cap", 0.022f, 0.022f, kBottleCap, 0.162f, 12),
          AlongX("Label", 0.0515f, 0.09f, kBottleLabel, -0.03f),
          AlongX("Base", 0.046f, 0.02f, Shade(kBottle, 0.85f), -0.155f)};
}

std::vector<PropPart> PlasticJugParts() {
  return {Part("Body", meshes::RoundedBox({0.17f, 0.22f, 0.12f}, 0.03f), kJug, {0.f, -0.02f, 0.f}),
          Part("Shoulder", meshes::RoundedBox({0.12f, 0.06f, 0.1f}, 0.025f), kJug, {-0.02f, 0.1f, 0.f}),
          Part("Neck", meshes::Cylinder(0.024f, 0.03f, 12), kJug, {-0.04f, 0.14f, 0.f}),
          Part("Cap", meshes::Cylinder(0.028f, 0.022f, 12), kJugCap, {-0.04f, 0.162f, 0.f}),
          Part("Handle", meshes::Box({0.026f, 0.12f, 0.03f}), Shade(kJug, 0.96f), {0.1f, 0.05f, 0.f}),
          Part("HandleTop", meshes::Box({0.05f, 0.026f, 0.03f}), Shade(kJug, 0.96f), {0.08f, 0.1f, 0.f}),
          Part("Label", meshes::Box({0.12f, 0.1f, 0.004f}), kJugLabel, {-0.01f, -0.03f, 0.061f})};
}

// The frustum is closed, so the cup is not hollow: a dark disc at the wide end, from 0.069 to
// 0.073, gives the look of an opening.
std::vector<PropPart> PlasticCupParts() {
  // A party cup on its side, the open end towards +X.
  return {Part("Cup", Frustum(0.04f, 0.056f, 0.14f, 18), kCupRed, Vec3(0.f), {0.f, 0.f, -90.f}),
          Part("Rim", Frustum(0.054f, 0.058f, 0.02f, 18), kCupRim, {0.062f, 0.f, 0.f}, {0.f, 0.f, -90.f}),
          AlongX("Inside", 0.05f, 0.004f, kCupInside, 0.071f, 18)};
}

// Parts around the tin are nested by radius, 0.06, 0.0612, 0.0618 and 0.0625, so that the label
// covers the tin, the band the label, and the rims stand out furthest.
std::vector<PropPart> MetalCanParts() {
  // A food tin on its side, its lid prised half open.
  return {AlongX("Tin", 0.06f, 0.15f, kTin, 0.f, 18),
          AlongX("Label", 0.0612f, 0.1f, kTinLabel, 0.f, 18),
          AlongX("Band", 0.0618f, 0.022f, kTinLabelBand, 0.f, 18),
          AlongX("RimA", 0.0625f, 0.01f, kTinRim, -0.072f, 18),
          AlongX("RimB", 0.0625f, 0.01f, kTinRim, 0.072f, 18),
          AlongX("Inside", 0.056f, 0.003f, Shade(kTin, 0.45f), 0.0765f, 18),
          Part("Lid", meshes::Cylinder(0.055f, 0.003f, 18), Shade(kTin, 1.1f), {0.1f, 0.045f, 0.f},
               {0.f, 0.f, -40.f})};
}

// The bores are dark discs centred on the end faces at 0.4, so half their 0.004 thickness shows
// outside. The collider's 0.108 is the diameter of the coupling, the widest part.
std::vector<PropPart> MetalPipeParts() {
  return {AlongX("Pipe", 0.045f, 0.8f, kPipe, 0.f),
          AlongX("BoreA", 0.034f, 0.004f, kPipeBore, -0.4f),
          AlongX("BoreB", 0.034f, 0.004f, kPipeBore, 0.4f),
          AlongX("Coupling", 0.054f, 0.07f, Shade(kPipe, 1.18f), 0.35f),
          AlongX("RustA", 0.0458f, 0.12f, kRust, -0.15f),
          AlongX("RustB", 0.0458f, 0.05f, Shade(kRust, 0.85f), 0.12f)};
}

std::vector<PropPart> MetalSheetParts() {
  // A torn-off piece of corrugated roofing: strips tilted in turn make the ridges.
  std::vector<PropPart> p;
  constexpr int kStrips = 8;
  constexpr float kWidth = 0.09f, kTilt = 24.f;
  // A strip tilted by 24 degrees covers 0.09 * cos(24), about 0.082, along X. With that as the
  // step, neighbouring strips meet edge to edge.
  const float step = kWidth * std::cos(glm::radians(kTilt));
  for (int i = 0; i < kStrips; ++i) {
    // Centres the row on the root: eight strips give offsets from -3.5 to 3.5 steps, so the sheet
    // is about 0.66 wide.
    const float x = (static_cast<float>(i) - (kStrips - 1) * 0.5f) * step;
    p.push_back(Part("Ridge", meshes::Box({kWidth, 0.006f, 0.46f}), i % 2 ? kSheet : Shade(kSheet, 0.9f),
                     {x, 0.f, 0.f}, {0.f, 0.f, i % 2 ? -kTilt : kTilt}));
  }
  p.push_back(
      Part("Rust", meshes::Box({0.1f, 0.007f, 0.12f}), kRust, {0.22f, 0.002f, 0.15f}, {0.f, 0.f, kTilt}));
  return p;
}

std::vector<PropPart> WoodPlankParts() {
  std::vector<PropPart> p = {Part("Plank", meshes::Box({1.f, 0.035f, 0.14f}), kPlank, Vec3(0.f))};
  for (int i = 0; i < 3; ++i)
    p.push_back(Part("Grain", meshes::Box({0.82f - 0.15f * static_cast<float>(i), 0.002f, 0.006f}), kGrain,
                     {0.03f * static_cast<float>(i), 0.0185f, -0.04f + 0.04f * static_cast<float>(i)}));
  for (float z : {-0.035f, 0.035f})
    p.push_back(
        Part("Nail", meshes::Cylinder(0.004f, 0.05f, 6), kNail, {0.44f, 0.035f, z}, {12.f, 0.f, -8.f}));
  return p;
}

// The outer size is 0.46 by 0.26 by 0.32, the same as the collider in the table; the two are
// separate numbers, so change them together.
std::vector<PropPart> WoodCrateParts() {
  // A broken fruit crate: solid ends, slatted sides and bottom, one side slat missing.
  constexpr float kL = 0.46f, kH = 0.26f, kW = 0.32f, kT = 0.014f;
  std::vector<PropPart> p;
  for (float x : {-kL * 0.5f + kT * 0.5f, kL * 0.5f - kT * 0.5f})
    p.push_back(Part("End", meshes::Box({kT * 1.6f, kH, kW}), kCrateDark, {x, 0.f, 0.f}));
  for (int i = 0; i < 3; ++i)
    p.push_back(Part("Bottom", meshes::Box({kL - 0.02f, kT, 0.08f}), kCrate,
                     {0.f, -kH * 0.5f + kT * 0.5f, -0.1f + 0.1f * static_cast<float>(i)}));
  for (float z : {-kW * 0.5f + kT * 0.5f, kW * 0.5f - kT * 0.5f}) {
    p.push_back(Part("Slat", meshes::Box({kL - 0.02f, 0.06f, kT}), kCrate, {0.f, -0.07f, z}));
    // The side at negative z keeps both slats; the one at positive z gets the loose slat, pushed
    // out by 0.02 and turned, in place of its upper one.
    if (z > 0.f) {
      // The upper slat of this side hangs loose from one end.
      p.push_back(Part("Loose", meshes::Box({kL - 0.06f, 0.06f, kT}), Shade(kCrate, 0.95f),
                       {0.01f, 0.02f, z + 0.02f}, {0.f, 10.f, -14.f}));
    } else {
      p.push_back(Part("Slat", meshes::Box({kL - 0.02f, 0.06f, kT}), kCrate, {0.f, 0.07f, z}));
    }
  }
  return p;
}

// The discs at each end step outward: the log ends at 0.275, the end grain at 0.279 and the ring
// at 0.281, so the smaller ring shows in front of the grain.
std::vector<PropPart> WoodLogParts() {
  return {AlongX("Log", 0.08f, 0.55f, kBark, 0.f, 14),
          AlongX("EndA", 0.072f, 0.006f, kEndGrain, -0.276f, 14),
          AlongX("EndB", 0.072f, 0.006f, kEndGrain, 0.276f, 14),
          AlongX("RingA", 0.04f, 0.008f, kRing, -0.277f, 14),
          AlongX("RingB", 0.04f, 0.008f, kRing, 0.277f, 14),
          Part("Stub", meshes::Cylinder(0.022f, 0.08f, 8), Shade(kBark, 1.1f), {0.08f, 0.07f, 0.02f},
               {20.f, 0.f, -25.f})};
}

// The table is built on the first call and does not change after that, so references to its rows
// stay valid; MakeTemplate depends on this. Its order is also the order of the names and of the
// variants of one type.
const std::vector<TrashSpec>& Specs() {
  static const std::vector<TrashSpec> specs = {
      {.name = "CrumpledPaper",
       .type = InventoryItemType::Paper,
       .mass = 0.1f,
       .shape = Shape::Sphere,
       .size = {0.11f, 0.f, 0.f},
       .angularDrag = 2.f,
       .parts = CrumpledPaperParts},
      {.name = "Newspaper",
       .type = InventoryItemType::Paper,
       .mass = 0.4f,
       .shape = Shape::Box,
       .size = {0.42f, 0.045f, 0.3f},
       .angularDrag = 0.5f,
       .parts = NewspaperParts},
      {.name = "CardboardPiece",
       .type = InventoryItemType::Paper,
       .mass = 0.5f,
       .shape = Shape::Box,
       .size = {0.72f, 0.04f, 0.5f},
       .angularDrag = 0.5f,
       .parts = CardboardParts,
       .surface = engine::Surface::Cardboard},
      {.name = "PlasticBottle",
       .type = InventoryItemType::Plastic,
       .mass = 0.15f,
       .shape = Shape::Box,
       .size = {0.36f, 0.1f, 0.1f},
       .angularDrag = 1.f,
       .parts = PlasticBottleParts},
      {.name = "PlasticJug",
       .type = InventoryItemType::Plastic,
       .mass = 0.25f,
       .shape = Shape::Box,
       .size = {0.2f, 0.35f, 0.12f},
       .angularDrag = 0.5f,
       .parts = PlasticJugParts},
      {.name = "PlasticCup",
       .type = InventoryItemType::Plastic,
       .mass = 0.08f,
       .shape = Shape::Box,
       .size = {0.16f, 0.11f, 0.11f},
       .angularDrag = 1.f,
       .parts = PlasticCupParts},
      {.name = "WoodPlank",
       .type = InventoryItemType::Wood,
       .mass = 1.5f,
       .shape = Shape::Box,
       .size = {1.f, 0.035f, 0.14f},
       .angularDrag = 0.5f,
       .parts = WoodPlankParts,
       .surface = engine::Surface::Wood},
      {.name = "WoodCrate",
       .type = InventoryItemType::Wood,
       .mass = 1.2f,
       .shape = Shape::Box,
       .size = {0.46f, 0.26f, 0.32f},
       .angularDrag = 0.5f,
       .parts = WoodCrateParts,
       .surface = engine::Surface::Wood},
      {.name = "WoodLog",
       .type = InventoryItemType::Wood,
       .mass = 3.f,
       .shape = Shape::Box,
       .size = {0.56f, 0.16f, 0.16f},
       .angularDrag = 1.f,
       .parts = WoodLogParts,
       .surface = engine::Surface::Wood},
      {.name = "MetalCan",
       .type = InventoryItemType::Metal,
       .mass = 0.3f,
       .shape = Shape::Box,
       .size = {0.16f, 0.125f, 0.125f},
       .angularDrag = 1.f,
       .parts = MetalCanParts,
       .surface = engine::Surface::PaintedMetal},
      {.name = "MetalPipe",
       .type = InventoryItemType::Metal,
       .mass = 2.5f,
       .shape = Shape::Box,
       .size = {0.8f, 0.108f, 0.108f},
       .angularDrag = 1.f,
       .parts = MetalPipeParts,
       .surface = engine::Surface::PaintedMetal},
      {.name = "MetalSheet",
       .type = InventoryItemType::Metal,
       .mass = 2.f,
       .shape = Shape::Box,
       .size = {0.72f, 0.05f, 0.46f},
       .angularDrag = 0.5f,
       .parts = MetalSheetParts,
       .surface = engine::Surface::PaintedMetal},
  };
  return specs;
}

engine::Template MakeTemplate(const TrashSpec& spec) {
  engine::Template t;
  t.name = spec.name;
  // Holds a reference to the row, not a copy, so spec has to be a row of Specs(); a local
  // TrashSpec would leave the builder pointing at a dead object.
  t.build = [&spec](engine::Scene& s, engine::Node* parent) { return BuildTrash(spec, s, parent); };
  return t;
}

// A roughness of 0.07 keeps the sack smoother than the paper. The ears mirror each other in x and
// tilt but have separate seeds, so they differ in detail.
std::vector<PropPart> SackParts() {
  return {Part("Sack", Crumpled(0.3f, 0.07f, 23), kSack, {0.f, -0.04f, 0.f}, Vec3(0.f), {1.f, 0.88f, 0.95f}),
          Part("Neck", meshes::Cone(0.11f, 0.16f, 12), kSack, {0.f, 0.26f, 0.f}),
          Part("Knot", Crumpled(0.05f, 0.25f, 5), kSackKnot, {0.f, 0.35f, 0.f}),
          Part("EarL", Crumpled(0.05f, 0.2f, 9), kSackKnot, {-0.06f, 0.38f, 0.f}, {0.f, 0.f, 35.f},
               {1.5f, 0.5f, 0.8f}),
          Part("EarR", Crumpled(0.05f, 0.2f, 13), kSackKnot, {0.06f, 0.38f, 0.01f}, {0.f, 0.f, -35.f},
               {1.5f, 0.5f, 0.8f})};
}

}  // namespace

const std::vector<std::string>& TrashTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TrashSpec& spec : Specs()) n.push_back(spec.name);
    return n;
  }();
  return names;
}

engine::Template TrashTemplate(const std::string& name) {
  for (const TrashSpec& spec : Specs())
    if (name == spec.name) return MakeTemplate(spec);
  // An unknown name gives an empty template, which a caller can test for as AttachTrashVariants
  // does.
  return {};
}

std::vector<engine::Template> TrashVariants(InventoryItemType type) {
  std::vector<engine::Template> out;
  for (const TrashSpec& spec : Specs())
    if (spec.type == type) out.push_back(MakeTemplate(spec));
  return out;
}

// Fills the variants of the raw types from the model names in the catalog; a type's number is also
// its index in the catalog's lists. Other types are left as they are.
void AttachTrashVariants(ItemCatalog& catalog) {
  for (int i = 0; i < 8; ++i) {
    const auto type = static_cast<InventoryItemType>(i);
    if (!Quillmoor::IsRaw(type)) continue;
    auto& variants = catalog.items[static_cast<size_t>(i)].prefabOfVariants;
    // Emptied first so a second call replaces the list and does not double it.
    variants.clear();
    for (const std::string& name : catalog.modelNames[static_cast<size_t>(i)]) {
      engine::Template t = TrashTemplate(name);
      if (!t) {
        engine::Log::Warning(std::string("No trash template '") + name + "' for " +
                             Quillmoor::ToString(type));
        continue;
      }
      variants.push_back(std::move(t));
    }
    // The list is empty here when the catalog names no models for the type or none of the names is
    // known; the table's own variants then stand in. One good name is enough to prevent this.
    if (variants.empty()) variants = TrashVariants(type);
  }
}

// A saved deal larger than this is taken for damage: keep the bound true to the truck and bag.
static_assert(Quillmoor::Deal::kMaxItems ==
                  static_cast<int>(props::kTruckLoadAreaSize.x / kTrashBagSize.x) *
                      static_cast<int>(props::kTruckLoadAreaSize.y / kTrashBagSize.y) *
                      static_cast<int>(props::kTruckLoadAreaSize.z / kTrashBagSize.z) * kTrashBagCapacity,
              "a deal holds at most what the client truck's load area takes home in bags");

// The builder keeps the catalog's address and reads it at each build, and the bags it makes point
// at the catalog's items as well, so the catalog must stay in place while either is in use.
engine::Template TrashBagTemplate(const ItemCatalog& catalog) {
  engine::Template t;
  t.name = kTrashBagTemplate;
  const ItemCatalog* items = &catalog;
  t.build = [items](engine::Scene& s, engine::Node* parent) {
    SceneObject* root = s.CreateObject(kTrashBagTemplate, parent);
    root->SetLayer(engine::LayerMask::NameToLayer("Item"));
    SceneObject* model = engine::ComposeProp(s, "trashBagModel", SackParts(), &root->node());

    root->AddComponent<engine::Rigidbody>()->SetMass(kTrashBagMass);
    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->SetSize(kTrashBagSize);
    // The sack reaches about 0.30 below the root and the knot's centre is 0.35 above it, so the
    // box is raised a little towards the middle of the two.
    collider->SetCenter({0.f, 0.05f, 0.f});
    auto* outline = root->AddComponent<engine::Outline>();
    outline->color = kOutline;
    outline->SetEnabled(false);

    auto* inventory = root->AddComponent<Quillmoor::Inventory>();
    // Each unpressed material gets a slot with count zero, so the bag starts empty but has a place
    // for all of them; pressed ones get no slot.
    for (const Quillmoor::MaterialInfo& m : Quillmoor::Materials())
      if (!m.pressed) inventory->items.push_back({&items->Get(m.type), 0});
    inventory->maxQuantity = kTrashBagCapacity;

    auto* bag = root->AddComponent<Quillmoor::TrashBag>();
    bag->interactionType = Quillmoor::InteractionWith::Player;
    bag->interactionTypeAfterPickup = Quillmoor::InteractionWith::Player;
    bag->inventory = inventory;
    bag->trashBagModel = model;
    bag->highLightOutline = outline;
    bag->outline = outline;
    auto* saved = root->AddComponent<::SaveSpawnedObject>();
    saved->type = ::SavableItemType::TrashBag;
    // The saver shares the bag's inventory, so it sees what has been picked up without a copy to
    // keep in step.
    saved->inventory = inventory;
    return root;
  };
  return t;
}

engine::Template TrashBagTemplate() {
  return TrashBagTemplate(GameItemCatalog());
}

Quillmoor::PlayerTrashPickController* AddTrashPicking(engine::Scene& s, SceneObject* player,
                                                      SceneObject* camera) {
  if (!player) return nullptr;
  // Under the camera the held bag follows the view; with no camera it follows the player's body.
  SceneObject* holder = s.CreateObject("TrashBagHolder", camera ? camera : player);
  holder->node().SetLocalPosition(kTrashBagHolderOffset);
  auto* picker = player->AddComponent<Quillmoor::PlayerTrashPickController>();
  picker->TrashBagPrefab = TrashBagTemplate();
  picker->staticHolder = holder;
  // Looked up by name so a controller already in the scene is not doubled. The holder and picker
  // have no such check, so call this once per player.
  if (!s.Find("JumpController")) s.CreateObject("JumpController")->AddComponent<JumpController>();
  return picker;
}

}  // namespace game

/*
 * Builds the four outdoor client sites, each under its own root 400 m from the origin, and
 * registers a preview scene for each. A site builder lays ground and fences, adds the truck and
 * player spawn, collects their handles in a ClientSiteRefs, appends spawn areas and atmosphere,
 * then scatters props. Positions inside a builder are local to the unrotated root, with the gate
 * on the +Z side. BuildClientSites runs the four builders and then marks the scenery static,
 * leaving out the truck. The previews reuse that whole path and switch off the sites they do not
 * show.
 */
#include "game/scenes/client_sites.h"

#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "game/flow/spawn_area.h"
#include "game/flow/truck_template.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/props.h"

namespace game {

using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;
using namespace props;
using namespace props::palette;

namespace {

// Top of a yard's surfacing; the surrounding grass is at 0 so the two never fight for depth.
constexpr float kYard = 0.03f;
// Trash drops from this high above the marked ground.
constexpr float kDropHeight = 1.0f;

// Creates a rendered child without a collider, placed relative to its parent. The meshes used here
// are centred on their own origin, so a part that stands on the ground needs half its height as y.
SceneObject* Visual(Scene& s, SceneObject* parent, const char* name, engine::MeshPtr mesh, Vec4 color,
                    const Vec3& pos, const Vec3& euler = Vec3(0.f), const Vec3& scale = Vec3(1.f)) {
  SceneObject* o = s.CreateObject(name, parent);
  o->node().SetLocalPosition(pos);
  o->node().SetLocalEulerAngles(euler);
  o->node().SetLocalScale(scale);
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), color);
  return o;
}

// The collider takes the same size as the box mesh and sits on the same object, so it follows the
// position and rotation given here. Both are centred, so no collider offset is needed.
SceneObject* SolidVisual(Scene& s, SceneObject* parent, const char* name, const Vec3& size, Vec4 color,
                         const Vec3& pos, const Vec3& euler = Vec3(0.f)) {
  SceneObject* o = Visual(s, parent, name, meshes::Box(size), color, pos, euler);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
  return o;
}

// Fences on all four sides of a yard centred on the site root, with a gate gap centred on
// x = gateX in the front (+Z) side.
void FenceYard(Scene& s, SceneObject* root, float halfX, float halfZ, FenceStyle style, float gateX,
               float gateHalfWidth) {
  // A fence run starts at the given point and extends by its length in the direction of its yaw: 0
  // goes towards +X, 90 towards -Z and -90 towards +Z. That is why the right side starts at the
  // front corner and the left side at the back one.
  engine::Node* n = &root->node();
  BuildFence(s, n, {-halfX, kYard, -halfZ}, 0.f, 2.f * halfX, style);
  BuildFence(s, n, {halfX, kYard, halfZ}, 90.f, 2.f * halfZ, style);
  BuildFence(s, n, {-halfX, kYard, -halfZ}, -90.f, 2.f * halfZ, style);
  // The front is two runs that leave out the gate. With halfX 23, gateX -2 and gateHalfWidth 4,
  // the left run covers -23 to -6 (length 17) and the right one 2 to 23 (length 21). The gate has
  // to lie within the side, or a length turns negative.
  BuildFence(s, n, {-halfX, kYard, halfZ}, 0.f, gateX - gateHalfWidth + halfX, style);
  BuildFence(s, n, {gateX + gateHalfWidth, kYard, halfZ}, 0.f, halfX - gateX - gateHalfWidth, style);
  for (float side : {-1.f, 1.f}) {
    // The post is 2.4 high, so its centre sits 1.2 above the surfacing.
    Visual(s, root, "GatePost", meshes::Box({0.3f, 2.4f, 0.3f}), kDarkSteel,
           {gateX + side * gateHalfWidth, kYard + 1.2f, halfZ});
  }
}

// Grass all around, the yard's surfacing and an access road out through the gate.
void Ground(Scene& s, SceneObject* root, const Vec2& yard, Vec4 yardColor, engine::Surface yardSurface, float gateX,
            float roadWidth) {
  engine::Node* n = &root->node();
  // The layers are stacked by height to avoid flicker: grass at 0, road at 0.02, yard at 0.03. The
  // grass reaches 130 from the centre, beyond the far end of the road, which is at 98 in the
  // deepest yard.
  BuildGroundPatch(s, n, {0.f, 0.f, 0.f}, 0.f, {260.f, 260.f}, kGrass, 1.f, engine::Surface::Grass)->SetName("Grass");
  BuildGroundPatch(s, n, {0.f, kYard, 0.f}, 0.f, yard, yardColor, 0.3f, yardSurface)->SetName("Yard");
  // The road is 80 long and centred 40 beyond the yard's front edge, so it begins exactly at that
  // edge. In a yard 26 deep it runs from z = 13 to z = 93.
  BuildGroundPatch(s, n, {gateX, kYard - 0.01f, yard.y * 0.5f + 40.f}, 0.f, {roadWidth, 80.f}, kAsphalt, 0.3f)
      ->SetName("Road");
  // Worn kerbs either side of the road.
  for (float side : {-1.f, 1.f})
    Visual(s, root, "Kerb", meshes::Box({0.25f, 0.14f, 80.f}), kConcrete,
           {gateX + side * (roadWidth * 0.5f + 0.12f), 0.07f, yard.y * 0.5f + 40.f})
        ->GetComponent<engine::MeshRenderer>()
        ->surface = engine::Surface::Concrete;
}

// Creates a spawn area centred on `center`, with marker objects for its bounds and drop height,
// the component that uses them and the paint that shows it. `half` holds half extents, its y being
// the extent along Z. `index` goes into the name only, so callers keep it in step with the order
// in which they append to spawnAreas.
SpawnAreaRefs SpawnArea(Scene& s, SceneObject* root, int index, const Vec3& center, const Vec2& half,
                        Vec4 groundColor) {
  SceneObject* a = s.CreateObject("SpawnArea" + std::to_string(index), root);
  a->node().SetLocalPosition(center);
  // Markers are children of the area, so their positions are offsets from its centre and move with
  // it.
  auto marker = [&](const char* name, const Vec3& at) {
    SceneObject* m = s.CreateObject(name, a);
    m->node().SetLocalPosition(at);
    return m;
  };
  SpawnAreaRefs r;
  r.area = a;
  r.halfExtents = half;
  r.x1 = marker("x1", {-half.x, 0.f, 0.f});
  r.x2 = marker("x2", {half.x, 0.f, 0.f});
  r.z1 = marker("z1", {0.f, 0.f, -half.y});
  r.z2 = marker("z2", {0.f, 0.f, half.y});
  r.height = marker("height", {0.f, kDropHeight, 0.f});
  // The leading :: is needed because this function has the same name and hides the component class
  // inside namespace game.
  auto* area = a->AddComponent<::SpawnArea>();
  area->x1 = r.x1;
  area->x2 = r.x2;
  area->z1 = r.z1;
  area->z2 = r.z2;
  area->height = r.height;

  // A faint darker patch with painted corner brackets: readable, not loud.
  SceneObject* mark = Visual(s, a, "Marking", meshes::Plane({half.x * 2.f, half.y * 2.f}),
                             Shade(groundColor, 0.88f), {0.f, 0.012f, 0.f});
  // The patch lies 12 mm above the surfacing, so a shadow from it would add nothing but artefacts.
  // The same goes for the thin corner strips below.
  mark->GetComponent<engine::MeshRenderer>()->castShadows = false;
  const Vec4 paint = Shade(kPaintYellow, 0.85f);
  // The bracket arms are at most half the smaller half extent, so two arms on one side cannot
  // meet. The smallest area here has a half extent of 2.5, which allows 1.25, so the limit of 1.2
  // applies.
  const float arm = std::min(1.2f, std::min(half.x, half.y) * 0.5f);
  for (float sx : {-1.f, 1.f}) {
    for (float sz : {-1.f, 1.f}) {
      // The strips are 0.01 thick around a height of 0.02, so their underside at 0.015 clears the
      // patch at 0.012.
      const Vec3 corner{sx * half.x, 0.02f, sz * half.y};
      // Each strip is shifted inwards by half its length and half its width, which puts its outer
      // edges on the area's border. For a corner at (4, 3.5) and an arm of 1.2, this one covers x
      // from 2.8 to 4 and z from 3.4 to 3.5.
      SceneObject* lx = Visual(s, a, "Corner", meshes::Box({arm, 0.01f, 0.1f}), paint,
                               corner + Vec3(-sx * arm * 0.5f, 0.f, -sz * 0.05f));
      SceneObject* lz = Visual(s, a, "Corner", meshes::Box({0.1f, 0.01f, arm}), paint,
                               corner + Vec3(-sx * 0.05f, 0.f, -sz * arm * 0.5f));
      lx->GetComponent<engine::MeshRenderer>()->castShadows = false;
      lz->GetComponent<engine::MeshRenderer>()->castShadows = false;
    }
  }
  return r;
}

// Both points are local to the root. Only the yaw is set, so the player stands upright even when
// the target is at another height.
SceneObject* PlayerSpawn(Scene& s, SceneObject* root, const Vec3& pos, const Vec3& lookAt) {
  SceneObject* p = s.CreateObject("PlayerSpawn", root);
  p->node().SetLocalPosition(pos);
  p->node().SetLocalEulerAngles({0.f, engine::YawDegrees(lookAt - pos), 0.f});
  return p;
}

// Copies the handles of the root, spawn and truck into the site's record. The spawn areas and the
// atmosphere are left for the calling builder to fill in.
ClientSiteRefs Refs(SceneObject* root, SceneObject* spawn, const ClientTruckRefs& truck) {
  ClientSiteRefs r;
  r.root = root;
  r.playerSpawn = spawn;
  r.truck = truck.parts.truck;
  r.cab = truck.parts.cab;
  r.doorLeft = truck.parts.doorLeft;
  r.doorRight = truck.parts.doorRight;
  r.loadArea = truck.parts.loadArea;
  r.loadAreaSize = kTruckLoadAreaSize;
  r.truckController = truck.controller;
  return r;
}

// Gives the site its world position. The root is never rotated, so directions in site coordinates
// match world directions.
SceneObject* SiteRoot(Scene& s, int index) {
  SceneObject* root = s.CreateObject("ClientSite" + std::to_string(index));
  root->node().SetPosition(ClientSitePosition(index));
  return root;
}

// A small car; a wreck has lost its wheels and shows rust.
SceneObject* Car(Scene& s, SceneObject* parent, const Vec3& pos, float yaw, Vec4 paint, bool wreck,
                 float tilt = 0.f) {
  // The car's origin is at ground level under its middle, so yaw and tilt turn it about that point
  // and `pos` can be given directly on the surfacing.
  SceneObject* car = s.CreateObject(wreck ? "CarWreck" : "Car", parent);
  car->node().SetLocalPosition(pos);
  car->node().SetLocalEulerAngles({0.f, yaw, tilt});
  Visual(s, car, "Body", meshes::RoundedBox({1.75f, 0.7f, 4.1f}, 0.15f), paint, {0.f, 0.5f, 0.f});
  Visual(s, car, "Cabin", meshes::RoundedBox({1.55f, 0.55f, 2.0f}, 0.14f), Shade(paint, 0.9f),
         {0.f, 1.1f, 0.2f});
  // The glass is 3 cm wider than the cabin but shorter, so it shows as a thin band on the two
  // sides and stays buried at front and back.
  Visual(s, car, "Windows", meshes::Box({1.58f, 0.36f, 1.7f}), kGlass, {0.f, 1.12f, 0.2f});
  // The cylinders are turned 90 degrees about Z to lay their axis across the car. The centre
  // height equals the radius, 0.33 for a wheel and 0.3 for a hub, so both touch the ground.
  for (float z : {-1.3f, 1.3f})
    for (float x : {-0.88f, 0.88f})
      Visual(s, car, wreck ? "Hub" : "Wheel",
             meshes::Cylinder(wreck ? 0.3f : 0.33f, wreck ? 0.08f : 0.22f, 14), wreck ? kDarkSteel : kTyre,
             {x, wreck ? 0.3f : 0.33f, z}, {0.f, 0.f, 90.f});
  if (wreck) Visual(s, car, "RustPatch", meshes::Box({1.77f, 0.3f, 0.9f}), kRust, {0.f, 0.45f, -1.2f});
  // One box stands in for the whole car. It spans 0 to 1.4 in height, just over the cabin's top at
  // 1.375, and the stacked wreck in the scrapyard relies on that 1.4.
  car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.4f, 4.1f});
  car->GetComponent<engine::BoxCollider>()->SetCenter({0.f, 0.7f, 0.f});
  kit::Surfaced(car, engine::Surface::PaintedMetal);
  return car;
}

// A pressed car block, a metre-and-a-bit each way.
SceneObject* CrushedCar(Scene& s, SceneObject* parent, const Vec3& pos, float yaw, Vec4 paint) {
  SceneObject* c = s.CreateObject("CrushedCar", parent);
  c->node().SetLocalPosition(pos);
  c->node().SetLocalEulerAngles({0.f, yaw, 0.f});
  Visual(s, c, "Block", meshes::RoundedBox({1.8f, 0.9f, 1.1f}, 0.08f), paint, {0.f, 0.45f, 0.f});
  // Slightly larger than the block in width and depth, so the rust shows as a stripe on the four
  // sides instead of fighting with the paint for depth.
  Visual(s, c, "Band", meshes::Box({1.82f, 0.25f, 1.12f}), kRust, {0.f, 0.3f, 0.f});
  Visual(s, c, "Glass", meshes::Box({1.0f, 0.12f, 1.13f}), kGlass, {0.2f, 0.72f, 0.f});
  // The collider matches the block, with its base at the object's origin, so blocks stack in steps
  // of 0.9.
  c->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.9f, 1.1f});
  c->GetComponent<engine::BoxCollider>()->SetCenter({0.f, 0.45f, 0.f});
  kit::Surfaced(c, engine::Surface::PaintedMetal);
  return c;
}

// A soft heap of sand or gravel; only its core is solid so it does not feel like a wall.
SceneObject* Heap(Scene& s, SceneObject* parent, const Vec3& pos, float radius, float height, Vec4 color) {
  SceneObject* h =
      Visual(s, parent, "Heap", meshes::Cone(radius, height, 20), color, pos + Vec3(0.f, height * 0.5f, 0.f));
  h->GetComponent<engine::MeshRenderer>()->surface = engine::Surface::Gravel;
  // The box is as wide as the radius, half of the cone's full width, and 0.7 of its height. A heap
  // of radius 3 and height 1.8 gets a box of 3 x 1.26 x 3, and the outer slope has no collider.
  h->AddComponent<engine::BoxCollider>()->SetSize({radius, height * 0.7f, radius});
  return h;
}

// A pallet loaded with a wrapped stack of blocks or sacks.
SceneObject* LoadedPallet(Scene& s, SceneObject* parent, const Vec3& pos, float yaw, Vec4 load,
                          float height) {
  // The load is a child of the pallet, so it follows the pallet's place and yaw. It rests 0.144
  // above the pallet's base, the same step used where pallets are stacked: a load 0.9 high is
  // centred at 0.594.
  SceneObject* p = BuildPallet(s, &parent->node(), pos, yaw);
  SceneObject* l = Visual(s, p, "Load", meshes::RoundedBox({1.1f, height, 0.95f}, 0.05f), load,
                          {0.f, 0.144f + height * 0.5f, 0.f});
  l->AddComponent<engine::BoxCollider>()->SetSize({1.1f, height, 0.95f});
  return p;
}

// ---------------------------------------------------------------------------------------------
// Site 0: a small fenced gravel yard behind a garage; one truck, two spawn areas.

ClientSiteRefs BuildTutorialYard(Scene& s) {
  SceneObject* root = SiteRoot(s, 0);
  engine::Node* n = &root->node();
  const Vec4 ground = kGravel;
  // The surfacing is given as full size and the fence below as half extents, so 32 x 26 goes with
  // 16 x 13; change them together. The gate gap is 7 wide for a road of 6, and both are centred on
  // the same x.
  Ground(s, root, {32.f, 26.f}, ground, engine::Surface::Gravel, 0.f, 6.f);
  FenceYard(s, root, 16.f, 13.f, FenceStyle::Wire, 0.f, 3.5f);

  const ClientTruckRefs truck = BuildClientTruckWithBehaviour(s, n, {3.f, kYard, -3.f}, 0.f, kCabYellow);
  SceneObject* spawn = PlayerSpawn(s, root, {-4.f, kYard, 5.f}, {3.f, 0.f, -3.f});
  ClientSiteRefs r = Refs(root, spawn, truck);
  // The yard's colour is passed on so that the patch can be a darker shade of the ground it lies
  // on.
  r.spawnAreas.push_back(SpawnArea(s, root, 0, {-8.5f, kYard, -2.5f}, {4.f, 3.5f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 1, {10.f, kYard, 6.f}, {3.5f, 3.f}, ground));
  // skyZenith is not set by any of the four builders, so it keeps the default of its type. The fog
  // ends far short of the 400 m to the origin here and at the other sites.
  r.atmosphere = {.ambient = {0.5f, 0.52f, 0.56f},
                  .fogColor = {0.68f, 0.76f, 0.84f},
                  .fogStart = 45.f,
                  .fogEnd = 160.f,
                  .sunEuler = {-48.f, -60.f, 0.f},
                  .sunColor = {1.f, 0.96f, 0.88f}};

  BuildShed(s, n, {-10.f, kYard, -10.f}, 0.f, 6.f, 4.f, kConcrete);
  BuildDumpster(s, n, {11.5f, kYard, -10.5f}, 0.f, kDumpsterGreen);
  BuildPallet(s, n, {-13.8f, kYard, 10.f}, 5.f);
  // Each further pallet is raised by 0.144 and turned a little, so the stack looks hand-made.
  BuildPallet(s, n, {-13.8f, kYard + 0.144f, 10.f}, -4.f);
  BuildPallet(s, n, {-13.8f, kYard + 0.288f, 10.f}, 12.f);
  BuildPallet(s, n, {-12.2f, kYard, 11.3f}, 80.f);
  BuildCrate(s, n, {-6.2f, kYard, -11.6f}, 15.f, 0.8f);
  // Raised by 0.8, the size of the crate beneath it; the two values have to change together.
  BuildCrate(s, n, {-6.3f, kYard + 0.8f, -11.5f}, 40.f, 0.6f);
  BuildOilDrum(s, n, {13.8f, kYard, -4.f}, 0.f, kDrumBlue);
  BuildOilDrum(s, n, {14.2f, kYard, -3.2f}, 0.f, kRust);
  BuildOilDrum(s, n, {13.3f, kYard, -3.3f}, 0.f, kDrumBlue);
  BuildTyre(s, n, {14.f, kYard, 11.5f}, 0.f, 3);
  BuildPallet(s, n, {-8.5f, kYard, 8.5f}, 10.f);
  BuildCrate(s, n, {-8.7f, kYard + 0.144f, 8.4f}, 18.f, 0.7f);
  BuildCrate(s, n, {-8.1f, kYard + 0.144f, 8.9f}, 2.f, 0.5f);
  // The cones stand just beside the 7 m gate opening, so the way from the gate stays clear.
  for (float x : {-3.6f, 3.6f}) BuildTrafficCone(s, n, {x, kYard, 12.2f}, 0.f);
  BuildTrafficCone(s, n, {-1.5f, kYard, 10.5f}, 30.f);
  BuildLampPost(s, n, {-15.f, kYard, 3.f}, -90.f);
  BuildLampPost(s, n, {15.f, kYard, -8.f}, 90.f);
  // The first two piles lie inside the spawn areas, the third in a free corner. The last argument
  // is different for each pile across the four sites, 1 to 13.
  BuildTrashPile(s, n, {-9.f, kYard, -3.f}, 0.f, 1.6f, 1);
  BuildTrashPile(s, n, {9.f, kYard, 6.5f}, 30.f, 1.3f, 2);
  BuildTrashPile(s, n, {6.f, kYard, -10.f}, 0.f, 1.0f, 3);
  const Vec3 trees[] = {{-21.f, 0.f, -8.f}, {-20.f, 0.f, 7.f}, {21.f, 0.f, 2.f},  {19.f, 0.f, -17.f},
                        {-6.f, 0.f, -19.f}, {9.f, 0.f, -20.f}, {-9.f, 0.f, 19.f}, {11.f, 0.f, 21.f}};
  // The bound must match the number of positions in the array. The trees stand outside the fence
  // at grass level, y = 0; conifers take the indices 0, 3 and 6, and the size argument cycles
  // through 5, 6.5 and 8.
  for (int i = 0; i < 8; ++i)
    BuildTree(s, n, trees[i], static_cast<float>(i) * 47.f, 5.f + static_cast<float>(i % 3) * 1.5f,
              i % 3 == 0 ? TreeStyle::Conifer : TreeStyle::Round);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Site 1: a construction lot with a concrete frame going up, behind steel hoarding.

ClientSiteRefs BuildConstructionLot(Scene& s) {
  SceneObject* root = SiteRoot(s, 1);
  engine::Node* n = &root->node();
  const Vec4 ground = kDirt;
  Ground(s, root, {46.f, 36.f}, ground, engine::Surface::Gravel, -2.f, 7.f);
  // The half extents are again half of the surfacing above. The gate is off centre at x = -2 and 8
  // wide, and the haul road uses the same x to line up with it.
  FenceYard(s, root, 23.f, 18.f, FenceStyle::Metal, -2.f, 4.f);
  // A gravel haul road from the gate to the frame.
  BuildGroundPatch(s, n, {-2.f, kYard + 0.01f, 6.f}, 0.f, {6.f, 24.f}, kGravel, 0.2f, engine::Surface::Gravel)
      ->SetName("HaulRoad");

  const ClientTruckRefs truck = BuildClientTruckWithBehaviour(s, n, {4.f, kYard, 1.f}, 15.f, kCabBlue);
  // The player starts on the haul road, just inside the gate, facing the truck.
  SceneObject* spawn = PlayerSpawn(s, root, {-3.f, kYard, 9.f}, {4.f, 0.f, 1.f});
  ClientSiteRefs r = Refs(root, spawn, truck);
  r.spawnAreas.push_back(SpawnArea(s, root, 0, {-13.f, kYard, 4.f}, {5.f, 4.f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 1, {14.f, kYard, -5.f}, {4.f, 4.f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 2, {13.f, kYard, 11.f}, {4.f, 3.f}, ground));
  r.atmosphere = {.ambient = {0.52f, 0.5f, 0.48f},
                  .fogColor = {0.78f, 0.72f, 0.62f},
                  .fogStart = 35.f,
                  .fogEnd = 140.f,
                  .sunEuler = {-40.f, -50.f, 0.f},
                  .sunColor = {1.f, 0.9f, 0.76f}};

  // The frame: a grid of columns under two floor slabs, at the back of the lot.
  SceneObject* frame = s.CreateObject("Frame", root);
  // The parts below are placed relative to this point, so the frame and its scaffold can be moved
  // as one.
  frame->node().SetLocalPosition({-10.f, kYard, -12.5f});
  // Columns stand at x = -6, -2, 2 and 6 in two rows at z = -2 and 2. They are 6.4 high and
  // centred at 3.2, so they start at the ground and reach the upper slab.
  for (int ix = 0; ix < 4; ++ix)
    for (int iz = 0; iz < 2; ++iz)
      SolidVisual(s, frame, "Column", {0.4f, 6.4f, 0.4f}, kConcrete,
                  {-6.f + 4.f * ix, 3.2f, -2.f + 4.f * iz});
  SolidVisual(s, frame, "Slab", {13.f, 0.3f, 5.f}, Shade(kConcrete, 0.95f), {0.f, 3.2f, 0.f});
  SolidVisual(s, frame, "Slab", {13.f, 0.3f, 5.f}, Shade(kConcrete, 0.95f), {0.f, 6.4f, 0.f});
  // Applied after the columns and slabs exist and before the rebar and scaffold are added, so at
  // this point the frame holds nothing but its concrete.
  kit::Surfaced(frame, engine::Surface::Concrete);
  // The bars rise from the columns' two rows in turn. They span 6.5 to 7.7 in height, so their
  // feet are sunk 5 cm into the upper slab, whose top is at 6.55.
  for (int i = 0; i < 6; ++i)
    Visual(s, frame, "Rebar", meshes::Cylinder(0.02f, 1.2f, 6), kRust,
           {-6.f + 2.4f * i, 7.1f, -2.f + (i % 2) * 4.f});
  // Scaffold on the frame's front.
  for (int i = 0; i < 5; ++i)
    Visual(s, frame, "Standard", meshes::Cylinder(0.04f, 6.f, 8), kSafetyOrange, {-6.f + 3.f * i, 3.f, 3.f});
  for (float y : {1.f, 3.f, 5.f})
    Visual(s, frame, "Ledger", meshes::Box({12.2f, 0.06f, 0.06f}), kSafetyOrange, {0.f, y, 3.f});
  // The planks lie on the middle ledger at height 3 and stretch outwards from it. The scaffold has
  // no colliders, unlike the columns and slabs.
  Visual(s, frame, "Planks", meshes::Box({12.f, 0.05f, 0.7f}), kPlank, {0.f, 3.05f, 3.35f});

  Heap(s, root, {-19.f, kYard, -3.f}, 3.f, 1.8f, Hex(0xC8AE7E));
  Heap(s, root, {-19.5f, kYard, -9.f}, 2.4f, 1.4f, kGravel);
  // A pitch of 1.4 leaves room between loads 1.1 wide, even for those turned by 6 degrees.
  for (int i = 0; i < 4; ++i)
    LoadedPallet(s, root, {3.f + 1.4f * i, kYard, -14.5f}, static_cast<float>(i % 2) * 6.f, kConcrete, 0.9f);
  LoadedPallet(s, root, {3.7f, kYard, -13.f}, 90.f, Hex(0xC9B99A), 0.6f);
  BuildShed(s, n, {17.f, kYard, -14.5f}, 0.f, 5.f, 4.f, kCabBlue);
  BuildPortableToilet(s, n, {20.8f, kYard, -9.f}, -90.f, kCabBlue);
  BuildPortableToilet(s, n, {20.8f, kYard, -7.6f}, -90.f, Hex(0x5E8C4A));
  for (int i = 0; i < 4; ++i) BuildConcreteBarrier(s, n, {7.f + 2.05f * i, kYard, 16.5f}, 0.f);
  // A line of cones along the haul road's right edge, which is at x = 1.
  for (int i = 0; i < 4; ++i) BuildTrafficCone(s, n, {1.4f, kYard, 8.f + 2.2f * i}, 0.f);
  LoadedPallet(s, root, {-6.5f, kYard, 15.5f}, 8.f, Hex(0xC9B99A), 0.6f);
  // Two barriers continue one line: turned by 90 degrees, they are spaced along z by the same 2.05
  // used along x for the row at the front.
  BuildConcreteBarrier(s, n, {-12.f, kYard, 11.f}, 90.f);
  BuildConcreteBarrier(s, n, {-12.f, kYard, 13.05f}, 90.f);
  BuildDumpster(s, n, {-20.f, kYard, 14.5f}, 90.f, kRust);
  BuildLampPost(s, n, {-22.f, kYard, 5.f}, -90.f);
  BuildLampPost(s, n, {22.f, kYard, 4.f}, 90.f);
  BuildOilDrum(s, n, {9.f, kYard, -13.5f}, 0.f, kSafetyOrange);
  BuildOilDrum(s, n, {9.7f, kYard, -13.8f}, 0.f, kSafetyOrange);
  BuildTrashPile(s, n, {-13.f, kYard, 3.f}, 0.f, 1.8f, 4);
  BuildTrashPile(s, n, {14.f, kYard, -5.5f}, 40.f, 1.5f, 5);
  BuildTrashPile(s, n, {12.f, kYard, 11.f}, 90.f, 1.2f, 6);
  const Vec3 trees[] = {{-28.f, 0.f, -10.f}, {-27.f, 0.f, 12.f}, {28.f, 0.f, -4.f}, {27.f, 0.f, 14.f},
                        {0.f, 0.f, -24.f},   {14.f, 0.f, -25.f}, {-16.f, 0.f, 24.f}};
  // Odd indices give the taller conifers, even ones the round trees.
  for (int i = 0; i < 7; ++i)
    BuildTree(s, n, trees[i], static_cast<float>(i) * 61.f, 6.f + static_cast<float>(i % 2) * 2.f,
              i % 2 ? TreeStyle::Conifer : TreeStyle::Round);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Site 2: a scrapyard behind a brick workshop, wrecks and tyres everywhere.

ClientSiteRefs BuildScrapyard(Scene& s) {
  SceneObject* root = SiteRoot(s, 2);
  engine::Node* n = &root->node();
  const Vec4 ground = Shade(kAsphalt, 1.1f);
  // The ground is a lighter shade of the asphalt used for the road, so the yard's edge stays
  // visible at the gate.
  Ground(s, root, {44.f, 34.f}, ground, engine::Surface::Asphalt, 6.f, 7.f);
  FenceYard(s, root, 22.f, 17.f, FenceStyle::Metal, 6.f, 4.f);

  const ClientTruckRefs truck = BuildClientTruckWithBehaviour(s, n, {2.f, kYard, 2.f}, -25.f, kCabRed);
  SceneObject* spawn = PlayerSpawn(s, root, {7.f, kYard, 10.f}, {2.f, 0.f, 2.f});
  ClientSiteRefs r = Refs(root, spawn, truck);
  r.spawnAreas.push_back(SpawnArea(s, root, 0, {-12.f, kYard, 6.f}, {4.5f, 4.f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 1, {13.f, kYard, -2.f}, {4.f, 3.5f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 2, {-3.f, kYard, -6.f}, {4.f, 2.5f}, ground));
  r.atmosphere = {.ambient = {0.46f, 0.46f, 0.5f},
                  .fogColor = {0.6f, 0.62f, 0.66f},
                  .fogStart = 30.f,
                  .fogEnd = 120.f,
                  .sunEuler = {-34.f, 12.f, 0.f},
                  .sunColor = {1.f, 0.86f, 0.7f}};

  // The workshop fills the back of the yard; its roller door opens onto the wrecks.
  BuildShed(s, n, {-8.f, kYard, -13.f}, 0.f, 12.f, 7.f, kBrick);
  BuildShed(s, n, {8.f, kYard, -14.f}, 0.f, 5.f, 5.f, Shade(kConcrete, 0.9f));
  const Vec4 paints[] = {Hex(0x6F8FA6), Hex(0xB9A98A), Hex(0x8A4B45), Hex(0x7D8C6A), Hex(0xC7C2B5)};
  Car(s, root, {-17.f, kYard, -4.f}, 80.f, paints[0], true);
  // The next wreck is stacked on this one: it is raised by 1.4, the height of the car's collider,
  // and tilted by 4 degrees. Moving one means moving both.
  Car(s, root, {-17.5f, kYard, 13.f}, 95.f, paints[1], true);
  Car(s, root, {-17.5f, kYard + 1.4f, 13.f}, 88.f, paints[2], true, 4.f);
  Car(s, root, {18.f, kYard, 9.f}, -70.f, paints[3], true);
  Car(s, root, {17.f, kYard, -11.f}, 10.f, paints[4], true);
  Car(s, root, {12.f, kYard, 4.2f}, 4.f, paints[2], true, -3.f);
  BuildTyre(s, n, {4.f, kYard, 8.2f}, 0.f, 2);
  BuildTyre(s, n, {3.3f, kYard, 8.8f}, 0.f, 1);
  // A pyramid of 3, 2 and 1 blocks. Each layer is raised by one block height, 0.9, and shifted by
  // 0.95, half the pitch, so its blocks rest across the gaps below: x = 12, 13.9, 15.8, then
  // 12.95, 14.85, then 13.9. The modulo keeps the paint index inside the five colours; the top
  // block has 6 % 5 = 1.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3 - i; ++j)
      CrushedCar(s, root, {12.f + 1.9f * j + 0.95f * i, kYard + 0.9f * i, 14.5f},
                 static_cast<float>((i + j) % 3) * 3.f, paints[(i * 3 + j) % 5]);
  BuildTyre(s, n, {-20.f, kYard, 2.f}, 0.f, 4);
  BuildTyre(s, n, {-19.2f, kYard, 2.8f}, 0.f, 3);
  BuildTyre(s, n, {-20.2f, kYard, 3.4f}, 0.f, 5);
  BuildTyre(s, n, {-6.f, kYard, 14.8f}, 0.f, 2);
  BuildTyre(s, n, {-5.2f, kYard, 15.4f}, 0.f, 1);
  for (int i = 0; i < 5; ++i)
    BuildOilDrum(s, n, {1.f + 0.65f * i, kYard, -9.2f - 0.1f * (i % 2)}, 0.f, i % 2 ? kRust : kDrumBlue);
  // Stands on the row above: 0.88 lifts it onto the drums, and x = 1.3 lies between the first two,
  // at 1 and 1.65.
  BuildOilDrum(s, n, {1.3f, kYard + 0.88f, -9.2f}, 0.f, kRust);
  BuildDumpster(s, n, {19.5f, kYard, -4.5f}, -90.f, kRust);
  BuildDumpster(s, n, {-20.f, kYard, -11.f}, 90.f, kDumpsterGreen);
  BuildPallet(s, n, {-2.f, kYard, 15.5f}, 0.f);
  BuildCrate(s, n, {-0.6f, kYard, 15.6f}, 10.f, 0.9f);
  BuildLampPost(s, n, {-21.f, kYard, 8.f}, -90.f);
  BuildLampPost(s, n, {21.f, kYard, 3.f}, 90.f);
  // The first three piles are at the exact centres of the three spawn areas, so they need to move
  // with them. The fourth is loose dressing.
  BuildTrashPile(s, n, {-12.f, kYard, 6.f}, 0.f, 2.f, 7);
  BuildTrashPile(s, n, {13.f, kYard, -2.f}, 20.f, 1.6f, 8);
  BuildTrashPile(s, n, {-3.f, kYard, -6.f}, 0.f, 1.4f, 9);
  BuildTrashPile(s, n, {8.f, kYard, 4.f}, 0.f, 1.f, 10);
  const Vec3 trees[] = {
      {-27.f, 0.f, 0.f}, {-26.f, 0.f, -14.f}, {27.f, 0.f, -8.f}, {26.f, 0.f, 10.f}, {-12.f, 0.f, 23.f}};
  for (int i = 0; i < 5; ++i)
    BuildTree(s, n, trees[i], static_cast<float>(i) * 71.f, 7.f, TreeStyle::Conifer);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Site 3: the backyard of a market hall: loading dock, crates and bins, behind a wooden fence.

ClientSiteRefs BuildMarketBackyard(Scene& s) {
  SceneObject* root = SiteRoot(s, 3);
  engine::Node* n = &root->node();
  const Vec4 ground = kAsphalt;
  // The gate's x is -6. The front fence below is placed by hand because FenceYard would also close
  // the back, so its gap has to be kept in line with this value.
  Ground(s, root, {40.f, 30.f}, ground, engine::Surface::Asphalt, -6.f, 6.f);
  // The hall's back wall closes the yard at the back; fences on the other three sides.
  BuildFence(s, n, {20.f, kYard, 15.f}, 90.f, 30.f, FenceStyle::Wood);
  BuildFence(s, n, {-20.f, kYard, -15.f}, -90.f, 30.f, FenceStyle::Wood);
  // The left run ends at x = -10 and the next begins at -2, leaving an 8 m gap centred on the road
  // at -6.
  BuildFence(s, n, {-20.f, kYard, 15.f}, 0.f, 10.f, FenceStyle::Wood);
  BuildFence(s, n, {-2.f, kYard, 15.f}, 0.f, 22.f, FenceStyle::Wood);

  SceneObject* hall = s.CreateObject("MarketHall", root);
  // The hall's origin is on the yard's back edge. Its wall is 10 deep and centred at z = -5, so
  // the wall's face is at z = 0 here, and parts at a small positive z sit on that face.
  hall->node().SetLocalPosition({0.f, kYard, -15.f});
  SolidVisual(s, hall, "BackWall", {44.f, 7.f, 10.f}, kBrick, {0.f, 3.5f, -5.f});
  Visual(s, hall, "Coping", meshes::Box({44.4f, 0.3f, 10.4f}), Shade(kConcrete, 0.9f), {0.f, 7.15f, -5.f});
  Visual(s, hall, "Band", meshes::Box({44.02f, 0.25f, 10.02f}), Shade(kBrick, 0.8f), {0.f, 4.5f, -5.f});
  SolidVisual(s, hall, "Dock", {10.f, 1.1f, 2.5f}, kConcrete, {6.f, 0.55f, 1.25f});
  // Comes after the walls and dock but before the doors, glass and metal parts, so that those are
  // not yet children of the hall when concrete is applied.
  kit::Surfaced(hall, engine::Surface::Concrete);
  Visual(s, hall, "DockEdge", meshes::Box({10.f, 0.12f, 0.12f}), kPaintYellow, {6.f, 1.1f, 2.5f});
  for (float x : {3.f, 9.f}) {
    // A door 2.6 high centred at 2.4 has its lower edge at 1.1, level with the top of the dock.
    // The bumpers touch the dock's front face at z = 2.5.
    Visual(s, hall, "DockDoor", meshes::Box({2.6f, 2.6f, 0.08f}), kSteel, {x, 2.4f, 0.02f});
    Visual(s, hall, "DockBumper", meshes::Box({0.3f, 0.4f, 0.2f}), kTyre, {x - 1.f, 0.7f, 2.6f});
    Visual(s, hall, "DockBumper", meshes::Box({0.3f, 0.4f, 0.2f}), kTyre, {x + 1.f, 0.7f, 2.6f});
  }
  Visual(s, hall, "Awning", meshes::Box({11.f, 0.1f, 3.f}), kCabRed, {6.f, 4.2f, 1.5f}, {-8.f, 0.f, 0.f});
  Visual(s, hall, "BackDoor", meshes::Box({1.1f, 2.2f, 0.08f}), kDumpsterGreen, {-9.f, 1.1f, 0.02f});
  Visual(s, hall, "DoorLamp", meshes::RoundedBox({0.3f, 0.16f, 0.2f}, 0.04f), kLampGlow, {-9.f, 2.6f, 0.12f});
  for (float x : {-16.f, -4.f, 14.f})
    Visual(s, hall, "Window", meshes::Box({2.2f, 1.3f, 0.06f}), kGlass, {x, 5.6f, 0.02f});
  Visual(s, hall, "Pipe", meshes::Cylinder(0.08f, 7.f, 8), kSteel, {-12.f, 3.5f, 0.1f});

  const ClientTruckRefs truck = BuildClientTruckWithBehaviour(s, n, {-2.f, kYard, -3.f}, 90.f, kCabYellow);
  SceneObject* spawn = PlayerSpawn(s, root, {4.f, kYard, 5.f}, {-2.f, 0.f, -3.f});
  ClientSiteRefs r = Refs(root, spawn, truck);
  r.spawnAreas.push_back(SpawnArea(s, root, 0, {-14.f, kYard, -6.f}, {4.f, 3.5f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 1, {11.f, kYard, 6.f}, {4.5f, 3.f}, ground));
  r.spawnAreas.push_back(SpawnArea(s, root, 2, {-13.f, kYard, 7.5f}, {3.5f, 3.f}, ground));
  r.atmosphere = {.ambient = {0.5f, 0.47f, 0.46f},
                  .fogColor = {0.82f, 0.7f, 0.6f},
                  .fogStart = 35.f,
                  .fogEnd = 130.f,
                  .sunEuler = {-22.f, 20.f, 0.f},
                  .sunColor = {1.f, 0.82f, 0.62f}};

  // Painted bays along the side fence.
  SceneObject* bays = s.CreateObject("ParkingBays", root);
  // Puts the paint just above the surfacing: the lines cover 0.001 to 0.011 over it, enough to
  // avoid fighting for depth.
  bays->node().SetLocalPosition({0.f, kYard + 0.006f, 0.f});
  for (int i = 0; i < 5; ++i)
    Visual(s, bays, "Line", meshes::Box({0.12f, 0.01f, 4.5f}), Shade(kPaintWhite, 0.9f),
           {6.f + 2.7f * i, 0.f, 12.3f})
        ->GetComponent<engine::MeshRenderer>()
        ->castShadows = false;
  Visual(s, bays, "Line", meshes::Box({10.9f, 0.01f, 0.12f}), Shade(kPaintWhite, 0.9f), {11.4f, 0.f, 10.1f})
      ->GetComponent<engine::MeshRenderer>()
      ->castShadows = false;
  // Parked at x = 7.35, midway between the first two lines at 6 and 8.7.
  Car(s, root, {7.35f, kYard, 12.6f}, 180.f, Hex(0x6F8FA6), false);
  // Produce crates, some empty, some stacked, with fruit showing.
  const Vec4 produce[] = {Hex(0xC8553D), Hex(0xE3A33B), Hex(0x7FA04A), Hex(0xD9C35A)};
  // Two rows of three: i % 3 picks the column and i / 3, an integer division, the row. The yaw
  // looks random but is repeatable, for example i = 3 gives 21 % 11 - 5 = 5 degrees. Even crates
  // get a flattened sphere as their fruit.
  for (int i = 0; i < 6; ++i) {
    const Vec3 at{1.5f + 0.85f * static_cast<float>(i % 3), kYard, -8.8f + 0.8f * static_cast<float>(i / 3)};
    SceneObject* crate = BuildCrate(s, n, at, static_cast<float>(i * 7 % 11) - 5.f, 0.75f);
    if (i % 2 == 0)
      Visual(s, crate, "Produce", meshes::Sphere(0.3f, 12, 8), produce[i % 4], {0.f, 0.72f, 0.f}, Vec3(0.f),
             {1.f, 0.35f, 1.f});
  }
  // Stacked 0.75 up, one crate's height, over the crate with i = 1, which is odd and so has no
  // fruit in the way.
  BuildCrate(s, n, {2.3f, kYard + 0.75f, -8.8f}, 20.f, 0.75f);
  BuildPallet(s, n, {-17.f, kYard, 12.f}, 0.f);
  BuildPallet(s, n, {-17.f, kYard + 0.144f, 12.f}, 8.f);
  BuildPallet(s, n, {-15.5f, kYard, 12.6f}, 95.f);
  LoadedPallet(s, root, {16.f, kYard, -10.f}, 0.f, Hex(0xB08A5A), 1.1f);
  LoadedPallet(s, root, {17.6f, kYard, -10.f}, 5.f, Hex(0xD8CFB8), 0.8f);
  BuildDumpster(s, n, {-4.f, kYard, -12.8f}, 0.f, kCabBlue);
  BuildDumpster(s, n, {-6.3f, kYard, -12.8f}, 0.f, kDumpsterGreen);
  BuildDumpster(s, n, {18.2f, kYard, 1.f}, -90.f, kCabBlue);
  BuildOilDrum(s, n, {-18.8f, kYard, -13.5f}, 0.f, kDumpsterGreen);
  BuildLampPost(s, n, {-19.3f, kYard, 0.f}, -90.f);
  BuildLampPost(s, n, {19.3f, kYard, 9.f}, 90.f);
  BuildTrashPile(s, n, {-14.f, kYard, -6.f}, 0.f, 1.6f, 11);
  BuildTrashPile(s, n, {11.f, kYard, 6.f}, 50.f, 1.8f, 12);
  BuildTrashPile(s, n, {-12.5f, kYard, 8.f}, 0.f, 1.2f, 13);
  const Vec3 trees[] = {{-25.f, 0.f, 4.f}, {-24.f, 0.f, 14.f}, {25.f, 0.f, 0.f},
                        {24.f, 0.f, 12.f}, {4.f, 0.f, 21.f},   {14.f, 0.f, 22.f}};
  // No tree is placed behind the yard, where the hall stands. Indices 1 and 4 are conifers.
  for (int i = 0; i < 6; ++i)
    BuildTree(s, n, trees[i], static_cast<float>(i) * 53.f, 6.5f,
              i % 3 == 1 ? TreeStyle::Conifer : TreeStyle::Round);
  return r;
}

}  // namespace

Vec3 ClientSitePosition(int index) {
  // North, east, south and west of the warehouse, 400 m out: far beyond the fog and the far
  // clip of any camera at another site.
  static const Vec3 kPositions[kClientSiteCount] = {
      {0.f, 0.f, -400.f}, {400.f, 0.f, 0.f}, {0.f, 0.f, 400.f}, {-400.f, 0.f, 0.f}};
  // The unsigned cast makes an out-of-range index wrap instead of reading outside the table: 4
  // gives site 0, and -1 gives site 3.
  return kPositions[static_cast<unsigned>(index) % kClientSiteCount];
}

// The slot in the array must equal the index the builder passes to SiteRoot, because name and
// position come from that index. Static marking has to wait until the builders have added their
// props, and it is told to skip the truck.
ClientSites BuildClientSites(Scene& s) {
  ClientSites sites;
  sites.sites[0] = BuildTutorialYard(s);
  sites.sites[1] = BuildConstructionLot(s);
  sites.sites[2] = BuildScrapyard(s);
  sites.sites[3] = BuildMarketBackyard(s);
  // The yards' scenery stands still; the truck drives.
  for (ClientSiteRefs& site : sites.sites) kit::Static(site.root.Get(), site.truck.Get());
  return sites;
}

// Registers one scene per site, "SitePreview0" onwards. The callback runs when such a scene is
// built, after this loop has ended, so it captures the index by value.
void RegisterSitePreview(engine::SceneManager& scenes) {
  for (int i = 0; i < kClientSiteCount; ++i) {
    scenes.Register("SitePreview" + std::to_string(i), [i](Scene& s) {
      ClientSites sites = BuildClientSites(s);
      const ClientSiteRefs& site = sites.sites[static_cast<size_t>(i)];
      const SiteAtmosphere& air = site.atmosphere;
      // Nothing culls by distance, so the sites out of view are switched off.
      for (int j = 0; j < kClientSiteCount; ++j)
        if (j != i) sites.sites[static_cast<size_t>(j)].root->SetActive(false);

      // These settings belong to the render system, not to an object in the scene, so they are
      // written out in full here instead of relying on what was set before.
      auto& rs = engine::RenderSystem::Get(engine::Engine::Current()).Settings();
      rs.ambientColor = air.ambient;
      rs.fog = true;
      rs.fogColor = air.fogColor;
      rs.fogStart = air.fogStart;
      rs.fogEnd = air.fogEnd;
      rs.sky = true;
      rs.skyZenith = air.skyZenith;

      SceneObject* sun = s.CreateObject("Sun");
      // The sun is placed 30 m over the previewed site, since the site is far from the origin. Its
      // direction comes from the angles on the next line.
      sun->node().SetPosition(site.root->node().Position() + Vec3(0.f, 30.f, 0.f));
      sun->node().SetEulerAngles(air.sunEuler);
      auto* light = sun->AddComponent<engine::DirectionalLight>();
      light->color = air.sunColor;
      light->shadowDistance = 60.f;

      SceneObject* cam = s.CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      // Spawn and truck are children of the site's root while the camera has no parent, so world
      // positions are needed here. The camera is 1.6 m above the spawn point and aims 1.2 m above
      // the truck's origin.
      cam->node().SetPosition(site.playerSpawn->node().Position() + Vec3(0.f, 1.6f, 0.f));
      cam->node().LookAt(site.truck->node().Position() + Vec3(0.f, 1.2f, 0.f));
      auto* camera = cam->AddComponent<engine::Camera>();
      // Matches the fog, so distant geometry fades into the same colour as the cleared background.
      camera->clearColor = Vec4(air.fogColor, 1.f);
      camera->fieldOfView = 62.f;
    });
  }
}

}  // namespace game

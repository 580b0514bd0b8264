/*
 * Builds the warehouse hall under one root object: the shell of floor, walls, door and roof, then
 * the machines and stations at the places the layout gives, and finally loose props and the points
 * where a player can stand. BuildWarehouse sets the order and collects what the station builders
 * return in WarehouseRefs. Shell pieces are gathered as lists of PropPart, and a list becomes a
 * single object through Prop; collision boxes are added separately through Solid. The hall is
 * centred on the origin, with the floor's surface at y = 0, the back wall at -z and the door in
 * the wall at +z.
 */
#include "game/scenes/warehouse_scene.h"

#include <tuple>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/data/tuning.h"
#include "game/presentation/palette.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/machine_intake.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/game_items.h"
#include "game/scenes/trash_templates.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/warehouse_props.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;
namespace wh = warehouse;

namespace {

using kit::NoShadows;
using kit::Prop;
using kit::Solid;
using namespace palette;

// --- the hall ----------------------------------------------------------------------------

void BuildHall(engine::Scene& s, SceneObject* root) {
  const float w = wh::kWidth, d = wh::kDepth, h = wh::kHeight;
  const float hw = w * 0.5f, hd = d * 0.5f, t = 0.4f;
  const float doorL = wh::kDoorCenterX - wh::kDoorWidth * 0.5f,
              doorR = wh::kDoorCenterX + wh::kDoorWidth * 0.5f;

  SceneObject* floor =
      engine::MakeMeshObject(s, "Floor", meshes::Plane({w, d}), kHallFloor, Vec3(0.f), &root->node(),
                             engine::Surface::Concrete);
  kit::Static(floor);
  // The collision box is 1 thick and centred at -0.5, so its top lies exactly at y = 0. It reaches
  // 1 past the floor on each side and so runs on beneath the walls.
  Solid(s, floor, {0.f, -0.5f, 0.f}, {w + 2.f, 1.f, d + 2.f});

  // Walls: back, sides and the front wall around the big door, each with a dark skirting.
  const float leftW = doorL + hw, rightW = hw - doorR;
  // The front wall is two pieces and a lintel around the doorway. With hw = 20 and doorL = -3,
  // leftW is 17 and the left piece is centred at -11.5, so it spans -20 to -3. With h = 8 and a
  // door 5 high, the lintel is 3 tall and centred at 6.5. Skirtings are 0.04 thicker than the
  // wall, which puts their faces 0.02 in front of it; in the same plane the two would flicker.
  std::vector<PropPart> walls = {
      {"Back", meshes::Box({w, h, t}), kHallWall, {0.f, h * 0.5f, -hd}},
      {"BackBase", meshes::Box({w, 1.3f, t + 0.04f}), kSlate, {0.f, 0.65f, -hd}},
      {"Left", meshes::Box({t, h, d}), kHallWall, {-hw, h * 0.5f, 0.f}},
      {"LeftBase", meshes::Box({t + 0.04f, 1.3f, d}), kSlate, {-hw, 0.65f, 0.f}},
      {"Right", meshes::Box({t, h, d}), kHallWall, {hw, h * 0.5f, 0.f}},
      {"RightBase", meshes::Box({t + 0.04f, 1.3f, d}), kSlate, {hw, 0.65f, 0.f}},
      {"FrontL", meshes::Box({leftW, h, t}), kHallWall, {-hw + leftW * 0.5f, h * 0.5f, hd}},
      {"FrontLBase", meshes::Box({leftW, 1.3f, t + 0.04f}), kSlate, {-hw + leftW * 0.5f, 0.65f, hd}},
      {"FrontR", meshes::Box({rightW, h, t}), kHallWall, {hw - rightW * 0.5f, h * 0.5f, hd}},
      {"FrontRBase", meshes::Box({rightW, 1.3f, t + 0.04f}), kSlate, {hw - rightW * 0.5f, 0.65f, hd}},
      {"Lintel",
       meshes::Box({wh::kDoorWidth, h - wh::kDoorHeight, t}),
       kHallWall,
       {wh::kDoorCenterX, (h + wh::kDoorHeight) * 0.5f, hd}},
  };
  // High window bands on the side walls.
  for (float side : {-1.f, 1.f}) {
    // A pane is 3.6 long and starts at z, hence the centre at z + 1.8 and a gap of 1.4 before the
    // next one. In x it is moved in by half the wall and half its own 0.06, so it sits on the
    // wall's inner face instead of being buried in it.
    for (float z = -hd + 3.f; z < hd - 2.f; z += 5.f)
      walls.push_back({"Window",
                       meshes::Box({0.06f, 1.2f, 3.6f}),
                       {0.72f, 0.86f, 0.95f, 1.f},
                       {side * (hw - t * 0.5f - 0.03f), h - 2.2f, z + 1.8f}});
  }
  SceneObject* wallObj = kit::Surfaced(Prop(s, "Walls", root, walls), engine::Surface::Concrete);
  NoShadows(kit::Static(wallObj));  // the sun stands in for the hall's lights and must reach the floor
  // Collision uses one plain box a side; skirting and windows stand out by 0.06 at most and get
  // none.
  Solid(s, wallObj, {0.f, h * 0.5f, -hd}, {w, h, t});
  Solid(s, wallObj, {-hw, h * 0.5f, 0.f}, {t, h, d});
  Solid(s, wallObj, {hw, h * 0.5f, 0.f}, {t, h, d});
  Solid(s, wallObj, {0.f, h * 0.5f, hd}, {w, h, t});  // the shut door closes the gap

  // The big roller door: slats in a hazard-striped frame.
  std::vector<PropPart> door;
  // Slats are 0.46 tall at a pitch of 0.5, which leaves a slit of 0.04 between neighbours; the
  // first spans 0.02 to 0.48.
  for (float y = 0.25f; y < wh::kDoorHeight; y += 0.5f)
    door.push_back(
        {"Slat", meshes::Box({wh::kDoorWidth, 0.46f, 0.12f}), {0.66f, 0.7f, 0.74f, 1.f}, {0.f, y, 0.f}});
  door.push_back({"Box",
                  meshes::Box({wh::kDoorWidth + 0.6f, 0.7f, 0.7f}),
                  kSlate,
                  {0.f, wh::kDoorHeight + 0.35f, -0.2f}});
  for (float side : {-1.f, 1.f}) {
    // The post's centre lies half its width beyond the door's edge, so its inner side meets the
    // slats without covering them.
    door.push_back({"Post",
                    meshes::Box({0.3f, wh::kDoorHeight, 0.3f}),
                    kYellow,
                    {side * (wh::kDoorWidth * 0.5f + 0.15f), wh::kDoorHeight * 0.5f, -0.1f}});
    // The blocks are 0.32 deep against the post's 0.3, so the stripes show in front of its
    // surface.
    for (float y = 0.6f; y < wh::kDoorHeight; y += 1.2f)
      door.push_back({"Stripe",
                      meshes::Box({0.32f, 0.35f, 0.32f}),
                      kCharcoal,
                      {side * (wh::kDoorWidth * 0.5f + 0.15f), y, -0.1f},
                      {0.f, 0.f, 30.f}});
  }
  // Door parts take x = 0 as the door's centre, and this offset moves them into place. At hd - 0.3
  // the slats end at hd - 0.24, just clear of the wall's inner face at hd - 0.2.
  NoShadows(Prop(s, "BigDoor", root, door, {{wh::kDoorCenterX, 0.f, hd - 0.3f}}));

  // Roof with trusses, strip lights and skylights.
  std::vector<PropPart> roof = {
      {"Ceiling", meshes::Box({w, 0.3f, d}), {0.7f, 0.72f, 0.75f, 1.f}, {0.f, h + 0.15f, 0.f}}};
  // Trusses stand 6 apart with a lamp midway, at x + 3. The lamp's top is at h - 0.84, below the
  // trusses' underside at h - 0.7.
  for (float x = -hw + 4.f; x < hw - 1.f; x += 6.f) {
    roof.push_back({"Truss", meshes::Box({0.35f, 0.7f, d}), kTruss, {x, h - 0.35f, 0.f}});
    roof.push_back({"Lamp", meshes::Box({0.5f, 0.12f, d * 0.7f}), kStripLight, {x + 3.f, h - 0.9f, 0.f}});
  }
  // The ceiling casts no shadow for the same reason as the walls: it would keep the sun off the
  // floor.
  NoShadows(kit::Static(Prop(s, "Roof", root, roof)));

  // Walkway lines from the door into the hall.
  std::vector<PropPart> lines = {
      {"WalkL", meshes::Box({0.14f, 0.01f, 22.f}), kYellow, {-1.2f, 0.005f, 2.f}},
      {"WalkR", meshes::Box({0.14f, 0.01f, 22.f}), kYellow, {1.6f, 0.005f, 2.f}},
      {"Cross", meshes::Box({26.f, 0.01f, 0.14f}), kYellow, {-3.f, 0.005f, 1.2f}},
  };
  // The strips are 0.01 thick and centred at 0.005, so they rest on the floor with their tops just
  // above it. They get no collider, so nothing catches on them.
  Prop(s, "FloorLines", root, lines);
}

void BuildDressing(engine::Scene& s, SceneObject* root) {
  SceneObject* fork = props::Forklift(s, {15.5f, 0.f, 0.5f}, -130.f);
  fork->node().SetParent(&root->node(), true);
  // The collider's centre is relative to the prop, not the hall: it stays near zero although the
  // forklift stands at x = 15.5. A y of half the height puts the box's foot on the floor.
  Solid(s, fork, {0.f, 1.2f, 0.3f}, {1.3f, 2.4f, 2.6f});
  // A loaded pallet in the open floor between the trolley and the storage area.
  SceneObject* loose = props::PalletOfBales(s, {7.5f, 0.f, -2.5f}, 2, 21, 15.f);
  loose->SetName("TrolleyPallet");
  loose->node().SetParent(&root->node(), true);
  Solid(s, loose, {0.f, 0.55f, 0.f}, {2.4f, 1.1f, 1.2f});
  for (auto [x, z, n, seed, yaw] :
       {std::tuple{-12.f, -13.f, 3, 9, 4.f}, std::tuple{-9.f, -13.2f, 4, 12, -3.f},
        std::tuple{3.5f, -12.5f, 2, 15, 12.f}}) {
    SceneObject* p = props::PalletOfBales(s, {x, 0.f, z}, n, seed, yaw);
    p->node().SetParent(&root->node(), true);
    // The box height follows n: 3 and 4 give 2.0 centred at 1.0, while 2 gives 1.1 centred at
    // 0.55.
    Solid(s, p, {0.f, n > 2 ? 1.f : 0.55f, 0.f}, {2.4f, n > 2 ? 2.f : 1.1f, 1.2f});
  }
}

// A named point where the player stands, its eye facing the view's target.
constexpr float kEyeHeight = 1.6f;
SceneObject* Point(engine::Scene& s, SceneObject* root, const std::string& name, const ViewPoint& view) {
  SceneObject* p = s.CreateObject(name, root);
  p->node().SetLocalPosition(view.position + Vec3(0.f, kEyeHeight, 0.f));  // aim from the eye, not the feet
  p->node().LookAt(view.lookAt);
  // Back to the floor with the rotation kept. For a target 5 ahead at height 1.6 the gaze stays
  // level; aimed from the feet it would tilt up by about 18 degrees.
  p->node().SetLocalPosition(view.position);
  return p;
}

}  // namespace

Vec4 MaterialColor(const std::string& material) {
  const Quillmoor::MaterialInfo* m = Quillmoor::MaterialNamed(material);
  return m ? m->color : kMachineSteel;
}

// The root has to come first, because the builders hang their objects on it.
WarehouseRefs BuildWarehouse(engine::Scene& s, const WarehouseLayout& layout) {
  WarehouseRefs refs;
  SceneObject* root = refs.root = s.CreateObject("Warehouse");
  BuildHall(s, root);
  refs.laptopDesk = BuildLaptopDesk(s, root, layout.laptopDesk);
  refs.truck = BuildWarehouseTruck(s, root, layout.warehouseTruck);
  // Baskets and shredders both index kMaterials, so basket i and shredder i handle the same
  // material. That array has four names, so kSortingBasketCount must not exceed four.
  std::array<BasketLook, kSortingBasketCount> baskets;
  for (size_t i = 0; i < baskets.size(); ++i)
    baskets[i] = {wh::kMaterials[i], MaterialColor(wh::kMaterials[i])};
  refs.sortingMachine = BuildSortingMachine(s, root, layout.sortingMachine, layout.baskets, baskets,
                                            GameItemCatalog(), ShippedTuning().sorting);
  for (size_t i = 0; i < refs.shredders.size(); ++i) {
    // sh refers to the element stored in refs, not to a temporary, so it stays usable after this
    // statement.
    ShredderRefs& sh = refs.shredders[i] =
        BuildShredder(s, root, layout.shredders[i], wh::kMaterials[i], MaterialColor(wh::kMaterials[i]),
                      &GameItemCatalog(), ShippedTuning().shredding);
    if (Quillmoor::CrushingMachine* machine = sh.machine) {
      machine->productionSound = AddSource(s, "ProductionSound", "ProductionSound", false, false, sh.root);
      machine->machineRunningSound =
          AddSource(s, "RunningSound", "SortingMachineRunning", false, true, sh.root);
    }
    if (Quillmoor::MachineIntake* intake = sh.intakeItem)
      intake->bladeAudio = AddSource(s, "BladeSound", "ProductionSound", false, false, sh.intake);
  }
  refs.storageArea = BuildStorageArea(s, root, layout.storageArea);
  refs.dispatchBay = BuildDispatchBay(s, root, layout.dispatchBay, TrashBagTemplate());
  refs.restCorner = BuildRestCorner(s, root, layout.restCorner, layout.bed, layout.resetSpawnPoint);
  refs.hireDesk = BuildHireDesk(s, root, layout.hireDesk);
  refs.palletTrolley = BuildPalletTrolley(s, root, layout.palletTrolley);
  BuildDressing(s, root);

  refs.spawnPoint = Point(s, root, wh::kSpawnPoint, layout.playerSpawn);
  // Fixed views (eye points; the player stands there).
  for (std::string_view name : kHallViews) {
    // A name the layout lacks gets no entry in refs.views, so readers must look it up rather than
    // assume it. The key has no prefix: a view "A" is stored under "A" while its object is called
    // "View_A".
    const auto it = layout.views.find(std::string(name));
    if (it != layout.views.end()) refs.views[it->first] = Point(s, root, "View_" + it->first, it->second);
  }
  return refs;
}

}  // namespace game

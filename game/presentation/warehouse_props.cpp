/*
 * Builds warehouse props from lists of coloured boxes, rounded boxes and cylinders. A prop builder
 * lays its parts out around a local origin with y = 0 as the floor, composes them under one root
 * and only then passes the root to Place for position and yaw. Pallets, racks and the forklift
 * also create bales at local slots and parent them to the root before it moves. Variation comes
 * from Mix alone, so the same seed gives the same stock again.
 */
#include "game/presentation/warehouse_props.h"

#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"

namespace game::props {

using engine::MeshPtr;
using engine::PropPart;
using engine::Vec3;
using engine::Vec4;
namespace meshes = engine::meshes;

namespace {
using palette::kBeamOrange;
using palette::kPalletWood;
using palette::kSteelBlue;
using palette::kYellow;
constexpr Vec4 kDark = palette::kGraphite;
constexpr Vec4 kTyre = palette::kRubber;

Vec4 MaterialColor(int i) {
  static const Vec4 kAll[] = {kPaper, kPlastic, kCardboard, kMetal, kWood};
  // The unsigned cast keeps the index in range for negative input too: -1 becomes 4294967295,
  // whose remainder by 5 is 0, which picks kPaper.
  return kAll[static_cast<unsigned>(i) % 5u];
}

// Small deterministic scramble so racks look stocked by hand, not by a pattern.
int Mix(int seed, int i) {
  // The mask clears the sign bit, so callers can use remainders of the result as ranges starting
  // at zero. Seed 1 gives 7919 for i = 0 and 7919 + 104729 + 31 = 112679 for i = 1.
  return (seed * 7919 + i * 104729 + (i * i) * 31) & 0x7fffffff;
}

// Poses a finished prop as a whole: parts and attached bales hang under the root, so their local
// offsets stay as they are. `o` must not be null; it is handed back so that a builder can return
// the call directly.
engine::SceneObject* Place(engine::SceneObject* o, const Vec3& position, float yaw) {
  o->node().SetPosition(position);
  o->node().SetLocalEulerAngles({0.f, yaw, 0.f});
  return o;
}

// The 90 degree turn about Z lays the cylinder on its side, with its axle across the vehicle.
// Callers pass the radius as the height in `at`, so the tyre just touches the floor.
PropPart Wheel(const std::string& name, float radius, float width, const Vec3& at) {
  return {name, meshes::Cylinder(radius, width, 20), kTyre, at, {0.f, 0.f, 90.f}};
}
}  // namespace

// The origin is the middle of the underside: the 0.9 m block is centred at 0.45 m, so a caller
// stacks a bale by passing the height of the surface below it. The straps are 0.02 m wider and
// taller than the block and so stand 0.01 m clear of its faces; at equal size the surfaces would
// coincide and flicker.
engine::SceneObject* Bale(engine::Scene& s, const Vec3& position, Vec4 color, float yaw) {
  // A strapped, slightly rounded block.
  std::vector<PropPart> parts = {
      {"Block", meshes::RoundedBox({1.1f, 0.9f, 1.f}, 0.08f), color, {0.f, 0.45f, 0.f}},
      {"StrapA", meshes::Box({1.12f, 0.92f, 0.05f}), kDark, {0.f, 0.45f, -0.25f}},
      {"StrapB", meshes::Box({1.12f, 0.92f, 0.05f}), kDark, {0.f, 0.45f, 0.25f}},
  };
  return Place(engine::ComposeProp(s, "Bale", parts), position, yaw);
}

engine::SceneObject* PalletOfBales(engine::Scene& s, const Vec3& position, int bales, int seed, float yaw) {
  engine::SceneObject* root =
      engine::ComposeProp(s, "Pallet",
                          {{"Deck", meshes::Box({2.4f, 0.06f, 1.2f}), kPalletWood, {0.f, 0.13f, 0.f}},
                           {"RunnerA", meshes::Box({2.4f, 0.1f, 0.12f}), kPalletWood, {0.f, 0.05f, -0.5f}},
                           {"RunnerB", meshes::Box({2.4f, 0.1f, 0.12f}), kPalletWood, {0.f, 0.05f, 0.5f}}});
  // The deck's top is at 0.13 + 0.03 = 0.16 m, and the upper layer adds one bale height: 0.16 +
  // 0.9 = 1.06 m. The lower slots come first, so no bale hangs in the air when fewer than four are
  // asked for. Change these heights together with the deck or the bale.
  const Vec3 slots[] = {{-0.6f, 0.16f, 0.f}, {0.6f, 0.16f, 0.f}, {-0.6f, 1.06f, 0.f}, {0.6f, 1.06f, 0.f}};
  // A count above 4 is cut to the four slots; zero or less leaves the pallet empty.
  for (int i = 0; i < bales && i < 4; ++i) {
    // One scrambled number picks both the colour and a yaw of -4 to 4 degrees. With seed 1 the
    // first bale gets 7919: remainder 4 by 5 is kWood, and remainder 8 by 9 turns it 4 degrees.
    engine::SceneObject* b =
        Bale(s, slots[i], MaterialColor(Mix(seed, i)), static_cast<float>(Mix(seed, i) % 9) - 4.f);
    b->node().SetParent(&root->node(), false);
  }
  return Place(root, position, yaw);
}

engine::SceneObject* Rack(engine::Scene& s, const Vec3& position, int bays, int seed, float yaw) {
  const float bay = 2.7f, depth = 1.2f, height = 4.6f;
  const float levels[] = {0.15f, 1.65f, 3.15f};
  std::vector<PropPart> parts;
  const float width = bay * static_cast<float>(bays);
  // Neighbouring bays share their uprights, so there is one more pair than bays. Three bays make a
  // width of 8.1 m, with pairs at x = -4.05, -1.35, 1.35 and 4.05.
  for (int i = 0; i <= bays; ++i) {
    const float x = -width * 0.5f + bay * static_cast<float>(i);
    for (float z : {-depth * 0.5f, depth * 0.5f})
      parts.push_back({"Upright", meshes::Box({0.1f, height, 0.1f}), kSteelBlue, {x, height * 0.5f, z}});
  }
  for (float y : levels) {
    for (float z : {-depth * 0.5f, depth * 0.5f})
      parts.push_back({"Beam", meshes::Box({width, 0.14f, 0.08f}), kBeamOrange, {0.f, y + 0.07f, z}});
    // The lowest level has beams but no deck. On the others the deck's top is flush with the
    // beams' top, 0.14 m above the level, which is the height the bales are set at below.
    if (y > 0.5f)
      parts.push_back({"Deck", meshes::Box({width, 0.04f, depth}), kMetal, {0.f, y + 0.12f, 0.f}});
  }
  engine::SceneObject* root = engine::ComposeProp(s, "Rack", parts);
  int n = 0;
  for (int b = 0; b < bays; ++b) {
    const float cx = -width * 0.5f + bay * (static_cast<float>(b) + 0.5f);
    for (float y : levels) {
      // Two bales a bay, 1.24 m between centres; at 1.1 m wide they keep 0.14 m between them,
      // which leaves room for the small yaw.
      for (float dx : {-0.62f, 0.62f}) {
        // The counter also advances for slots left empty, so a gap does not shift the numbers of
        // the slots after it.
        const int r = Mix(seed, n++);
        if (r % 7 == 0) continue;  // a few gaps
        // The remainder is 1 to 6 here, as 0 was a gap, so the yaw runs from -2 to 3 degrees. The
        // colour uses the quotient to be independent of it. With seed 1 the first slot gets 7919:
        // remainder 2 gives -1 degree and 7919 / 7 = 1131 gives kPlastic. The second gets 112679,
        // a multiple of 7, and stays empty.
        engine::SceneObject* bale =
            Bale(s, {cx + dx, y + 0.14f, 0.f}, MaterialColor(r / 7), static_cast<float>(r % 7) - 3.f);
        bale->node().SetParent(&root->node(), false);
      }
    }
  }
  return Place(root, position, yaw);
}

engine::SceneObject* Forklift(engine::Scene& s, const Vec3& position, float yaw) {
  std::vector<PropPart> parts = {
      {"Body", meshes::RoundedBox({1.2f, 0.85f, 1.9f}, 0.1f), kYellow, {0.f, 0.78f, 0.f}},
      {"Counterweight", meshes::RoundedBox({1.24f, 0.75f, 0.45f}, 0.12f), kDark, {0.f, 0.85f, -0.95f}},
      {"Seat", meshes::RoundedBox({0.55f, 0.5f, 0.5f}, 0.08f), kDark, {0.f, 1.45f, -0.35f}},
      {"Roof", meshes::Box({1.2f, 0.07f, 1.25f}), kDark, {0.f, 2.35f, -0.15f}},
      {"PostFL", meshes::Box({0.07f, 1.2f, 0.07f}), kDark, {-0.55f, 1.78f, 0.42f}},
      {"PostFR", meshes::Box({0.07f, 1.2f, 0.07f}), kDark, {0.55f, 1.78f, 0.42f}},
      {"PostBL", meshes::Box({0.07f, 1.2f, 0.07f}), kDark, {-0.55f, 1.78f, -0.72f}},
      {"PostBR", meshes::Box({0.07f, 1.2f, 0.07f}), kDark, {0.55f, 1.78f, -0.72f}},
      {"MastL", meshes::Box({0.1f, 2.6f, 0.12f}), kDark, {-0.42f, 1.35f, 1.02f}},
      {"MastR", meshes::Box({0.1f, 2.6f, 0.12f}), kDark, {0.42f, 1.35f, 1.02f}},
      {"MastBar", meshes::Box({0.94f, 0.1f, 0.1f}), kDark, {0.f, 2.55f, 1.02f}},
      {"Carriage", meshes::Box({1.f, 0.5f, 0.08f}), kDark, {0.f, 0.45f, 1.1f}},
      {"ForkL", meshes::Box({0.14f, 0.06f, 1.15f}), kMetal, {-0.3f, 0.18f, 1.68f}},
      {"ForkR", meshes::Box({0.14f, 0.06f, 1.15f}), kMetal, {0.3f, 0.18f, 1.68f}},
      {"Light", meshes::Cylinder(0.08f, 0.12f, 12), kBeamOrange, {0.f, 2.44f, -0.5f}},
      Wheel("WheelFL", 0.34f, 0.26f, {-0.62f, 0.34f, 0.6f}),
      Wheel("WheelFR", 0.34f, 0.26f, {0.62f, 0.34f, 0.6f}),
      Wheel("WheelBL", 0.28f, 0.24f, {-0.6f, 0.28f, -0.65f}),
      Wheel("WheelBR", 0.28f, 0.24f, {0.6f, 0.28f, -0.65f}),
  };
  engine::SceneObject* root = engine::ComposeProp(s, "Forklift", parts);
  // The forks' top is at 0.18 + 0.03 = 0.21 m, so the load rests 0.01 m above it. Its back face at
  // z = 1.2 clears the carriage, which ends at 1.14.
  engine::SceneObject* load = Bale(s, {0.f, 0.22f, 1.7f}, kPlastic, 0.f);
  load->node().SetParent(&root->node(), false);
  return Place(root, position, yaw);
}

engine::SceneObject* Truck(engine::Scene& s, const Vec3& position, float yaw, Vec4 cabColor, bool openRear) {
  const Vec4 box{0.92f, 0.92f, 0.9f, 1.f};
  const Vec4 glass{0.16f, 0.24f, 0.32f, 1.f};
  const Vec4 stripe = palette::kGreen;
  std::vector<PropPart> parts = {
      {"Chassis", meshes::Box({2.1f, 0.35f, 7.6f}), kDark, {0.f, 0.72f, 0.3f}},
      {"Cab", meshes::RoundedBox({2.4f, 2.1f, 1.9f}, 0.18f), cabColor, {0.f, 1.9f, 3.15f}},
      {"Windscreen", meshes::Box({2.1f, 0.8f, 0.05f}), glass, {0.f, 2.35f, 4.11f}},
      {"SideWindowL", meshes::Box({0.05f, 0.7f, 1.0f}), glass, {-1.21f, 2.35f, 3.3f}},
      {"SideWindowR", meshes::Box({0.05f, 0.7f, 1.0f}), glass, {1.21f, 2.35f, 3.3f}},
      {"Bumper", meshes::Box({2.45f, 0.3f, 0.2f}), kDark, {0.f, 0.85f, 4.15f}},
      {"LampL", meshes::Box({0.35f, 0.18f, 0.05f}), {1.f, 0.95f, 0.75f, 1.f}, {-0.85f, 1.25f, 4.11f}},
      {"LampR", meshes::Box({0.35f, 0.18f, 0.05f}), {1.f, 0.95f, 0.75f, 1.f}, {0.85f, 1.25f, 4.11f}},
      Wheel("WheelFL", 0.52f, 0.4f, {-1.1f, 0.52f, 3.0f}),
      Wheel("WheelFR", 0.52f, 0.4f, {1.1f, 0.52f, 3.0f}),
      Wheel("WheelML", 0.52f, 0.4f, {-1.1f, 0.52f, -1.7f}),
      Wheel("WheelMR", 0.52f, 0.4f, {1.1f, 0.52f, -1.7f}),
      Wheel("WheelBL", 0.52f, 0.4f, {-1.1f, 0.52f, -2.85f}),
      Wheel("WheelBR", 0.52f, 0.4f, {1.1f, 0.52f, -2.85f}),
  };
  // The cargo box: 2.5 x 2.9 x 5.4 m centred at (0, 2.35, -0.6), a green band round it.
  if (openRear) {
    const Vec4 inside{0.72f, 0.72f, 0.7f, 1.f};
    constexpr float kWall = 0.06f;
    // Its top at 1.05 m, over the wheels' tops.
    parts.push_back({"CargoFloor", meshes::Box({2.5f, 0.1f, 5.4f}), inside, {0.f, 1.f, -0.6f}});
    // The shell's panels are set in by half their thickness so that its outside matches the closed
    // box: the roof ends at 3.77 + 0.03 = 3.8 m, the front at z = 2.1 and the sides at x = 1.25.
    parts.push_back({"CargoRoof", meshes::Box({2.5f, kWall, 5.4f}), box, {0.f, 3.77f, -0.6f}});
    parts.push_back({"CargoFront", meshes::Box({2.5f, 2.9f, kWall}), box, {0.f, 2.35f, 2.07f}});
    for (float side : {-1.f, 1.f}) {
      parts.push_back({side < 0.f ? "CargoLeft" : "CargoRight",
                       meshes::Box({kWall, 2.9f, 5.4f}),
                       box,
                       {side * 1.22f, 2.35f, -0.6f}});
      // The open shell needs the band as thin strips, because one solid block would show inside
      // the cargo space. There is none at the rear, which stays open.
      parts.push_back({side < 0.f ? "StripeLeft" : "StripeRight",
                       meshes::Box({0.02f, 0.32f, 5.44f}),
                       stripe,
                       {side * 1.26f, 1.5f, -0.6f}});
    }
    parts.push_back({"StripeFront", meshes::Box({2.54f, 0.32f, 0.02f}), stripe, {0.f, 1.5f, 2.11f}});
  } else {
    parts.push_back({"Cargo", meshes::RoundedBox({2.5f, 2.9f, 5.4f}, 0.06f), box, {0.f, 2.35f, -0.6f}});
    // A single block is enough here: it is 0.02 m larger than the cargo box on the four sides, and
    // the closed box hides the rest of it.
    parts.push_back({"Stripe", meshes::Box({2.54f, 0.32f, 5.44f}), stripe, {0.f, 1.5f, -0.6f}});
  }
  return Place(engine::ComposeProp(s, "Truck", parts), position, yaw);
}

void Hall(engine::Scene& s, float width, float depth, float height) {
  const Vec4 concrete{0.5f, 0.5f, 0.49f, 1.f};
  const Vec4 wall{0.8f, 0.78f, 0.73f, 1.f};
  const Vec4 base = palette::kSlate;
  const Vec4 door{0.6f, 0.64f, 0.68f, 1.f};
  engine::MakeMeshObject(s, "Floor", meshes::Plane({width, depth}), concrete);
  const float hw = width * 0.5f, hd = depth * 0.5f;
  // There is no wall on the +Z side, so the hall can be seen into from there. The base strips are
  // 0.04 m thicker than the walls and show as a ledge, and the door starts at the back wall's
  // inner face, 0.2 m from the wall's centre.
  engine::ComposeProp(
      s, "Walls",
      {{"Back", meshes::Box({width, height, 0.4f}), wall, {0.f, height * 0.5f, -hd}},
       {"BackBase", meshes::Box({width, 1.3f, 0.44f}), base, {0.f, 0.65f, -hd}},
       {"Left", meshes::Box({0.4f, height, depth}), wall, {-hw, height * 0.5f, 0.f}},
       {"LeftBase", meshes::Box({0.44f, 1.3f, depth}), base, {-hw, 0.65f, 0.f}},
       {"Right", meshes::Box({0.4f, height, depth}), wall, {hw, height * 0.5f, 0.f}},
       {"RightBase", meshes::Box({0.44f, 1.3f, depth}), base, {hw, 0.65f, 0.f}},
       {"Door", meshes::Box({6.f, 5.f, 0.1f}), door, {hw * 0.45f, 2.5f, -hd + 0.25f}},
       {"DoorFrame", meshes::Box({6.4f, 0.3f, 0.2f}), kBeamOrange, {hw * 0.45f, 5.1f, -hd + 0.25f}}});
  // Roof, trusses and strip lights. They cast no shadows: the sun stands in for the hall's
  // lighting and must reach the floor.
  std::vector<PropPart> roof = {
      {"Ceiling", meshes::Box({width, 0.3f, depth}), {0.72f, 0.73f, 0.76f, 1.f}, {0.f, height + 0.15f, 0.f}}};
  // Trusses start 4 m from the left wall and repeat every 6 m, each followed by a lamp 3 m further
  // on. A width of 20 gives trusses at x = -6, 0 and 6. Their tops meet the ceiling's underside at
  // `height`.
  for (float x = -hw + 4.f; x < hw - 1.f; x += 6.f) {
    roof.push_back(
        {"Truss", meshes::Box({0.35f, 0.7f, depth}), palette::kTruss, {x, height - 0.35f, 0.f}});
    roof.push_back({"Lamp",
                    meshes::Box({0.5f, 0.12f, depth * 0.7f}),
                    {1.f, 0.97f, 0.88f, 1.f},
                    {x + 3.f, height - 0.9f, 0.f}});
  }
  engine::SceneObject* roofObj = engine::ComposeProp(s, "Roof", roof);
  for (auto* r : roofObj->GetComponentsInChildren<engine::MeshRenderer>()) r->castShadows = false;

  // Painted walkway lines.
  engine::ComposeProp(s, "FloorLines",
                      {{"LineL", meshes::Box({0.14f, 0.01f, depth * 0.8f}), kYellow, {-3.2f, 0.005f, 0.f}},
                       {"LineR", meshes::Box({0.14f, 0.01f, depth * 0.8f}), kYellow, {3.2f, 0.005f, 0.f}},
                       {"Stop", meshes::Box({6.4f, 0.01f, 0.14f}), kYellow, {0.f, 0.005f, -hd * 0.55f}}});
}

}  // namespace game::props

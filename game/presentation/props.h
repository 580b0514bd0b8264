#pragma once
// Outdoor props for the client sites, composed of the engine's procedural meshes. Every builder
// makes one root object under `parent` (or at the scene root) at the local position `pos`,
// turned by `yawDegrees` about the vertical, standing on the ground at y = pos.y. Solid parts
// carry static box colliders so a walking player and thrown bags meet them; ground markings
// and decals carry none.
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/presentation/palette.h"

namespace game::props {

// The yards are painted from the game's one palette.
namespace palette = ::game::palette;

// The client truck. It faces the engine's forward (-Z): the cab at -Z, the open-top load bed
// behind it and the two rear doors at +Z. Children the game looks up by name:
// - "Cab": the cab body with its solid collider (what the player aims at to board);
// - "DoorLeft" / "DoorRight": rear doors, each object's origin on its hinge at the bed's outer
//   rear corner, so a yaw rotation swings it; the panel's collider sits on the door object
//   with a kinematic body so it follows the swing. Closed at yaw 0; DoorLeft opens towards
//   negative yaw, DoorRight towards positive (kRearDoorOpenYaw clears the opening);
// - "LoadArea": an empty object at the centre of the bed's volume, kTruckLoadAreaSize across.
inline constexpr engine::Vec3 kTruckLoadAreaSize{2.1f, 1.4f, 4.6f};
inline constexpr float kRearDoorOpenYaw = 105.f;
engine::SceneObject* BuildClientTruck(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                      float yawDegrees, engine::Vec4 cabColor = palette::kCabYellow);

enum class FenceStyle { Wire, Wood, Metal };
// A straight fence starting at `pos` and running `length` metres along its local +X, in
// segments of about 3 m with posts between them.
engine::SceneObject* BuildFence(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                float yawDegrees, float length, FenceStyle style = FenceStyle::Wire);
// A waste container with a hinged lid, on castors.
engine::SceneObject* BuildDumpster(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                   float yawDegrees, engine::Vec4 color = palette::kDumpsterGreen);
engine::SceneObject* BuildOilDrum(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                  float yawDegrees, engine::Vec4 color = palette::kDrumBlue);
engine::SceneObject* BuildPallet(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                 float yawDegrees);
// A slatted wooden crate, `size` metres on each side (cubic crates look like props, not walls).
engine::SceneObject* BuildCrate(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                float yawDegrees, float size = 0.8f);
// A small garage with a roller door on its front (local +Z), `width` x `depth` metres.
engine::SceneObject* BuildShed(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                               float yawDegrees, float width = 5.f, float depth = 4.f,
                               engine::Vec4 wallColor = palette::kConcrete);
// A site toilet cabin, door towards local +Z.
engine::SceneObject* BuildPortableToilet(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                         float yawDegrees, engine::Vec4 color = palette::kCabBlue);
enum class TreeStyle { Conifer, Round };
engine::SceneObject* BuildTree(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                               float yawDegrees, float height = 6.f, TreeStyle style = TreeStyle::Round);
// A street lamp whose arm reaches towards local -Z.
engine::SceneObject* BuildLampPost(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                   float yawDegrees);
// A 2 m jersey barrier along local X.
engine::SceneObject* BuildConcreteBarrier(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                          float yawDegrees);
// A traffic cone on its square foot.
engine::SceneObject* BuildTrafficCone(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                      float yawDegrees);
// A tyre lying flat; `stack` tyres on top of each other.
engine::SceneObject* BuildTyre(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                               float yawDegrees, int stack = 1);
// A walkable slab whose top face is at pos.y: `size` is its extent in X and Z.
engine::SceneObject* BuildGroundPatch(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                      float yawDegrees, const engine::Vec2& size,
                                      engine::Vec4 color = palette::kAsphalt, float thickness = 0.5f);
// A low mound of grime and scraps about `radius` metres across; decoration only, no collider.
// `seed` varies the pieces deterministically.
engine::SceneObject* BuildTrashPile(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                    float yawDegrees, float radius = 1.5f, int seed = 0);

}  // namespace game::props

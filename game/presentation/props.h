#pragma once
// Outdoor props for the client sites, composed of the engine's procedural meshes. Every builder
// makes one root object under `parent` (or at the scene root) at the local position `pos`,
// turned by `yawDegrees` about the vertical, standing on the ground at y = pos.y. Solid parts
// carry static box colliders so a walking player and thrown bags meet them; ground markings
// and decals carry none.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/mesh.h"
#include "engine/render/surface.h"
#include "game/presentation/palette.h"

namespace engine {
class BoxCollider;
}

namespace game::props {

// The yards are painted from the game's one palette.
namespace palette = ::game::palette;

// Building blocks of the props (and of the truck templates that share their look).
engine::SceneObject* Root(engine::Scene& s, engine::Node* parent, const char* name, const engine::Vec3& pos,
                          float yaw);
// A mesh part under `parent`.
engine::SceneObject* Part(engine::Scene& s, engine::SceneObject* parent, const char* name,
                          engine::MeshPtr mesh, engine::Vec4 color, const engine::Vec3& pos,
                          const engine::Vec3& euler = engine::Vec3(0.f),
                          const engine::Vec3& scale = engine::Vec3(1.f));
engine::BoxCollider* Solid(engine::SceneObject* o, const engine::Vec3& size,
                           const engine::Vec3& center = engine::Vec3(0.f));
// A box part that is also solid.
engine::SceneObject* SolidBox(engine::Scene& s, engine::SceneObject* parent, const char* name,
                              const engine::Vec3& size, engine::Vec4 color, const engine::Vec3& pos,
                              const engine::Vec3& euler = engine::Vec3(0.f));
// Many small pieces of one colour become one mesh, so a fence panel or a crate is one draw,
// not forty. Built once per key and shared.
struct Piece {
  engine::MeshPtr mesh;
  engine::Vec3 pos{0.f};
  engine::Vec3 euler{0.f};
  engine::Vec3 scale{1.f};
};
engine::MeshPtr Merged(const std::string& key, const std::vector<Piece>& pieces);
// A cache key of a shape's measures.
std::string Key(const char* what, std::initializer_list<float> values);
engine::MeshPtr Wheel(float radius, float width);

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
                                      engine::Vec4 color = palette::kAsphalt, float thickness = 0.5f,
                                      engine::Surface surface = engine::Surface::Asphalt);
// A low mound of grime and scraps about `radius` metres across; decoration only, no collider.
// `seed` varies the pieces deterministically.
engine::SceneObject* BuildTrashPile(engine::Scene& s, engine::Node* parent, const engine::Vec3& pos,
                                    float yawDegrees, float radius = 1.5f, int seed = 0);

}  // namespace game::props

#pragma once
// The building blocks every template composes its set dressing from: groups and props placed
// in their parent's space, static box solids, floating signs and painted floor lines.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/props.h"
#include "engine/render/surface.h"
#include "game/core/placement.h"

namespace engine {
class WorldLabel;
}

namespace game::kit {

// Puts `o` at `at` in its parent's space (position and yaw) and returns it.
engine::SceneObject* Place(engine::SceneObject* o, const Placement& at);
// An empty object under `parent`.
engine::SceneObject* Group(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                           const Placement& at = {});
// A prop of mesh parts under `parent` (or at the scene root).
engine::SceneObject* Prop(engine::Scene& s, const std::string& name, engine::SceneObject* parent,
                          const std::vector<engine::PropPart>& parts, const Placement& at = {});
// Static geometry: a box collider on its own child, in the parent's space.
void Solid(engine::Scene& s, engine::SceneObject* parent, const engine::Vec3& center,
           const engine::Vec3& size, const std::string& name = "Collider");
// Gives every renderer under `o` that has no surface yet the detail texture of `surface`;
// returns `o`.
engine::SceneObject* Surfaced(engine::SceneObject* o, engine::Surface surface);
// Marks every renderer under `o` static (merged into the renderer's batches), except those on
// or under a rigidbody or under `except`; returns `o`. For scenery that never moves.
engine::SceneObject* Static(engine::SceneObject* o, const engine::SceneObject* except = nullptr);
// Switches off the shadows of every renderer under `o` (walls and roofs must let the sun in).
void NoShadows(engine::SceneObject* o);
// A floating sign over `o`, readable from across the hall and hidden when far away.
engine::WorldLabel* Label(engine::SceneObject* o, const std::string& text, engine::Vec4 background,
                          float height, float size = 30.f, float maxDistance = 30.f);
// The same sign standing just above `o`'s meshes, over the middle of what they cover, so it
// reads as belonging to that machine rather than hanging in the air over it.
engine::WorldLabel* LabelOnTop(engine::SceneObject* o, const std::string& text, engine::Vec4 background,
                               float size = 30.f, float maxDistance = 30.f, float gap = 0.3f);
// The same sign at a point of `o` (in its own space): on a sign board it carries.
engine::WorldLabel* LabelAt(engine::SceneObject* o, const std::string& text, engine::Vec4 background,
                            const engine::Vec3& local, float size = 30.f, float maxDistance = 30.f);
std::string Upper(std::string text);
// The colour darkened by `f` (at most 1), with `alpha`.
engine::Vec4 Darker(engine::Vec4 c, float f = 0.6f, float alpha = 1.f);
// A rectangle of painted lines on the floor, `w` x `d`, centred on the parent's origin.
void FloorFrame(std::vector<engine::PropPart>& parts, float w, float d, float line, engine::Vec4 color);

}  // namespace game::kit

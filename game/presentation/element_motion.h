#pragma once
// Where the widgets move things. A screen-space UI element (an object with a RectNode) is laid
// out by its anchored position, not by its node, so for it both "position" and "local
// position" mean the anchored position (x, y; z is ignored and reads 0). Anything else moves
// by its node, in world or local space.
#include "engine/core/math.h"

namespace engine {
class SceneObject;
class Tween;
}  // namespace engine

engine::Vec3 ElementPosition(const engine::SceneObject& o);
void SetElementPosition(engine::SceneObject& o, const engine::Vec3& p);
engine::Tween& MoveElement(engine::SceneObject& o, const engine::Vec3& to, float duration);
engine::Tween& LocalMoveElement(engine::SceneObject& o, const engine::Vec3& to, float duration);

/*
 * Flattens the offset to the player each frame and applies its yaw.
 */
#include "game/presentation/canvas_rotator.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"

void CanvasRotator::Start() {
  engine::CheckRequired(*this, {{"player", player}});
}

void CanvasRotator::Update() {
  engine::SceneObject* p = player.Get();
  if (!p) return;
  engine::Vec3 offset = p->node().Position() - node().Position();
  offset.y = 0.f;
  // Within about 0.01 mm the flat offset has no usable direction.
  if (glm::dot(offset, offset) < 1e-10f) return;
  node().SetRotation(engine::AngleAxis(engine::YawDegrees(offset), engine::kUp));
}

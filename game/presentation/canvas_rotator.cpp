#include "game/presentation/canvas_rotator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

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
  if (glm::dot(offset, offset) < 1e-10f) return;
  // Yaw that turns the forward axis (-Z) onto the offset.
  const float yaw = std::atan2(-offset.x, -offset.z);
  node().SetRotation(glm::angleAxis(yaw, engine::Vec3(0.f, 1.f, 0.f)));
}

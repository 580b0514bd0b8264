/*
 * Places a camera so that a whole box fits the picture, and does so again when the screen's aspect
 * changes. SortingFramingDistance turns the eight corners into view axes and keeps the largest
 * distance one of them needs; Frame moves the camera that far back from the box's centre, against
 * its view direction.
 */
#include "game/processing/sorting_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/screen.h"

namespace Quillmoor {

float SortingFramingDistance(const engine::Vec3& halfExtents, const engine::Quat& viewRotation,
                             float verticalFovDegrees, float aspect, float margin) {
  // A margin of 0.5 or more would leave no picture at all; the floor of 0.1 keeps the divisors
  // below above zero.
  const float keep = std::clamp(1.f - 2.f * margin, 0.1f, 1.f);
  const float tanV = std::tan(glm::radians(verticalFovDegrees) * 0.5f) * keep;
  const float tanH = tanV * std::max(aspect, 0.01f);
  const engine::Quat toView = glm::inverse(viewRotation);
  float distance = 0.f;
  // For example, a corner at v.x = 1, v.z = 0.5 with tanH = 0.5 needs 1 / 0.5 + 0.5 = 2.5.
  for (int i = 0; i < 8; ++i) {
    const engine::Vec3 corner{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                              (i & 4) ? halfExtents.z : -halfExtents.z};
    const engine::Vec3 v = toView * corner;  // x right, y up, -z away from the camera
    // At distance d the corner lies d - v.z in front of the camera.
    distance = std::max(distance, std::abs(v.x) / tanH + v.z);
    distance = std::max(distance, std::abs(v.y) / tanV + v.z);
  }
  return distance;
}

void SortingCamera::OnEnable() {
  Frame(engine::Screen::Aspect());
}

void SortingCamera::LateUpdate() {
  const float aspect = engine::Screen::Aspect();
  // Only the aspect is watched: after changing the tilt, the margin or the framed box, call Frame.
  if (aspect != framedAspect_) Frame(aspect);
}

engine::Quat SortingCamera::ViewRotation() const {
  return engine::FromEuler({-tiltDegrees, 0.f, 0.f});
}

void SortingCamera::Frame(float aspect) {
  framedAspect_ = aspect;
  const engine::Camera* cam = camera.Get();
  const float fov = cam ? cam->fieldOfView : 60.f;
  const engine::Quat rotation = ViewRotation();
  const float d = SortingFramingDistance(framedHalfExtents, rotation, fov, aspect, margin);
  node().SetLocalRotation(rotation);
  node().SetLocalPosition(framedCenter - (rotation * engine::kForward) * d);
}

}  // namespace Quillmoor

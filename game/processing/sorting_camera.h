#pragma once
// SortingCamera: places the sorting view's camera so that the belt and the baskets fill the
// picture at whatever shape the screen has. The framed volume is a box in the parent's space;
// the camera looks at its centre from a fixed tilt and backs off just far enough for every
// corner to sit inside the picture with a margin.
#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Quillmoor {

// How far from the box's centre a camera with `viewRotation` (relative to the box's axes)
// has to stand for the whole box to fit. `margin` is the share of the picture kept free on
// each side (0.05 keeps every corner 5 % inside the edges).
float SortingFramingDistance(const engine::Vec3& halfExtents, const engine::Quat& viewRotation,
                             float verticalFovDegrees, float aspect, float margin);

class SortingCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> camera;
  engine::Vec3 framedCenter{0.f};       // in the parent's space
  engine::Vec3 framedHalfExtents{1.f};  // in the parent's space
  // Looking down from the baskets' side; steep enough that an item let go over a basket
  // falls into it rather than short of it.
  float tiltDegrees = 62.f;
  float margin = 0.04f;

  void OnEnable() override;
  // Follows window resizes.
  void LateUpdate() override;

  // Places the camera for `aspect` (width over height).
  void Frame(float aspect);
  engine::Quat ViewRotation() const;

  const char* TypeName() const override { return "SortingCamera"; }

 private:
  float framedAspect_ = 0.f;
};

}  // namespace Quillmoor

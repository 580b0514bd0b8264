#pragma once
// Where a template's root stands in its parent's space: a position on the floor and a turn
// about the vertical. The designer sets these in the data files; the geometry stays in code.
#include "engine/core/math.h"

namespace game {

struct Placement {
  engine::Vec3 position{0.f};
  float yaw = 0.f;  // degrees
};

// A point someone stands on, looking at `lookAt` (both in the parent's space).
struct ViewPoint {
  engine::Vec3 position{0.f};
  engine::Vec3 lookAt{0.f, 0.f, -1.f};
};

}  // namespace game

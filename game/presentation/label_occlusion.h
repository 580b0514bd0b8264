#pragma once
// LabelOcclusion: while it is enabled, a world label is hidden when solid scenery (a wall, a
// rack, a machine that is not the label's own) stands between the camera and the label, so
// labels no longer show through the warehouse walls. One per scene that has walls.
#include "engine/core/component.h"

namespace game {

class LabelOcclusion : public engine::Behaviour {
 public:
  // A hit this close before the label's point is the label's own object or what it stands on.
  float slack = 0.4f;

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "LabelOcclusion"; }
};

}  // namespace game

#pragma once
// Pallet: stacks the sellable goods that touch it into its slots, one slot per item, in slot
// order. A full pallet ignores further goods.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_types.h"

namespace Quillmoor {

class Pallet : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> placementPositions;  // the slots
  float placementDuration = 1.f;                                     // seconds to settle into one
  int itemsStored = 0;

  void OnCollisionEnter(const engine::Collision& collision) override;

  const char* TypeName() const override { return "Pallet"; }
};

}  // namespace Quillmoor

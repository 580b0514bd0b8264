#pragma once
// ConveyerBelt: a solid belt that carries the bodies resting on it along one of its own axes.
// Only items marked with a ConveyerBeltItem of the same belt type ride it, so a sorting belt
// never carries a dropped bag or a box, and a shredder's belt never carries loose trash.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"

namespace Quillmoor {

enum class ConveyerBeltType { SortingMachine = 0, PaperShredder = 1, PlasticShredder = 2, MetalShredder = 3, WoodShredder = 4 };

// Marks an item that belts of `beltType` carry.
class ConveyerBeltItem : public engine::Component {
 public:
  ConveyerBeltType beltType = ConveyerBeltType::SortingMachine;
  const char* TypeName() const override { return "ConveyerBeltItem"; }
};

class ConveyerBelt : public engine::Behaviour {
 public:
  enum class MoveDirection { Forward = 0, Backward = 1, Left = 2, Right = 3 };

  ConveyerBeltType beltType = ConveyerBeltType::SortingMachine;
  // Metres per second. A speed scaled by the frame time would make the belt run faster on a
  // slow frame rate and slower on a fast one.
  float speed = 0.5f;
  MoveDirection moveDirection = MoveDirection::Forward;
  std::vector<engine::Ref<engine::Rigidbody>> itemsOnBelt;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  // Every physics step, so the carried bodies move at the same speed whatever the frame rate.
  void FixedUpdate() override;

  bool IsEmpty() const { return itemsOnBelt.empty(); }
  engine::Vec3 Direction() const;

  const char* TypeName() const override { return "ConveyerBelt"; }

 private:
  engine::Rigidbody* Carried(const engine::Collision& collision) const;
};

}  // namespace Quillmoor

#pragma once
// ConveyerBelt: a solid belt that carries the bodies touching it whose ConveyerBeltItem is of
// the belt's type (a paper shredder's belt carries paper bales and nothing else). Carried
// bodies keep their heading: their rotation is frozen while they ride.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"

namespace Quillmoor {

enum class ConveyerBeltType : int {
  SortingMachine = 0,
  PaperShredder = 1,
  PlasticShredder = 2,
  MetalShredder = 3,
  WoodShredder = 4,
};

// On items a belt may carry.
class ConveyerBeltItem : public engine::Behaviour {
 public:
  ConveyerBeltType beltType = ConveyerBeltType::SortingMachine;
  const char* TypeName() const override { return "ConveyerBeltItem"; }
};

class ConveyerBelt : public engine::Behaviour {
 public:
  enum class MoveDirection : int { Forward = 0, Backward = 1, Left = 2, Right = 3 };

  ConveyerBeltType beltType = ConveyerBeltType::SortingMachine;
  // Multiplied by the frame time into the carried bodies' velocity, so it is not a velocity
  // itself (60 moves 1 m/s at 60 frames a second).
  float speed = 60.f;
  MoveDirection moveDirection = MoveDirection::Forward;
  std::vector<engine::Ref<engine::Rigidbody>> itemsOnBelt;

  bool IsEmpty() const { return itemsOnBelt.empty(); }
  // The world direction the belt moves its items in.
  engine::Vec3 Direction() const;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void Update() override;
  const char* TypeName() const override { return "ConveyerBelt"; }

 private:
  // The body of `collision`'s object when that object is an item of this belt's type.
  engine::Rigidbody* CarriedBody(const engine::Collision& collision) const;
};

}  // namespace Quillmoor

#pragma once
// What a usable item may be used with, and the small item interfaces around the interaction
// model.
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace Quillmoor {

// An item is usable only while its `interactionType` equals the player's current interaction
// type: `Player` with empty hands, otherwise the carried item's after-pickup type (a carried
// sorting box makes the intake of the matching shredder usable).
enum class InteractionWith : int32_t {
  None = 0,
  Player = 1,
  PaperShreddingMachine = 2,
  MetalShreddingMachine = 3,
  PlasticShreddingMachine = 4,
  WoodShreddingMachine = 5,
};

class IThrowable {
 public:
  virtual ~IThrowable() = default;
  virtual void Throw(engine::Vec3 direction, float force) = 0;
};

class IRotateable {
 public:
  virtual ~IRotateable() = default;
  virtual void RotateLeft() = 0;
  virtual void RotateRight() = 0;
};

}  // namespace Quillmoor

class iItemDetail {
 public:
  virtual ~iItemDetail() = default;
  virtual const std::string& ItemName() const = 0;
  virtual void SetItemName(const std::string& name) = 0;
};

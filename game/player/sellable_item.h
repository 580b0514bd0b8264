#pragma once
// SellableItem: goods the player can carry and stack on a pallet. No highlight while aimed
// at; using it is a haptic tap.
#include "game/player/pickable_item.h"

namespace Quillmoor {

class SellableItem : public PickableItem {
 public:
  void Detected(engine::SceneObject* interactor) override;
  bool Interact(engine::SceneObject* interactor) override;

  const char* TypeName() const override { return "SellableItem"; }
};

}  // namespace Quillmoor

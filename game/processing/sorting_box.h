#pragma once
// SortingBox: the box that waits at a basket and collects what the basket sorted. The player
// carries it to a shredder or the selling area, which count and price the box's own inventory.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/items/inventory.h"
#include "game/player/pickable_item.h"

namespace Quillmoor {

class SortingBox : public PickableItem {
 public:
  static constexpr engine::Vec3 kCapAOpen{230.f, 90.f, 90.f};
  static constexpr engine::Vec3 kCapBOpen{300.f, 90.f, 90.f};
  static constexpr engine::Vec3 kCapClosed{90.f, 90.f, 90.f};

  engine::Ref<Inventory> inventory;    // the basket's, set when the basket makes the box
  engine::Ref<Inventory> myInventory;  // the box's own
  engine::Ref<engine::SceneObject> CapA;
  engine::Ref<engine::SceneObject> CapB;
  float openDuration = 0.5f;
  engine::Ref<engine::SceneObject> particle;  // played when the box is emptied into a shredder

  // Haptic pulse, picked into the interactor's sorting-box holder, the box's inventory made
  // equal to its basket's, lids closed.
  void Start() override;
  bool Interact(engine::SceneObject* interactor) override;
  void Open();
  void Close();
  // Makes the box's inventory hold exactly what its basket holds: a second pick-up must not
  // count the basket in again.
  void TakeBasketCount();

  const char* TypeName() const override { return "SortingBox"; }

 private:
  void MoveCaps(const engine::Vec3& a, const engine::Vec3& b);
};

}  // namespace Quillmoor

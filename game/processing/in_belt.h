#pragma once
// InBelt: a second belt controller with an animated intake of bags and its own shuffled
// spawning and dragging. The hall's sorting runs go through SortingMachine; this one spawns
// only when its StartSorting is called and drags only while `isSorting` is set.
#include <array>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/items/inventory.h"

namespace Quillmoor {

class ItemWasted;

// Marks an item InBelt spawned: its ride along the belt and its material.
class SortingItem : public engine::Behaviour {
 public:
  static constexpr float kBeltEndZ = 3.f;
  static constexpr float kRideSeconds = 7.f;

  engine::Ref<engine::Tween> myTween;
  InventoryItemType myType = InventoryItemType::Paper;

  void Start() override;
  void SetType(InventoryItemType type) { myType = type; }
  const char* TypeName() const override { return "SortingItem"; }
};

// Marks the outgoing belt.
class OutBelt : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "OutBelt"; }
};

class InBelt : public engine::Behaviour {
 public:
  static constexpr float kFirstLegShare = 0.4f;
  static constexpr float kDraggedOutlineWidth = 5.f;

  engine::Ref<engine::SceneObject> InitialPosition;
  engine::Ref<engine::SceneObject> OutInitialPosition;
  engine::Ref<engine::SceneObject> p1;
  engine::Ref<engine::SceneObject> p2;
  float duration = 1.f;  // the intake animation
  engine::Ref<Inventory> myInventory;
  float spawnXRange = 5.f;
  float minSpawnTime = 1.f;
  float maxSpawnTime = 3.f;
  engine::Ref<engine::Camera> cam;
  float liftHeight = 0.4f;
  float dragSpeed = 10.f;
  engine::Ref<engine::Rigidbody> pickedObjectRb;
  bool isDragging = false;
  bool isSorting = false;
  // Scene objects with a Baskets component, one per raw material (the order does not matter).
  std::array<engine::Ref<engine::SceneObject>, 4> baskets{};
  float xMin = -1.f, xMax = 1.f, zMin = -1.f, zMax = 1.f;
  engine::Event<> OnSortingComplete;
  int totalItemsToBeSorted = 0;
  engine::Ref<ItemWasted> itemWasted;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void StartSorting();
  void ItemSorted();
  void HighlightBasket(InventoryItemType type);
  void DisableBasketHighlight();

  // A forward Fisher-Yates shuffle in place.
  template <class T>
  static void ShuffleList(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
      const int j = engine::Random::Range(i, count);
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

  const char* TypeName() const override { return "InBelt"; }

 private:
  engine::Sequence SpawnObjects();
  void Intake(engine::SceneObject& o);
  void HandleDrag();
  engine::Vec3 Clamped(const engine::Vec3& p, float y) const;
};

}  // namespace Quillmoor

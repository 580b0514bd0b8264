#pragma once
// SortingMachine: takes in trash bags, keeps their contents as its stock and, once started,
// puts the stock onto the belt one item at a time in a fixed material rotation (metal,
// plastic, paper, wood) while fewer than `atATimeSpawnLimit` items lie on the belt. A run is
// complete when the stock is empty and the belt is clear.
#include <array>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics_types.h"
#include "game/flow/area_detector.h"
#include "game/items/inventory.h"

namespace Quillmoor {

class Baskets;
class TrashableItem;

class SortingMachine : public engine::Behaviour {
 public:
  // The order the belt gets its materials in.
  static constexpr std::array<InventoryItemType, 4> kSpawnRotation = {
      InventoryItemType::Metal, InventoryItemType::Plastic, InventoryItemType::Paper,
      InventoryItemType::Wood};
  static constexpr float kSpawnXJitter = 0.3f;
  static constexpr float kAtRestSpeed = 0.05f;  // m/s; slower than this an item lies where it is

  engine::Ref<Inventory> inventory;  // the stock of raw trash
  engine::Ref<engine::SceneObject> outputPosition;
  float spawnDelay = 2.f;
  engine::Ref<engine::Camera> _camera;
  float itemPickHeightOffset = 1.f;
  engine::Ref<AreaDetector> outputBeltAreaDetector;  // what lies inside is on the belt
  int atATimeSpawnLimit = 5;
  engine::Ref<Baskets> paperBasket;
  engine::Ref<Baskets> plasticBasket;
  engine::Ref<Baskets> metalBasket;
  engine::Ref<Baskets> woodBasket;
  engine::Event<> onSortingComplete;  // once at the end of each run
  bool isSorting = false;
  float itemPickHeight = 0.5f;
  engine::Ref<TrashableItem> draggedItem;  // reads as none once the item is destroyed
  engine::Vec3 offset{0.f};
  bool checkForWin = false;

  // Puts back the stock and the baskets' counts saved by an earlier session, before the
  // baskets' Start looks at their inventories.
  void Awake() override;
  void Start() override;
  void Update() override;
  // Saves the counts once the frame's drops and returns have happened.
  void LateUpdate() override;
  // The spawn sequence stops with the object: the run is over, and a later start begins anew.
  void OnDisable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Starts a run. Nothing happens while a run is going (spawning, or waiting for the belt to
  // clear) or with an empty stock; true when a run started.
  bool StartSorting();
  bool IsRunning() const { return isSorting || checkForWin; }
  int TotalQuantity() const;
  // The items on the belt, in the detector's order.
  std::vector<TrashableItem*> GetTrashableItems() const;
  // The run is complete once the stock is out, the belt is clear and nothing the machine put
  // out is still in the pointer's hold or falling (into a basket or the catcher).
  void CheckWin();
  bool ItemInFlight() const;
  // The pointer's drag of an item off the belt, with the hint at its basket. Only through a
  // live sorting camera: the player's own view never drags.
  void HandleItemDrag();
  // The basket an item of `type` belongs in, or none (pressed material and the like).
  Baskets* BasketFor(InventoryItemType type) const;
  // Takes a bag's whole contents into the stock and destroys the bag. A bag that does not fit
  // entirely is refused and left as it is; true when it was taken.
  bool TakeBag(class TrashBag& bag);

  // The saved keys: the machine's stock of a material (the items out on the belt count as
  // stock: they are not there after a restart) and a basket's sorted units.
  static std::string StockKey(InventoryItemType type);
  static std::string BasketKey(InventoryItemType type);
  // Stock plus what this machine put out that still exists, for one material.
  int StockWithItemsOut(InventoryItemType type) const;
  void SaveCounts() const;
  void RestoreCounts();

  const char* TypeName() const override { return "SortingMachine"; }

 private:
  engine::Sequence SpawnTrash();
  // What is left to spawn: the rotation's materials only, so a stray entry of another type
  // cannot keep a run going forever.
  int RotationQuantity() const;
  bool spawnRandomEntry(const Inventory::InventoryEntry& entry);
  void Release();
  void ShowHint(const Baskets* lit);

  // What the spawn sequence put out, until a basket or the catcher destroys it.
  std::vector<engine::Ref<TrashableItem>> itemsOut_;
};

}  // namespace Quillmoor

#pragma once
// CrushingMachine: the shredder of one raw material. It holds what its intake received and,
// once started, turns every `trashToPressedRatio` units of its material into one pressed
// product, `productionDelay` seconds apart, until fewer than that are left. The stock stays
// in the machine between runs, and across restarts: the save manager keeps it as a placed
// inventory under the stable id "ShredderStock", so its key is "ShredderStock<Material>".
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/template.h"
#include "game/items/inventory.h"

namespace Quillmoor {

class CrushingMachine : public engine::Behaviour {
 public:
  engine::Ref<Inventory> myInventory;
  InventoryItemType itemType = InventoryItemType::Paper;
  engine::Template productPrefab;
  engine::Ref<engine::SceneObject> productSpawnPoint;
  int trashToPressedRatio = 10;
  int productionDelay = 1;  // seconds after each product
  engine::Ref<engine::AudioSource> productionSound;
  engine::Ref<engine::AudioSource> machineRunningSound;
  // Raised with each product made.
  engine::Event<engine::SceneObject*> onProduct;

  // Saved games key each shredder's stock by this id and its one material.
  static constexpr const char* kStockSaveId = "ShredderStock";
  static std::string StockKey(InventoryItemType type);

  void Start() override;
  // A run stops with the object; the next start must not find it still running.
  void OnDisable() override;

  // All or nothing; false (and nothing added) when it does not fit.
  bool AddItems(int quantity);
  // Starts a run unless one is already going; false when nothing was started.
  bool StartProduction();
  bool IsProducing() const { return isProducing_; }
  // The units of the machine's own material: only these become products.
  int MaterialQuantity() const;
  bool HasEnoughMaterial() const { return MaterialQuantity() >= trashToPressedRatio; }

  const char* TypeName() const override { return "CrushingMachine"; }

 private:
  engine::Sequence Production();
  void StopRunningSound();
  bool isProducing_ = false;
};

}  // namespace Quillmoor

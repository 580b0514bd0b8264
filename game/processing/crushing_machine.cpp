/*
 * Runs production as one coroutine that uses up the machine's inventory a batch at a time.
 * StartProduction launches it only while isProducing_ is clear; the flag and the running sound
 * then last until the stock falls below one batch, or until OnDisable resets both. Items may be
 * added during a run, because the loop reads the stock afresh before each product.
 */
#include "game/processing/crushing_machine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "game/items/material.h"

namespace Quillmoor {

std::string CrushingMachine::StockKey(InventoryItemType type) {
  return std::string(kStockSaveId) + Material(type).name;
}

void CrushingMachine::Start() {
  engine::CheckRequired(*this, {{"myInventory", myInventory},
                                {"productPrefab", productPrefab},
                                {"productSpawnPoint", productSpawnPoint}});
}

void CrushingMachine::OnDisable() {
  StopRunningSound();
  isProducing_ = false;
}

bool CrushingMachine::AddItems(int quantity) {
  Inventory* inv = myInventory.Get();
  return inv && inv->AddItem(itemType, quantity);
}

int CrushingMachine::MaterialQuantity() const {
  const Inventory* inv = myInventory.Get();
  const Inventory::InventoryEntry* e = inv ? inv->GetItemEntryByType(itemType) : nullptr;
  return e ? e->quantity : 0;
}

bool CrushingMachine::StartProduction() {
  // One run at a time: a second run would take the same stock at twice the pace.
  if (isProducing_) return false;
  StartSequence(Production());
  return true;
}

void CrushingMachine::StopRunningSound() {
  if (engine::AudioSource* s = machineRunningSound.Get()) s->Stop();
}

engine::Sequence CrushingMachine::Production() {
  isProducing_ = true;
  if (engine::AudioSource* s = machineRunningSound.Get()) s->Play();
  while (true) {
    // With a ratio of 10 and 25 units, two products are made, 5 units stay behind and the third
    // check ends the run. A ratio of zero or less would never use the stock up, so it ends the run
    // too.
    Inventory* inv = myInventory.Get();
    // A product only for units really taken: other material in the machine makes nothing.
    if (!inv || trashToPressedRatio <= 0 || MaterialQuantity() < trashToPressedRatio ||
        !inv->RemoveItem(itemType, trashToPressedRatio))
      break;
    engine::SceneObject* product = productPrefab ? engine::Instantiate(productPrefab) : nullptr;
    if (product) {
      if (engine::SceneObject* spawn = productSpawnPoint.Get()) product->node().SetParent(&spawn->node(), false);
      // A zero local pose under the spawn point is the point itself, whatever pose the prefab
      // carries.
      product->node().SetLocalPosition(engine::Vec3(0.f));
      product->node().SetLocalRotation(engine::QuatIdentity());
      onProduct.Invoke(product);
    }
    if (engine::AudioSource* s = productionSound.Get()) s->Play();
    // The wait follows the last product too, so the running sound outlasts it by one delay.
    co_await engine::Wait(static_cast<float>(productionDelay));
  }
  StopRunningSound();
  isProducing_ = false;
}

}  // namespace Quillmoor

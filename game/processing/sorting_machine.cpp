#include "game/processing/sorting_machine.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/processing/combo_timer.h"

namespace Quillmoor {

void SortingMachine::Start() {
  engine::CheckRequired(*this, {{"inventory", inventory},
                                {"outputPosition", outputPosition},
                                {"outputBeltAreaDetector", outputBeltAreaDetector}});
}

void SortingMachine::Update() {
  CheckWin();
}

void SortingMachine::OnDisable() {
  isSorting = false;
}

void SortingMachine::OnCollisionEnter(const engine::Collision& collision) {
  engine::SceneObject* o = collision.object;
  if (!o || o->IsDestroying()) return;
  if (TrashBag* bag = o->GetComponent<TrashBag>()) TakeBag(*bag);
}

bool SortingMachine::TakeBag(TrashBag& bag) {
  Inventory* stock = inventory.Get();
  Inventory* contents = bag.inventory.Get();
  if (!stock || !contents) return false;
  // Exchange drops what the stock refuses; a bag that does not fit whole stays a bag.
  for (const auto& e : contents->items) {
    if (e.item && e.quantity > 0 && !stock->GetItemEntryByType(e.item->InventoryItemType)) {
      engine::Log::Warning("SortingMachine: refused a bag holding " +
                           std::string(ToString(e.item->InventoryItemType)));
      return false;
    }
  }
  if (static_cast<long long>(stock->GetTotalQuantity()) + contents->GetTotalQuantity() > stock->maxQuantity) {
    engine::Log::Info("SortingMachine: the machine is too full for this bag");
    return false;
  }
  ExchangeInventory::Exchange(*contents, *stock);
  engine::Destroy(bag.Owner());
  return true;
}

bool SortingMachine::StartSorting() {
  if (IsRunning() || RotationQuantity() <= 0) return false;
  if (ComboTimer* combo = ComboTimer::instance.Get()) combo->ResetRun();
  isSorting = true;
  StartSequence(SpawnTrash());
  return true;
}

int SortingMachine::TotalQuantity() const {
  const Inventory* stock = inventory.Get();
  return stock ? stock->GetTotalQuantity() : 0;
}

int SortingMachine::RotationQuantity() const {
  const Inventory* stock = inventory.Get();
  if (!stock) return 0;
  int total = 0;
  for (InventoryItemType t : kSpawnRotation)
    if (const auto* e = stock->GetItemEntryByType(t)) total += e->quantity;
  return total;
}

std::vector<TrashableItem*> SortingMachine::GetTrashableItems() const {
  const AreaDetector* detector = outputBeltAreaDetector.Get();
  if (!detector) return {};
  return detector->DetectObjectOfType<TrashableItem>();
}

engine::Sequence SortingMachine::SpawnTrash() {
  isSorting = true;
  int rotation = -1;
  while (RotationQuantity() > 0) {
    if (static_cast<int>(GetTrashableItems().size()) < atATimeSpawnLimit) {
      rotation = rotation == 3 ? 0 : rotation + 1;
      // Looked up at every turn: units returned from the belt end count at once.
      Inventory::InventoryEntry* entry =
          inventory ? inventory->GetItemEntryByType(kSpawnRotation[static_cast<size_t>(rotation)]) : nullptr;
      if (!entry || entry->quantity <= 0) {
        co_await engine::NextFrame();
        continue;
      }
      if (spawnRandomEntry(*entry)) --entry->quantity;
    }
    co_await engine::Wait(spawnDelay);
  }
  isSorting = false;
  checkForWin = true;
}

bool SortingMachine::spawnRandomEntry(const Inventory::InventoryEntry& entry) {
  const InventoryItem& item = *entry.item;
  const engine::Template* tmpl = nullptr;
  if (!item.prefabOfVariants.empty())
    tmpl = &item.prefabOfVariants[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(item.prefabOfVariants.size())))];
  else if (item.prefab)
    tmpl = &item.prefab;
  if (!tmpl || !*tmpl) {
    engine::Log::Error("SortingMachine: no item template for " +
                       std::string(ToString(item.InventoryItemType)));
    return false;
  }
  engine::Vec3 at = outputPosition ? outputPosition->node().Position() : node().Position();
  at.x += engine::Random::Range(-kSpawnXJitter, kSpawnXJitter);
  return engine::Instantiate(*tmpl, at, engine::QuatIdentity()) != nullptr;
}

void SortingMachine::CheckWin() {
  if (!checkForWin || !GetTrashableItems().empty()) return;
  checkForWin = false;
  onSortingComplete.Invoke();
  if (ComboTimer* combo = ComboTimer::instance.Get()) combo->SortedItemsWeight();
}

}  // namespace Quillmoor

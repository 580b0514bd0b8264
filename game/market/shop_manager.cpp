/*
 * Fills the shop's deal cards at scene start, hands a bought deal to the GameManager, and counts
 * or removes the stock standing in the storage area. A purchase travels from a card's onDealBuy
 * through OnDealBuy to SetDealActives, which locks the other cards; OnReturnFromCleaning later
 * unlocks them and sends the bought card to rest. Stock is not cached here: each count, removal
 * and row refresh asks InventoryDetector again for the inventories inside areaDetector. Other code
 * reaches the object through the static instance, which is set in Awake so that it is there before
 * Start runs.
 */
#include "game/market/shop_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "game/core/data_save_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/inventory_detector.h"
#include "game/items/inventory.h"
#include "game/market/laptop.h"
#include "game/processing/sorting_box.h"
#include "game/market/shop_sell_item.h"

namespace Quillmoor {

engine::Ref<ShopManager> ShopManager::instance;

void ShopManager::Awake() {
  instance = this;
}

void ShopManager::Start() {
  engine::CheckRequired(*this, {{"laptop", laptop},
                                {"areaDetector", areaDetector},
                                {"shopPanel", shopPanel},
                                {"shopDeals", shopDeals}});
  for (const engine::Ref<ShopDeal>& ref : shopDeals) {
    ShopDeal* card = ref.Get();
    if (!card) continue;
    // The total is drawn inside the loop, so each card gets its own value rather than sharing one.
    const float total = ValueCalculator::CalculateBracketRandomValue(
        static_cast<float>(minDealWeight), static_cast<float>(maxDealWeight), false, false);
    card->GenerateDeal(total, ItemName::Any);
    card->onDealBuy.AddListener(this, [this](ShopDeal* bought) { OnDealBuy(bought); });
  }
  // Stock can move while the laptop is shut, so the sell rows are recounted on each interaction
  // with it.
  if (::Laptop* l = laptop.Get()) l->onInteraction.AddListener(this, [this] { UpdateSellableUI(); });
}

void ShopManager::OnApplicationQuit() {
  for (const engine::Ref<ShopDeal>& ref : shopDeals) {
    ShopDeal* card = ref.Get();
    if (!card || card->IsActiveAndEnabled()) continue;
    // The time hidden (or, never shown, the time away) counts before the value is written.
    card->LoadTimer();
    card->SaveTimer();
  }
}

void ShopManager::OnDealBuy(ShopDeal* shopDeal) {
  if (!shopDeal) return;
  SetDealActives(shopDeal);
  if (GameManager* gm = GameManager::instance.Get()) {
    // SetDeal is given a local copy, not the card's own deal member.
    const Deal copy = shopDeal->deal;
    gm->SetDeal(copy);
  } else {
    engine::Log::Error("ShopManager: no GameManager to take the deal of '" + shopDeal->dealName + "'");
  }
}

// Cards with a running timer are skipped and keep their state. The bought card is usually switched
// off in the loop with the others, so switching it back on has to come last. A null deal locks
// every card that is not on its timer.
void ShopManager::SetDealActives(ShopDeal* deal) {
  for (const engine::Ref<ShopDeal>& ref : shopDeals) {
    ShopDeal* card = ref.Get();
    if (card && !card->isTimerRunning) card->SetDealAvailable(false);
  }
  if (deal) deal->SetDealAvailable(true);
}

void ShopManager::OnReturnFromCleaning() {
  for (const engine::Ref<ShopDeal>& ref : shopDeals) {
    ShopDeal* card = ref.Get();
    if (!card) continue;
    // The two branches exclude each other: a card unlocked in this pass is not also put to rest,
    // and the bought card, still enabled, goes on its timer (1800 seconds by default).
    if (!card->isDealEnable) {
      card->SetDealAvailable(true);
    } else if (!card->isTimerRunning && card->IsBought()) {
      // Only the card that was bought rests. (A visit resumed after a restart was bought
      // from cards that no longer exist; locking all of today's offers for it would be wrong.)
      card->SetDealTimer(coolDownSeconds);
    }
  }
}

int ShopManager::GetStorageItemValue(InventoryItemType type) {
  auto inventories = InventoryDetector::GetAllInventoriesHavingType(type, areaDetector.Get());
  if (!inventories) return 0;
  int total = 0;
  // Sums over separate objects: stacks of 3 and 5 give 8. An inventory without an entry of this
  // type adds nothing.
  for (Inventory* inventory : *inventories)
    if (const Inventory::InventoryEntry* e = inventory->GetItemEntryByType(type)) total += e->quantity;
  return total;
}

// Walks the inventories in the order found and takes as much as each can give. For 7 units from
// stacks of 5 and 4, the first gives 5 and the second gives 2 and stays with 2.
void ShopManager::SubtractItemsFromStorage(InventoryItemType type, int quantity) {
  auto inventories = InventoryDetector::GetAllInventoriesHavingType(type, areaDetector.Get());
  int left = quantity;
  if (inventories) {
    for (Inventory* inventory : *inventories) {
      if (left <= 0) break;
      const Inventory::InventoryEntry* e = inventory->GetItemEntryByType(type);
      const int units = e ? e->quantity : 0;
      if (units <= 0) continue;
      const int take = std::min(units, left);
      left -= take;
      // A sorting box mirrors its basket's count: the basket would hand the units back in a
      // new box, so they leave it too.
      if (const SortingBox* sortingBox = inventory->Owner().GetComponent<SortingBox>())
        if (Inventory* basket = sortingBox->inventory.Get()) {
          const Inventory::InventoryEntry* b = basket->GetItemEntryByType(type);
          // Capped by what the basket itself holds, so it is not asked for more than it has.
          if (const int fromBasket = std::min(take, b ? b->quantity : 0); fromBasket > 0)
            basket->RemoveItem(type, fromBasket);
        }
      // The object goes only when this type was all it held. With 5 units of this type in a total
      // of 8, taking the 5 leaves the object standing with the other 3.
      if (take == units && inventory->GetTotalQuantity() == units) {
        engine::Destroy(&inventory->Owner());
      } else {
        inventory->RemoveItem(type, take);
      }
    }
  }
  DataSaveManager::RequestSaveNow();  // the stock that left is on disk with what paid for it
  // A shortage is only logged; the units that were found have already been taken by now.
  if (left > 0)
    engine::Log::Warning("ShopManager: the storage area was " + std::to_string(left) + " " + ToString(type) +
                         " short of " + std::to_string(quantity));
  UpdateSellableUI();
}

// An absent result is passed on as it is; ShopSellItem::SetInventories shows it as a count of
// zero.
std::optional<std::vector<Inventory*>> ShopManager::StorageInventoriesHaving(InventoryItemType type) const {
  return InventoryDetector::GetAllInventoriesHavingType(type, areaDetector.Get());
}

void ShopManager::UpdateSellableUI() {
  for (const engine::Ref<ShopSellItem>& ref : sellableItems)
    if (ShopSellItem* row = ref.Get()) row->SetInventories(StorageInventoriesHaving(row->Type()));
}

void ShopManager::OpenShop() {
  // Refreshed before the panel is shown, so it does not open on old counts.
  UpdateSellableUI();
  if (engine::SceneObject* panel = shopPanel.Get()) panel->SetActive(true);
}

void ShopManager::CloseShop() {
  if (engine::SceneObject* panel = shopPanel.Get()) panel->SetActive(false);
}

}  // namespace Quillmoor

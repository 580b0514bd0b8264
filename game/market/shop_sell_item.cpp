/*
 * Shows the stock and worth of one material and sells it through the bargain panel. ShopManager
 * passes the found inventories to SetInventories, which counts them and lets SetCount update the
 * texts, the row order and the button. A click runs BargainSellingPrice, which notes the starting
 * worth and gives the panel SellItem as its callback. SellItem counts the storage area again,
 * applies the bargained ratio, pays, and then empties and destroys the stock.
 */
#include "game/market/shop_sell_item.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "engine/services/haptics.h"
#include "engine/text/format.h"
#include "game/core/material_ledger.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/market/bargain.h"
#include "game/market/contract.h"
#include "game/market/shop_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/processing/sorting_box.h"

namespace Quillmoor {

void ShopSellItem::Start() {
  engine::CheckRequired(*this, {{"inventoryItem", inventoryItem != nullptr},
                                {"priceText", priceText},
                                {"countText", countText},
                                {"sellButton", sellButton}});
}

void ShopSellItem::OnEnable() {
  // Added on enable and removed on disable, so switching the row off and on does not stack
  // listeners and sell twice per click.
  if (engine::Button* b = sellButton.Get()) b->onClick.AddListener(this, [this] { BargainSellingPrice(); });
}

void ShopSellItem::OnDisable() {
  if (engine::Button* b = sellButton.Get()) b->onClick.RemoveListeners(this);
}

InventoryItemType ShopSellItem::Type() const {
  return inventoryItem ? inventoryItem->InventoryItemType : InventoryItemType::Paper;
}

// Null inventories and those without an entry of the row's type add nothing: entries of 4, none
// and 6 give 10.
int ShopSellItem::CountIn(const std::vector<Inventory*>& found) const {
  int n = 0;
  for (const Inventory* inv : found)
    if (const Inventory::InventoryEntry* e = inv ? inv->GetItemEntryByType(Type()) : nullptr) n += e->quantity;
  return n;
}

void ShopSellItem::SetInventories(const std::optional<std::vector<Inventory*>>& found) {
  // Absent and empty differ: an absent result clears the stored list, which makes SellItem return
  // at once, while an empty one keeps a list and just counts zero.
  if (!found) {
    inventories.reset();
    SetCount(0);
    return;
  }
  inventories.emplace(found->begin(), found->end());
  SetCount(CountIn(*found));
}

void ShopSellItem::SetCount(int value) {
  // Four units at a price of 2.5 are worth 10. A count of zero gives a worth of zero, moves the
  // row to the back and disables its button.
  totalPrice = (inventoryItem ? inventoryItem->price : 0.f) * static_cast<float>(value);
  if (engine::Text* t = countText.Get()) t->SetText(std::to_string(value));
  if (engine::Text* t = priceText.Get()) t->SetText("$" + engine::FormatFloat(totalPrice));
  // Rows are refreshed one after another, so of two stocked rows the one refreshed later ends up
  // in front.
  if (value > 0)
    node().SetAsFirstSibling();
  else
    node().SetAsLastSibling();
  if (engine::Button* b = sellButton.Get()) b->interactable = value > 0;
}

void ShopSellItem::BargainSellingPrice() {
  UIManager* ui = UIManager::instance.Get();
  engine::SceneObject* panel = ui ? ui->bargain.Get() : nullptr;
  Bargain* bargain = panel ? panel->GetComponent<Bargain>() : nullptr;
  if (!bargain) {
    engine::Log::Warning("ShopSellItem: no bargain panel to sell '" + Name() + "' through");
    return;
  }
  panel->SetActive(true);
  // Remembered separately because totalPrice changes if the row is refreshed while the panel is
  // open; SellItem needs the worth the bargain began with as its divisor.
  bargainedWorth_ = totalPrice;
  // The panel keeps the callback and may outlive the row, so it captures a Ref and checks it
  // instead of capturing this.
  engine::Ref<ShopSellItem> self = this;
  bargain->SetBargain(
      totalPrice,
      [self] {
        if (ShopSellItem* row = self.Get()) row->SellItem();
      },
      true);
  engine::Haptics::Current().PlayConstant(1.f, 0.5f, 0.2f);
}

void ShopSellItem::SellItem() {
  // The list is cleared at the end of a sale, so a repeated confirmation stops here until the row
  // is refreshed.
  if (!inventories) return;
  // Every sale brings a new offer to the Contracts page (none while the page is full).
  if (ContractsManager* contracts = ContractsManager::instance.Get()) contracts->GenerateContract();
  // The stock is counted again now: what left the storage area (or went to a contract) since
  // the row was refreshed is neither paid for nor destroyed, and what came in is.
  ShopManager* shop = ShopManager::instance.Get();
  // Without a ShopManager there is no list, so nothing is paid and no stock is removed.
  const std::optional<std::vector<Inventory*>> now =
      shop ? shop->StorageInventoriesHaving(Type()) : std::optional<std::vector<Inventory*>>{};
  const int units = now ? CountIn(*now) : 0;
  const float worth = (inventoryItem ? inventoryItem->price : 0.f) * static_cast<float>(units);
  UIManager* ui = UIManager::instance.Get();
  engine::SceneObject* panel = ui ? ui->bargain.Get() : nullptr;
  const Bargain* bargain = panel ? panel->GetComponent<Bargain>() : nullptr;
  // The bargained price applies as a markup on what is there now; a sale that went through
  // no bargain pays the plain worth.
  const float markup = bargain && bargainedWorth_ > 0.f ? bargain->CalculateNewPrice() / bargainedWorth_ : 1.f;
  // If the bargain began at 100 and ended at 120, the markup is 1.2; stock now worth 50 then sells
  // for 60. Requiring a positive starting worth also keeps the division from dividing by zero.
  totalPrice = worth * markup;
  if (units > 0 && totalPrice > 0.f) {
    if (Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get())
      wallet->PlusCurrencyValue("Cash", totalPrice);
    MaterialLedger::Record(LedgerCount::CashSales, totalPrice);
    engine::Log::Info("Sold " + std::to_string(units) + " " + ToString(Type()) + " for $" +
                      engine::FormatFloat(totalPrice));
  } else {
    engine::Log::Info("Nothing of " + std::string(ToString(Type())) + " left in the storage area to sell");
  }
  if (now) {
    // The ledger reads each inventory before it is reset, as there would be nothing left to count
    // afterwards. A box's basket is emptied too, because it holds the same units.
    for (Inventory* inv : *now) {
      // A box's count is its basket's: counted once, here.
      MaterialLedger::Record(LedgerCount::UnitsSold, MaterialLedger::RawUnitsIn(*inv));
      if (SortingBox* box = inv->GetComponent<SortingBox>())
        if (Inventory* basket = box->inventory.Get()) basket->ResetInventory();
      inv->ResetInventory();
      engine::Destroy(&inv->Owner());
    }
  }
  inventories.reset();
  // Also sets totalPrice back to zero, so the amount paid cannot be read from the row after the
  // sale.
  SetCount(0);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::Income);
}

}  // namespace Quillmoor

#include "game/market/selling_point.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/template.h"
#include "engine/text/format.h"
#include "game/core/material_ledger.h"
#include "game/items/currency_manager.h"
#include "game/items/inventory.h"
#include "game/presentation/audio_manager.h"
#include "game/processing/sorting_box.h"

void SellingPoint::Start() {
  engine::CheckRequired(*this, {{"shopPanel", shopPanel}, {"priceText", priceText}, {"sellButton", sellButton}});
}

void SellingPoint::OnEnable() {
  if (engine::Button* b = sellButton.Get()) b->onClick.AddListener(this, [this] { SellItem(); });
}

void SellingPoint::OnDisable() {
  if (engine::Button* b = sellButton.Get()) b->onClick.RemoveListeners(this);
}

void SellingPoint::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Owner();
  if (o.IsDestroying()) return;  // a second shape of an object already taken
  Quillmoor::Inventory* inventory = o.GetComponent<Quillmoor::Inventory>();
  if (!inventory) return;
  // Offers add up: an object dropped in before the last offer was taken is paid as well.
  totalPrice += inventory->TotalInventoryPrice();
  // The material is gone with the object now; its pay comes when the offer is taken.
  MaterialLedger::Record(LedgerCount::UnitsSold, MaterialLedger::RawUnitsIn(*inventory));
  if (auto* box = o.GetComponent<Quillmoor::SortingBox>())
    if (Quillmoor::Inventory* basket = box->inventory.Get()) basket->ResetInventory();
  if (engine::Text* t = priceText.Get())
    t->SetText("You sell this Item For " + engine::FormatFloat(totalPrice) + "$.");
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::SellingSound);
  if (engine::SceneObject* panel = shopPanel.Get()) panel->SetActive(true);
  engine::Destroy(&o);
}

void SellingPoint::SellItem() {
  if (Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get())
    if (totalPrice > 0.f) {
      wallet->PlusCurrencyValue("Cash", totalPrice);
      MaterialLedger::Record(LedgerCount::CashSales, totalPrice);
    }
  totalPrice = 0.f;
  if (engine::SceneObject* panel = shopPanel.Get()) panel->SetActive(false);
}

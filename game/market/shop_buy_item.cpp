/*
 * Sells one machine: a click on the button checks the cash, pays, saves the purchase and then
 * switches the row to its bought look. CheckUnlocked makes that switch from the saved flag, both
 * on enabling and after buying.
 */
#include "game/market/shop_buy_item.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/services/haptics.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "game/core/material_ledger.h"
#include "game/flow/game_manager.h"
#include "game/items/currency_manager.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

bool ShopBuyItem::IsBought(const std::string& itemName) {
  return engine::Settings::Current().GetInt(itemName + kBuyableSuffix, 0) == 1;
}

void ShopBuyItem::Start() {
  engine::CheckRequired(*this, {{"itemName", !itemName.empty()}, {"button", button}, {"purchasedText", purchasedText}});
}

void ShopBuyItem::OnEnable() {
  if (engine::Button* b = button.Get()) b->onClick.AddListener(this, [this] { BuyItem(); });
  if (engine::Text* t = priceText.Get()) t->SetText("$" + engine::FormatFloat(price));
  CheckUnlocked();
}

void ShopBuyItem::OnDisable() {
  // Pairs with OnEnable; without it, showing the row again would add a second listener.
  if (engine::Button* b = button.Get()) b->onClick.RemoveListeners(this);
}

void ShopBuyItem::CheckUnlocked() {
  if (!IsBought(itemName)) return;
  isUnlocked = true;
  if (engine::Button* b = button.Get()) b->Owner().SetActive(false);
  if (engine::SceneObject* p = purchasedText.Get()) p->SetActive(true);
}

void ShopBuyItem::BuyItem() {
  if (isUnlocked || IsBought(itemName)) return;
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  // Exact cash is enough: $50 buys a $50 machine.
  if (!wallet || wallet->TotalCurrencyFor("Cash") < price) return;
  // Set before OnBuy runs, so its listeners can find this row there.
  if (GameManager* gm = GameManager::instance.Get()) gm->shopItem = this;
  wallet->SubtractCurrencyValue("Cash", price);
  MaterialLedger::Record(LedgerCount::CashMachines, price);
  // Must come before CheckUnlocked, which reads this flag and would otherwise return early,
  // leaving the buy button up.
  engine::Settings::Current().SetInt(SavedKey(), 1);
  engine::Log::Info("Bought " + itemName + " for $" + engine::FormatFloat(price));
  CheckUnlocked();
  OnBuy.Invoke();
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::Expense);
  engine::Haptics::Current().PlayConstant(1.f, 0.5f, 0.2f);
}

}  // namespace Quillmoor

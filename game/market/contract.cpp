/*
 * Carries a contract card from offer to removal and keeps the page supplied with new ones. The
 * manager copies a template and has the card fill its texts; accepting and then delivering set
 * accepted_ and completed_, which guard each step against repeats. A delivery moves goods and
 * money at once, while timed sequences shrink the status line and remove the card later. The
 * manager's currentContractIndex links the two classes: a removal that finds it at 0 starts the
 * supply of generated cards.
 */
#include "game/market/contract.h"

#include <algorithm>

#include "engine/core/debug_tools.h"
#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/sequence.h"
#include "engine/input/input.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "game/core/data_save_manager.h"
#include "game/core/material_ledger.h"
#include "game/guidance/tutorial_controller.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/material.h"
#include "game/market/shop_manager.h"

engine::Ref<ContractsManager> ContractsManager::instance;

namespace {

void Show(const engine::Component* c, bool on) {
  if (c) c->Owner().SetActive(on);
}

// A missing key reads as 0, so a new player counts as still in the tutorial.
bool TutorialDone() {
  return engine::Settings::Current().GetInt(TutorialManager::kTutorialCompletedKey, 0) != 0;
}

}  // namespace

// --- the card ---

void Contract::RunOnManager(engine::Sequence sequence) {
  // Without a manager the card runs the sequence itself, so the delayed step is still started.
  if (ContractsManager* m = ContractsManager::instance.Get())
    m->StartSequence(std::move(sequence));
  else
    StartSequence(std::move(sequence));
}

void Contract::Start() {
  engine::CheckRequired(*this, {{"dealBtn", dealBtn}, {"deliverBtn", deliverBtn}, {"time", time}});
}

void Contract::OnEnable() {
  if (!TutorialDone()) {
    if (engine::SceneObject* i = indication.Get()) i->SetActive(true);
    // The id is kept so that OnDisable can take the listener off; otherwise each reopening of the
    // page would add another and one press would report several times.
    if (engine::Button* b = dealBtn.Get())
      tutorialListener_ = b->onClick.AddListener(this, [this] { AddTutorialListener(); });
  } else if (engine::SceneObject* i = indication.Get()) {
    i->SetActive(false);
  }
}

void Contract::OnDisable() {
  if (engine::Button* b = dealBtn.Get(); b && tutorialListener_) b->onClick.RemoveListener(tutorialListener_);
  tutorialListener_ = 0;
}

void Contract::AddTutorialListener() {
  // The tutorial's pointer at the accept button goes once the player has used it.
  ContractsManager* m = ContractsManager::instance.Get();
  // This hides the pointer on the card made last, which need not be the one pressed; GetContract
  // hides the pressed card's own.
  Contract* last = m ? m->contract.Get() : nullptr;
  if (engine::SceneObject* i = last ? last->indication.Get() : nullptr) i->SetActive(false);
  if (TutorialController* script = TutorialController::instance.Get()) script->DealBtnListener(this);
}

void Contract::GenerateContract() {
  // Deliver works from item and refuses a card without one, so the terms are copied here before
  // the card can be used.
  item = inventoryItem;
  if (engine::Text* t = contractPrice.Get()) t->SetText("$" + engine::FormatFloat(price));
  if (engine::Text* t = companyNameText.Get()) t->SetText(companyName);
  if (engine::Image* i = itemImage.Get(); i && item) i->sprite = item->itemSprite;
  if (engine::Text* t = itemsQuantity.Get()) t->SetText(std::to_string(quantity));
  if (engine::Text* t = itemName.Get(); t && item) t->SetText(Quillmoor::Material(item->InventoryItemType).name);
  if (engine::Text* t = completed.Get()) Show(t, false);
  // Hidden as well as shrunk: a text at scale 0 still leaves a smudge.
  if (engine::Text* t = status.Get()) {
    // Starting from scale 0 lets the first failed delivery grow the line into view.
    t->Owner().node().SetLocalScale(engine::Vec3(0.f));
    Show(t, false);
  }
  Show(deliverBtn.Get(), false);
}

void Contract::GetContract() {
  // A repeated press, or one on a finished card, changes nothing.
  if (accepted_ || completed_) return;
  accepted_ = true;
  Show(dealBtn.Get(), false);
  if (engine::SceneObject* i = indication.Get()) i->SetActive(false);
  Show(deliverBtn.Get(), true);
  if (engine::Text* t = time.Get()) t->SetText(kInProgressText);
}

bool Contract::Deliver() {
  // One delivery per card: a second press in the frame of the first must not take twice.
  if (!accepted_ || completed_ || !item) return false;
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  const Quillmoor::InventoryItemType type = item->InventoryItemType;
  // With no shop manager the stock counts as 0, so an order for a positive quantity ends in the
  // short branch and shop is not used below.
  const int stock = shop ? shop->GetStorageItemValue(type) : 0;
  // For an order of 20, a stock of 19 is short and a stock of 20 is enough.
  if (stock < quantity) {
    if (engine::Text* s = status.Get()) {
      // A shrink still running from an earlier press would work against the new growth.
      engine::tw::Kill(&s->Owner());
      Show(s, true);
      engine::tw::Scale(s->Owner(), 1.f, kStatusPopSeconds);
      RunOnManager(DelayStatusOff(this));
    }
    return false;
  }
  // From here OpenCards no longer counts this card, so its place is free for a new one although it
  // stays on the page a few seconds more.
  completed_ = true;
  if (engine::Text* t = time.Get()) t->SetText("");
  Show(completed.Get(), true);
  Show(deliverBtn.Get(), false);
  shop->SubtractItemsFromStorage(type, quantity);
  // The price is paid with the goods: the wallet saves the change at once, and the books and
  // the storage area's new state go into the same frame's write.
  if (Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get())
    wallet->PlusCurrencyValue("Cash", price);
  MaterialLedger::Record(LedgerCount::CashContracts, price);
  MaterialLedger::Record(LedgerCount::UnitsDelivered, quantity);
  DataSaveManager::RequestSaveNow();
  engine::Log::Info("Contract delivered: " + std::to_string(quantity) + " " + Quillmoor::ToString(type) + " to " +
                    companyName + " for $" + engine::FormatFloat(price));
  RunOnManager(Delay(this));
  return true;
}

engine::Sequence Contract::DelayStatusOff(engine::Ref<Contract> card) {
  co_await engine::Wait(kStatusShownSeconds);
  // The card may have been removed during the wait, so it is looked up again only now.
  engine::Text* s = card ? card->status.Get() : nullptr;
  if (!s) co_return;
  engine::Ref<engine::Text> shrinking = s;
  // The object is switched off after the shrink ends; doing it at once would cut the animation.
  engine::tw::Scale(s->Owner(), 0.f, kStatusPopSeconds).OnComplete([shrinking] {
    if (engine::Text* t = shrinking.Get()) t->Owner().SetActive(false);
  });
}

engine::Sequence Contract::Delay(engine::Ref<Contract> card) {
  // The card is held by reference across the wait, as the page may be torn down meanwhile. The
  // three new cards still pass through the manager's limit, so fewer may appear.
  co_await engine::Wait(kRemoveAfterSeconds);
  // Only the designers' cards were on the page: the first delivery opens the stream.
  if (ContractsManager* m = ContractsManager::instance.Get(); m && m->currentContractIndex == 0)
    for (int i = 0; i < 3; ++i) m->GenerateContract();
  if (Contract* c = card.Get()) engine::Destroy(c->Owner());
}

// --- the manager ---

void ContractsManager::Awake() { instance = this; }

void ContractsManager::Start() { engine::CheckRequired(*this, {{"spawnParent", spawnParent}}); }

void ContractsManager::OnDestroy() {
  // Only the current holder clears the pointer, so an older manager destroyed late does not wipe
  // out its successor.
  if (instance.Get() == this) instance = nullptr;
}

void ContractsManager::Update() {
  // A developer's shortcut: never in a player's hands.
  if (engine::debug::ToolsEnabled() && engine::Input::GetKeyDown(engine::KeyCode::V)) GenerateContract();
}

int ContractsManager::NextIndex(int index, int count) {
  if (count <= 0) return 0;
  // With six templates 5 is followed by 3, with seven 6 is followed by 3. For two or more
  // templates count / 2 is at least 1, so the walk never comes back to 0, and Delay can read 0 as
  // "nothing generated yet". A single template stays at 0.
  return index + 1 < count ? index + 1 : count / 2;
}

std::vector<Contract*> ContractsManager::Cards() const {
  const engine::SceneObject* parent = spawnParent.Get();
  return parent ? parent->GetComponentsInChildren<Contract>(true) : std::vector<Contract*>{};
}

// A card marked for destruction can still hang under the parent, so it is left out explicitly.
int ContractsManager::OpenCards() const {
  int n = 0;
  for (const Contract* c : Cards())
    if (!c->IsCompleted() && !c->Owner().IsDestroying()) ++n;
  return n;
}

Contract* ContractsManager::GenerateContract() {
  if (contracts.empty()) return nullptr;
  // Checked before the index moves, so a refused call does not skip a template.
  if (OpenCards() >= maxOpenCards) return nullptr;
  // The index is a public field and may lie outside the list: 9 with six templates uses template
  // 5, and the walk then goes on at 3.
  const size_t at = static_cast<size_t>(std::clamp(currentContractIndex, 0, static_cast<int>(contracts.size()) - 1));
  engine::SceneObject* parent = spawnParent.Get();
  engine::SceneObject* o = engine::Instantiate(contracts[at], parent ? &parent->node() : nullptr);
  // Moves on even if the template turns out to hold no Contract, so one bad template cannot block
  // those after it.
  currentContractIndex = NextIndex(currentContractIndex, static_cast<int>(contracts.size()));
  Contract* c = o ? o->GetComponent<Contract>() : nullptr;
  if (!c) {
    engine::Log::Error("ContractsManager: contract template " + std::to_string(at) + " makes no Contract");
    if (o) engine::Destroy(o);
    return nullptr;
  }
  // Recorded as the newest card, which AddTutorialListener looks up.
  contract = c;
  c->GenerateContract();
  return c;
}

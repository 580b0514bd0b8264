// "contract": from a new game through "press-and-sell", then a contract on the laptop taken
// and filled. The player accepts the smallest of the designers' cards, tries to deliver with
// nothing in storage (the shortage line pops up and goes), brings home a deal with the
// contract's quantity of its kind, sorts it, carries that box into the storage area and
// delivers: the price is paid, the stock and (3 s later) the card are gone. Everything after
// the deal is played through the player's input; the deal itself is taken as given, so that
// its counts are the contract's and not the shop's dice.
#include "game/autoplay/contract_scenarios.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/site_scenarios.h"
#include "game/autoplay/sorting_scenarios.h"
#include "game/flow/game_manager.h"
#include "game/items/material.h"
#include "game/market/contract.h"
#include "game/market/deal.h"
#include "game/market/shop_manager.h"
#include "game/processing/baskets.h"
#include "game/processing/sorting_box.h"

namespace game::autoplay {

namespace {

constexpr const char* kCards = "LaptopScreen/Desktop/Window/Pages/Contracts/Cards";
constexpr const char* kContractsTab = "LaptopScreen/Desktop/Window/Tabs/Contracts";
constexpr int kBagSize = 10;

struct Taken {
  engine::Ref<Contract> card;
  std::string path;  // of the card, with a trailing '/'
  Quillmoor::InventoryItemType type = Quillmoor::InventoryItemType::Paper;
  int quantity = 0;
  float price = 0.f;
  int dealUnits = 0;
  float cashBefore = 0.f;
  int indexBefore = 0;
  int openBefore = 0;
};

int InStorage(Quillmoor::InventoryItemType t) {
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  return shop ? shop->GetStorageItemValue(t) : -1;
}

// The smallest of the cards on the page when the scene is built (the designers' cards): the
// one a deal of one bag or two fills.
std::shared_ptr<Taken> ChooseCard(engine::Scene& scene) {
  auto taken = std::make_shared<Taken>();
  engine::SceneObject* cards = scene.Find(kCards);
  if (!cards) return taken;
  for (Contract* c : cards->GetComponentsInChildren<Contract>(true)) {
    if (!c->inventoryItem || (taken->card && c->quantity >= taken->quantity)) continue;
    taken->card = c;
    taken->path = std::string(kCards) + "/" + c->Owner().Name() + "/";
    taken->type = c->inventoryItem->InventoryItemType;
    taken->quantity = c->quantity;
    taken->price = c->price;
  }
  return taken;
}

void OpenContractsPage(Script& s) {
  OpenLaptop(s);
  s.Press("open the contracts page", kContractsTab)
      .WaitUntil(
          "the contracts are on the screen",
          [] { return engine::UiQuery::IsVisible(kCards); }, 2.f);
}

void AcceptAndFindItShort(Script& s, const std::shared_ptr<Taken>& t) {
  OpenContractsPage(s);
  s.Press("accept the contract", t->path + "Accept")
      .WaitUntil(
          "the contract is in progress",
          [t] {
            Contract* c = t->card.Get();
            return c && c->IsAccepted() && engine::UiQuery::TextOf(t->path + "Time") == Contract::kInProgressText &&
                   engine::UiQuery::IsVisible(t->path + "Deliver") && !engine::UiQuery::IsVisible(t->path + "Accept");
          },
          2.f)
      .Do("note the wallet", [t] { t->cashBefore = Wallet("Cash"); })
      .Press("deliver with nothing in storage", t->path + "Deliver")
      .WaitUntil(
          "the shortage line pops up",
          [t] {
            engine::SceneObject* status = engine::UiQuery::Find(t->path + "Status");
            return status && engine::UiQuery::IsVisible(t->path + "Status") && status->node().LocalScale().x > 0.99f;
          },
          1.f)
      .WaitUntil(
          "it shrinks away, and nothing else changed",
          [t] {
            Contract* c = t->card.Get();
            return !engine::UiQuery::IsVisible(t->path + "Status") && c && c->IsAccepted() &&
                   !c->IsCompleted() && std::fabs(Wallet("Cash") - t->cashBefore) < 0.005f &&
                   engine::UiQuery::IsVisible(t->path + "Deliver");
          },
          Contract::kStatusShownSeconds + 2.f * Contract::kStatusPopSeconds + 1.f);
  CloseLaptop(s);
}

// A deal of the contract's quantity of its kind, topped up to whole bags with another kind
// (a part-filled bag is never made into a bag at the site).
void BringItHome(Script& s, const std::shared_ptr<Taken>& t) {
  int counts[4] = {0, 0, 0, 0};  // papers, metals, plastics, woods, as Deal::OfCounts takes them
  const int mine = t->type == Quillmoor::InventoryItemType::Metal     ? 1
                   : t->type == Quillmoor::InventoryItemType::Plastic ? 2
                   : t->type == Quillmoor::InventoryItemType::Wood    ? 3
                                                                      : 0;
  counts[mine] = t->quantity;
  counts[(mine + 1) % 4] = (kBagSize - t->quantity % kBagSize) % kBagSize;
  t->dealUnits = counts[0] + counts[1] + counts[2] + counts[3];
  s.Do("a deal with the contract's quantity is bought (taken as given)", [counts] {
    if (Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get())
      gm->SetDeal(Quillmoor::Deal::OfCounts(counts[0], counts[1], counts[2], counts[3]));
  });
  s.WaitUntil(
      "a deal is in hand",
      [] { return Quillmoor::GameManager::instance && Quillmoor::GameManager::instance->HaveDeal(); }, 1.f);
  AddWarehouseTruckDoors(s, false);  // left open when the first deal's bags were taken out
  s.Wait("the doors swing shut", 1.f);
  AddWarehouseDeparture(s, false, false);
  AddArrival(s, 0);
  AddCleanSite(s, 0);
  AddRideHome(s);
  AddWarehouseTruckDoors(s, true);
  s.Wait("the doors swing open", 1.f);
}

void GatherInStorage(Script& s, const std::shared_ptr<Taken>& t) {
  s.Add("carry the contract's box into the storage area", 90.f,
        Chain([t](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          const char* kind = Quillmoor::Material(t->type).name;
          Quillmoor::Baskets* basket = Basket(p, kind);
          Quillmoor::SortingBox* box = basket ? basket->sortingBox.Get() : nullptr;
          if (!box) return Round::Fail(std::string("no box at the ") + kind + " basket");
          return CarryToStorage(p, box->Owner(), std::string("the ") + kind + " box", 0);
        }));
  s.WaitUntil(
      "the storage area holds the contract's quantity", [t] { return InStorage(t->type) == t->quantity; }, 2.f,
      [t] { return "in storage: " + StockText(); });
}

void Deliver(Script& s, const std::shared_ptr<Taken>& t) {
  OpenContractsPage(s);
  s.Do("note the wallet and the cards",
       [t] {
         t->cashBefore = Wallet("Cash");
         ContractsManager* m = ContractsManager::instance.Get();
         t->indexBefore = m ? m->currentContractIndex : -1;
         t->openBefore = m ? m->OpenCards() : -1;
       })
      .Press("deliver the contract", t->path + "Deliver")
      .WaitUntil(
          "delivered: paid, the stock gone, the completed marker shown",
          [t] {
            Contract* c = t->card.Get();
            return c && c->IsCompleted() && engine::UiQuery::IsVisible(t->path + "Completed") &&
                   !engine::UiQuery::IsVisible(t->path + "Deliver") &&
                   engine::UiQuery::TextOf(t->path + "Time").empty() && InStorage(t->type) == 0 &&
                   std::fabs(Wallet("Cash") - (t->cashBefore + t->price)) < 0.005f &&
                   std::fabs(engine::Settings::Current().GetFloat("Cash") - Wallet("Cash")) < 0.005f;
          },
          1.f,
          [t] {
            return "cash " + TwoDecimals(Wallet("Cash")) + " (was " + TwoDecimals(t->cashBefore) +
                   ", price " + TwoDecimals(t->price) + "), in storage " + std::to_string(InStorage(t->type));
          })
      .WaitUntil(
          "the card is removed, new cards as the walk says",
          [t] {
            ContractsManager* m = ContractsManager::instance.Get();
            if (t->card || !m) return false;
            // Only a first delivery, before the manager has made any card, opens three more.
            const int made = t->indexBefore == 0 ? 3 : 0;
            return m->OpenCards() == t->openBefore - 1 + made;
          },
          Contract::kRemoveAfterSeconds + 1.f,
          [t] {
            ContractsManager* m = ContractsManager::instance.Get();
            return std::string(t->card ? "the card is still there" : "the card is gone") + ", open cards " +
                   (m ? std::to_string(m->OpenCards()) : std::string("?")) + " (were " + std::to_string(t->openBefore) +
                   ", index " + std::to_string(t->indexBefore) + ")";
          });
  CloseLaptop(s);
  s.Do("the contract's account", [t] {
    ContractsManager* m = ContractsManager::instance.Get();
    engine::Log::Info("contract: " + std::to_string(t->quantity) + " " + Quillmoor::ToString(t->type) +
                      " for $" + engine::FormatFloat(t->price) + "; cash " + TwoDecimals(t->cashBefore) +
                      " -> " + TwoDecimals(Wallet("Cash")) + "; open cards " + std::to_string(t->openBefore) +
                      " -> " + (m ? std::to_string(m->OpenCards()) : std::string("?")));
  });
}

void ContractRun(Script& s, engine::Scene& scene) {
  std::shared_ptr<Taken> t = ChooseCard(scene);
  if (!t->card) {
    s.WaitUntil("a contract card on the page", [] { return false; }, 1.f);
    return;
  }
  AddSortFirstDeal(s);
  AddPressAndSell(s);
  AcceptAndFindItShort(s, t);
  BringItHome(s, t);
  AddSortBagsFromTruck(s, t->dealUnits, false);
  GatherInStorage(s, t);
  Deliver(s, t);
  AddLedgerCheck(s);
}

}  // namespace

void RegisterContractScenarios() { Register("contract", ContractRun); }

}  // namespace game::autoplay

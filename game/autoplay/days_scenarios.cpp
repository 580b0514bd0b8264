#include "game/autoplay/days_scenarios.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/process_memory.h"
#include "engine/core/scene_object.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/autoplay/sorting_scenarios.h"
#include "game/core/material_ledger.h"
#include "game/data/tuning.h"
#include "game/flow/client_site.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/game_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/market/contract.h"
#include "game/market/laptop.h"
#include "game/market/shop_manager.h"
#include "game/player/trash_bag.h"
#include "game/processing/baskets.h"
#include "game/scenes/game_items.h"

namespace game::autoplay {

using Quillmoor::GameManager;
using Quillmoor::InventoryItemType;

namespace {

constexpr const char* kCards = "LaptopScreen/Desktop/Window/Pages/Contracts/Cards/";
constexpr const char* kBed = "Warehouse/RestCorner/Bed/SleepVolume";
// From morning to nightfall is twelve game hours of a minute each.
constexpr float kDaySeconds = 12.f * 60.f;

// What the run has seen, for the day lines and the last word.
struct Days {
  float startCash = 0.f;
  double startRewards = 0.0;
  int site = -1;
  int day = 0;  // the game's own day number, at the morning
  double soldAtMorning = 0.0;
  int contractsDone = 0;
  int contractsToday = 0;
  std::vector<int> sites;
  // Bags lying in the hall when the truck left (one left beyond reach in the truck's bed).
  std::shared_ptr<std::vector<engine::Ref<engine::SceneObject>>> hallBags =
      std::make_shared<std::vector<engine::Ref<engine::SceneObject>>>();
  // Each day's peak memory, for a long run's growth (the soak compares its last day with its
  // tenth).
  std::shared_ptr<engine::ResidentPeakWatch> memory;
};

DayNightCycle* Clock() { return DayNightCycle::instance.Get(); }

bool LaptopOff(Pilot& p) {
  engine::SceneObject* o = p.Find(kLaptop);
  Laptop* laptop = o ? o->GetComponent<Laptop>() : nullptr;
  return laptop && !laptop->IsLaptopOn();
}

int SiteIndex(const GameManager& gm) {
  for (size_t i = 0; i < gm.clientSites.size(); ++i)
    if (gm.clientSites[i].Get() == gm.currentSite.Get()) return static_cast<int>(i);
  return -1;
}

// The open contract cards on the laptop's Contracts page, in order.
std::vector<Contract*> Cards() {
  ContractsManager* m = ContractsManager::instance.Get();
  std::vector<Contract*> out = m ? m->Cards() : std::vector<Contract*>{};
  std::erase_if(out, [](const Contract* c) { return c->IsCompleted(); });
  return out;
}

// A card the pointer can be sent to by its path: the first on the page of its name (the
// cards made later may repeat an earlier card's name).
bool Addressable(const Contract& card) {
  return engine::UiQuery::Find(kCards + card.Owner().Name()) == &card.Owner();
}

std::optional<InventoryItemType> KindOf(const Contract& c) {
  if (!c.inventoryItem) return std::nullopt;
  return c.inventoryItem->InventoryItemType;
}

// The kind the accepted contract waits for: kept back from sale and from the press.
std::optional<InventoryItemType> HeldKind() {
  for (Contract* c : Cards())
    if (c->IsAccepted()) return KindOf(*c);
  return std::nullopt;
}

int Stock(InventoryItemType type) {
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  return shop ? shop->GetStorageItemValue(type) : 0;
}

// How many items of a kind a deal of middling weight and mix brings (a quarter of 50 kg): a
// contract for more would keep its kind back from sale for days.
int OneDealOf(InventoryItemType type) {
  const float weight = game::GameItemCatalog().Get(type).weight;
  return weight > 0.f ? static_cast<int>(12.5f / weight) : 0;
}

// The morning: buy a deal unless one is in hand, and board the warehouse truck; a visit
// already under way (a run resumed at a site) goes straight on.
void AddSetOff(Script& s, const std::shared_ptr<Days>& st, const std::string& day) {
  // Long enough for the wait at the laptop for a card off its rest.
  const float setOff = static_cast<float>(game::ShippedTuning().dealCoolDownSeconds) + 300.f;
  s.Add(day + ": set off with a deal", setOff, Chain([day](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          GameManager* gm = GameManager::instance.Get();
          if (!gm) return Round::Fail("no game manager");
          if (gm->currentSite) return Round::Done();
          Script part;
          if (!gm->HaveDeal()) AddBuyOfferedDeal(part);
          // The truck leaves with its doors shut; they were left open after the last unloading.
          AddWarehouseTruckDoors(part, false);
          AddWarehouseDeparture(part, false, false);
          return Round{day + ": to the truck", part.Take(), false, {}};
        }));
  s.WaitUntil(
      day + ": off to the site the game chose",
      [st](Pilot&) {
        GameManager* gm = GameManager::instance.Get();
        if (!gm || !gm->currentSite) return false;
        st->site = SiteIndex(*gm);
        return true;
      },
      10.f);
}

// The visit: at the site, every item picked and loaded, the ride home. The site is known
// only once the game has chosen it, so the steps are made then.
void AddVisit(Script& s, const std::shared_ptr<Days>& st, const std::string& day) {
  s.Add(day + ": the visit", 3600.f, Chain([st, day](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          // After the tutorial the game sends the truck to one of the three client yards.
          if (st->site < 1 || st->site > 3)
            return Round::Fail("the game chose site " + std::to_string(st->site) + ", not one from 1 to 3");
          st->sites.push_back(st->site);
          const engine::Settings& store = engine::Settings::Current();
          const int items = store.GetInt(GameManager::kSavedDealPapersKey) +
                            store.GetInt(GameManager::kSavedDealPlasticKey) +
                            store.GetInt(GameManager::kSavedDealMetalsKey) +
                            store.GetInt(GameManager::kSavedDealWoodsKey);
          Script part;
          AddArrival(part, st->site);
          AddCleanSite(part, st->site, items);
          AddRideHome(part, st->hallBags);
          return Round{day + ": site " + std::to_string(st->site) + " with " + std::to_string(items) + " items",
                       part.Take(), false, {}};
        }));
}

// Paper into the paper shredder, unless a contract waits for paper or there is none.
void AddPress(Script& s, const std::string& day) {
  s.Add(day + ": press the paper", 300.f, Chain([day](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          engine::SceneObject* shredder = p.Find(kShredder);
          engine::SceneObject* drop = p.Find("Warehouse/SortingMachine/Basket_Paper/Drop");
          auto* basket = drop ? drop->GetComponent<Quillmoor::Baskets>() : nullptr;
          const int paper = basket && basket->myInventory ? basket->myInventory->GetTotalQuantity() : 0;
          if (!shredder || !shredder->ActiveSelf() || paper <= 0 || HeldKind() == InventoryItemType::Paper)
            return Round::Done();
          Script part;
          AddPressPaper(part);
          return Round{day + ": " + std::to_string(paper) + " paper into the shredder", part.Take(), false, {}};
        }));
}

// On the open laptop's Contracts page: deliver the accepted card when the storage holds
// enough of its kind.
void AddDeliver(Script& s, const std::shared_ptr<Days>& st) {
  s.Press("open the contracts page", "LaptopScreen/Desktop/Window/Tabs/Contracts");
  s.Add("deliver what the storage holds enough for", 30.f, Chain([st](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first) {
            if (!last.failure.empty()) return Round::Fail(last.failure);
            ++st->contractsDone;
            ++st->contractsToday;
          }
          for (Contract* c : Cards()) {
            const std::optional<InventoryItemType> kind = KindOf(*c);
            if (!c->IsAccepted() || !kind || Stock(*kind) < c->quantity || !Addressable(*c)) continue;
            engine::Ref<Contract> card = c;
            const std::string path = kCards + c->Owner().Name();
            Round r{"deliver " + std::to_string(c->quantity) + " " + Quillmoor::ToString(*kind) + " to " +
                        c->companyName,
                    {}, false, {}};
            r.steps.push_back(MakeStep("press deliver", 3.f, Press(path + "/Deliver")));
            r.steps.push_back(MakeStep("delivered", 2.f, WaitUntil([card](Pilot&) {
                                         return !card || card->IsCompleted();
                                       })));
            return r;
          }
          return Round::Done();
        }));
}

// With no contract under way, accept the first card on offer that one deal can fill.
void AddAccept(Script& s) {
  s.Press("back to the contracts page", "LaptopScreen/Desktop/Window/Tabs/Contracts");
  s.Add("accept a contract", 10.f, Chain([](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          std::vector<Contract*> cards = Cards();
          for (Contract* c : cards)
            if (c->IsAccepted()) return Round::Done();
          for (Contract* c : cards) {
            if (!KindOf(*c) || !Addressable(*c) || c->quantity > OneDealOf(*KindOf(*c))) continue;
            engine::Ref<Contract> card = c;
            Round r{"accept " + std::to_string(c->quantity) + " " + Quillmoor::ToString(*KindOf(*c)) + " for " +
                        c->companyName,
                    {}, false, {}};
            r.steps.push_back(MakeStep("press accept", 3.f, Press(kCards + c->Owner().Name() + "/Accept")));
            r.steps.push_back(
                MakeStep("accepted", 2.f, WaitUntil([card](Pilot&) { return card && card->IsAccepted(); })));
            return r;
          }
          return Round::Done();
        }));
}

// The night: in bed once it falls, up again the next morning.
void AddSleep(Script& s, const std::string& day) {
  auto morning = std::make_shared<int>(0);
  s.WalkTo(day + ": walk to the bed", Target::Object(kBed), 1.6f, 60.f)
      .WaitUntil(
          day + ": night falls",
          [morning] {
            DayNightCycle* c = Clock();
            if (!c || !c->isNight) return false;
            *morning = c->dayCount;
            return true;
          },
          kDaySeconds + 60.f);
  AddUsePart(s, "the bed", kBed, 1.6f);
  s.Press(day + ": go to sleep", kInteract)
      .WaitUntil(
          day + ": the next morning",
          [morning](Pilot& p) {
            DayNightCycle* c = Clock();
            return c && !c->isNight && c->dayCount == *morning + 1 && p.Player() &&
                   p.Player()->Owner().ActiveInHierarchy();
          },
          30.f);
}

void AddDay(Script& s, const std::shared_ptr<Days>& st, int n, int count) {
  const std::string day = "day " + std::to_string(n) + "/" + std::to_string(count);
  s.WaitUntil(
      day + ": morning in the warehouse",
      [st](Pilot& p) {
        DayNightCycle* c = Clock();
        if (!c || c->isNight || !p.Player() || !LaptopOff(p)) return false;
        st->day = c->dayCount;
        st->hallBags->clear();
        for (Quillmoor::TrashBag* b : LooseBags(p)) st->hallBags->push_back(&b->Owner());
        st->soldAtMorning = MaterialLedger::Read(LedgerCount::UnitsSold);
        st->contractsToday = 0;
        st->site = -1;
        return true;
      },
      30.f);
  AddSetOff(s, st, day);
  AddVisit(s, st, day);
  AddWarehouseTruckDoors(s, true);
  AddSortBags(s);
  AddPress(s, day);
  AddCarryStock(s);
  OpenLaptop(s);
  AddDeliver(s, st);
  AddSellRows(s, [](InventoryItemType t) { return HeldKind() == t; });
  AddAccept(s);
  CloseLaptop(s);
  AddLedgerCheck(s);
  s.Do(day + ": the day's line", [st] {
    const double sold = MaterialLedger::Read(LedgerCount::UnitsSold) - st->soldAtMorning;
    char line[256];
    std::snprintf(line, sizeof line,
                  "days: day %d: cash $%s, energy %g, %d units sold, %d contracts done, site %d", st->day,
                  TwoDecimals(Wallet("Cash")).c_str(), static_cast<double>(Wallet("Energy")),
                  static_cast<int>(sold), st->contractsToday, st->site);
    std::string waiting;
    for (Contract* c : Cards())
      if (c->IsAccepted() && KindOf(*c))
        waiting = "; a contract waits for " + std::to_string(c->quantity) + " " + Quillmoor::ToString(*KindOf(*c)) +
                  " (" + std::to_string(Stock(*KindOf(*c))) + " in storage" + (Addressable(*c) ? "" : ", card hidden") + ")";
    engine::Log::Info(line + waiting);
    if (st->memory)
      engine::Log::Info("days: day " + std::to_string(st->day) + ": memory " +
                        std::to_string(engine::ResidentKilobytes()) + " kB, peak " +
                        std::to_string(st->memory->TakePeakKilobytes()) + " kB");
  });
  AddSleep(s, day);
}

void PlayDays(Script& s, engine::Scene&, int count) {
  auto st = std::make_shared<Days>();
  s.Wait("settle", 0.5f)
      .WaitUntil(
          "the tutorial is behind us",
          [] { return engine::Settings::Current().GetInt(TutorialManager::kTutorialCompletedKey) == 1; }, 1.f,
          [] { return std::string("\"IsTutorialCompleted\" is not 1: play the tutorial first"); })
      .Do("note where the days start", [st] {
        st->memory = std::make_shared<engine::ResidentPeakWatch>();
        st->startCash = Wallet("Cash");
        st->startRewards = MaterialLedger::Read(LedgerCount::CashRewards);
        engine::Log::Info("days: from cash $" + TwoDecimals(st->startCash) + ", energy " +
                          TwoDecimals(Wallet("Energy")));
      });
  for (int n = 1; n <= count; ++n) AddDay(s, st, n, count);
  s.WaitUntil(
      "the cash grew without an advertisement",
      [st] {
        return Wallet("Cash") > st->startCash &&
               MaterialLedger::Read(LedgerCount::CashRewards) == st->startRewards &&
               static_cast<int>(st->sites.size()) >= 1;
      },
      1.f,
      [st] {
        return "cash $" + TwoDecimals(Wallet("Cash")) + " (from $" + TwoDecimals(st->startCash) +
               "), rewards " +
               TwoDecimals(
                   static_cast<float>(MaterialLedger::Read(LedgerCount::CashRewards) - st->startRewards));
      });
  s.Do("the run's account", [st] {
    std::string sites;
    for (int i : st->sites) sites += std::to_string(i);
    engine::Log::Info("days: " + std::to_string(st->sites.size()) + " days from $" +
                      TwoDecimals(st->startCash) + " to $" + TwoDecimals(Wallet("Cash")) + ", " +
                      std::to_string(st->contractsDone) + " contracts done, sites " + sites);
  });
}

}  // namespace

void RegisterDaysScenarios() {
  RegisterCounted("days", PlayDays);
}

}  // namespace game::autoplay

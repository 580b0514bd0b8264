/*
 * Runs one truck through a send, a timed absence and the return of its load as bags.
 * SendForCollection checks the request, copies the deal into the settings store and starts two
 * nested timers, the second of which makes the bags. From then on Update trims the saved counts to
 * what the load area still holds and deletes them once it is empty. After a restart, Start
 * rebuilds the bags from those counts. The away_ and loadSaved_ flags tie these steps together and
 * keep the truck busy throughout.
 */
#include "game/workers/dispatch_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "game/core/function_timer.h"
#include "game/core/material_ledger.h"
#include "game/core/show.h"
#include "game/flow/game_manager.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"
#include "game/player/trash_bag.h"
#include "game/workers/dispatch_manager.h"

using Quillmoor::Deal;
using Quillmoor::GameManager;
using Quillmoor::InventoryItemType;
using Quillmoor::TrashBag;

namespace {

engine::Settings& Store() {
  return engine::Settings::Current();
}

// How often a loaded truck looks whether its last bag has gone.
constexpr float kLoadCheckSeconds = 0.25f;

}  // namespace

// Ids must differ between trucks: two with the same id, or the same name and no id, would share
// one saved ownership and one saved load.
std::string DispatchController::TruckId() const {
  const std::string& id = Owner().StableId();
  return id.empty() ? Owner().Name() : id;
}

engine::SceneObject* DispatchController::Body() const {
  const auto& children = Owner().node().Children();
  return children.empty() ? nullptr : children.front()->Object();
}

// Only ownership is read here. Bags wait for Start, which first checks the template and the spawn
// point they need.
void DispatchController::Awake() {
  LoadState();
}

void DispatchController::Start() {
  engine::CheckRequired(*this, {{"trashBagPrefab", static_cast<bool>(trashBagPrefab)},
                                {"instantiationPoint", instantiationPoint},
                                {"areaDetector", areaDetector},
                                {"travelWithTruck", travelWithTruck},
                                {"truckPickPoint", truckPickPoint}});
  RestoreLoad();
}

void DispatchController::LoadState() {
  const std::string key = CanDispatchKeyName();
  // Never stored: the designer's value stands (owned unless marked otherwise).
  if (Store().HasKey(key)) canDispatch = Store().GetInt(key, 1) == 1;
}

// The only method of this class that calls Save; SaveLoad, ClearLoad and Update just set or delete
// keys.
void DispatchController::SaveState() {
  Store().SetInt(CanDispatchKeyName(), canDispatch ? 1 : 0);
  Store().Save();
}

void DispatchController::OnApplicationPause(bool) {
  SaveState();
}

void DispatchController::OnApplicationQuit() {
  SaveState();
}

void DispatchController::PurchaseTruck() {
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  // Having exactly the price is enough. With no wallet or too little cash nothing changes.
  if (!wallet || wallet->TotalCurrencyFor("Cash") < static_cast<float>(price)) return;
  canDispatch = true;
  SaveState();
  wallet->SubtractCurrencyValue("Cash", static_cast<float>(price));
  MaterialLedger::Record(LedgerCount::CashMachines, price);
}

// The first failing check wins, so a player with neither the tutorial done nor a licence is told
// about the tutorial. One busy truck refuses a send for all of them.
std::string DispatchController::Refusal(const SendState& s) {
  if (!s.tutorialCompleted) return kTutorialFirst;
  if (!s.canDispatch) return kNoLicence;
  if (s.anyTruckBusy || s.bagsInThisTruck) return kTrashInTruck;
  if (s.visitSaved || s.dealItems <= 0) return kNoDeal;
  return {};
}

std::string DispatchController::SendForCollection() {
  GameManager* gm = GameManager::instance.Get();
  // Taken by value, because the game manager's deal is ended below while the timers still need the
  // counts.
  const Deal copy = gm ? gm->currentDeal : Deal();
  SendState state;
  state.tutorialCompleted = Store().GetInt(GameManager::kTutorialKey, 0) == 1;
  state.canDispatch = canDispatch;
  const DispatchManager* manager = DispatchManager::InstanceIfAny();
  // This truck's own load is tested separately, so the check also holds when there is no manager
  // or the manager doesn't list this truck.
  state.anyTruckBusy = HasLoad() || (manager && manager->AnyTruckBusy());
  state.visitSaved = Store().GetInt(GameManager::kHasSavedDealKey, 0) == 1 || (gm && gm->IsTravelling());
  state.dealItems = copy.totalItems();
  state.bagsInThisTruck = BagsInLoadArea() > 0;
  std::string refusal = Refusal(state);
  if (!refusal.empty()) {
    engine::Log::Info(refusal);
    if (WarningSpawner* w = WarningSpawner::instance.Get()) w->SpawnWarning(refusal);
    return refusal;
  }
  // The deal goes with the truck now: a second send, or boarding the warehouse truck, finds
  // no deal. The load and the end of the deal reach the disk in one transaction.
  away_ = true;
  // away_ must stay true from here until the bags exist. Otherwise Update would find a saved load
  // with an empty load area and delete it.
  SaveLoad(copy);
  if (gm) gm->EndDealWithoutTrip();
  ToggleTrashAlreadyInTruck(false);
  game::Show(Body(), false);
  onSent.Invoke();
  // The timers hold a Ref and look it up when they fire, since the truck may be gone by then. In
  // that case no bags are made and the saved counts stay in the store.
  engine::Ref<DispatchController> self = this;
  // The body shows again after 2 s and the bags follow 0.5 s later, 2.5 s after the send.
  FunctionTimer::CreateTimer(kAwaySeconds)->OnComplete([self, copy] {
    DispatchController* t = self.Get();
    if (!t) return;
    game::Show(t->Body(), true);
    t->ToggleTrashAlreadyInTruck(false);
    FunctionTimer::CreateTimer(kUnloadSeconds)->OnComplete([self, copy] {
      if (DispatchController* t = self.Get()) {
        // The bags come first, so listeners of onArrived find them in place and the truck no
        // longer away.
        t->MakeBags(copy);
        t->away_ = false;
        t->onArrived.Invoke();
      }
    });
  });
  return {};
}

void DispatchController::ToggleTrashAlreadyInTruck(bool state) {
  Quillmoor::AreaDetector* area = areaDetector.Get();
  if (!area) {
    engine::Log::Error("AreaDetector is not assigned.");
    return;
  }
  _existingTrashBags.clear();
  for (TrashBag* bag : area->DetectObjectOfType<TrashBag>()) _existingTrashBags.emplace_back(bag);
  if (_existingTrashBags.empty()) engine::Log::Warning("No trash bags detected.");
  for (const engine::Ref<TrashBag>& bag : _existingTrashBags)
    if (TrashBag* b = bag.Get()) b->Owner().SetActive(state);
}

void DispatchController::MakeBags(Deal deal) {
  CreateBagsForItem(deal.totalItems(), deal);
  // The game manager's deal was taken when the truck left; this copy is done too.
  deal.ResetCounts();
}

// Fills each bag to ten units in kBagOrder before starting the next. 12 metal, 5 paper and 9 wood
// make three bags: 10 metal; 2 metal, 5 paper and 3 wood; 6 wood. totalItems only decides whether
// to start; the loop runs on the counts of the deal.
void DispatchController::CreateBagsForItem(int totalItems, const Deal& deal) {
  std::array<int, 4> remaining{};
  // Negative counts become 0, so one material can't cancel another in the sum that ends the loop.
  for (size_t i = 0; i < kBagOrder.size(); ++i) remaining[i] = std::max(0, deal.Count(kBagOrder[i]));
  if (totalItems <= 0) return;
  engine::SceneObject* at = instantiationPoint.Get();
  auto left = [&] { return remaining[0] + remaining[1] + remaining[2] + remaining[3]; };
  while (left() > 0) {
    engine::SceneObject* o = engine::Instantiate(trashBagPrefab, at ? &at->node() : nullptr);
    TrashBag* bag = o ? o->GetComponent<TrashBag>() : nullptr;
    Quillmoor::Inventory* inventory = bag ? bag->inventory.Get() : nullptr;
    // Leaving here matters: without an inventory nothing is taken from the remaining counts and
    // the loop would never end.
    if (!inventory) {
      engine::Log::Error("DispatchController: the bag template makes no bag with an inventory");
      if (o) engine::Destroy(o);
      return;
    }
    // A random offset keeps the bags from all starting at the same spot.
    o->node().SetLocalPosition({engine::Random::Range(-0.3f, 0.3f), 0.6f, engine::Random::Range(-0.15f, 0.3f)});
    int room = kBagCapacity;
    for (size_t i = 0; i < kBagOrder.size() && room > 0; ++i) {
      if (remaining[i] < 1) continue;
      const int q = std::min(remaining[i], room);
      inventory->AddItem(kBagOrder[i], q);
      remaining[i] -= q;
      room -= q;
    }
  }
}

int DispatchController::BagsInLoadArea() const {
  const Quillmoor::AreaDetector* area = areaDetector.Get();
  return area ? static_cast<int>(area->DetectObjectOfType<TrashBag>().size()) : 0;
}

void DispatchController::SaveLoad(const Deal& deal) {
  engine::Settings& store = Store();
  // Zeros are written too, so no count from an earlier load survives.
  for (InventoryItemType t : kBagOrder) store.SetInt(kLoadKey + TruckId() + ToString(t), deal.Count(t));
  loadSaved_ = true;
}

int DispatchController::UnitsOnTheWay() const {
  // Once the bags exist the units can be counted in them, so this returns 0 to avoid counting them
  // twice. While away, Update leaves the keys alone and they still hold the whole deal.
  if (!away_) return 0;
  const engine::Settings& store = Store();
  int n = 0;
  for (InventoryItemType t : kBagOrder) n += store.GetInt(kLoadKey + TruckId() + ToString(t), 0);
  return n;
}

// Deletes the keys instead of zeroing them, because RestoreLoad takes a missing key to mean that
// nothing was saved.
void DispatchController::ClearLoad() {
  engine::Settings& store = Store();
  for (InventoryItemType t : kBagOrder) store.DeleteKey(kLoadKey + TruckId() + ToString(t));
  loadSaved_ = false;
}

void DispatchController::RestoreLoad() {
  Deal load;
  bool any = false;
  for (InventoryItemType t : kBagOrder) {
    const std::string key = kLoadKey + TruckId() + ToString(t);
    if (!Store().HasKey(key)) continue;
    any = true;
    load.Count(t) = Store().GetInt(key, 0);
  }
  if (!any) return;
  // Wider than int: four counts of 1,000,000,000 add up to more than an int holds and could
  // otherwise slip past the limit.
  long long total = 0;
  // Negatives are tracked apart from the total, since 30 and -5 would add up to a believable 25.
  bool damaged = false;
  for (InventoryItemType t : kBagOrder) {
    total += load.Count(t);
    damaged = damaged || load.Count(t) < 0;
  }
  // Four saved zeros are no damage; they are cleared without a warning.
  if (damaged || total <= 0 || total > Deal::kMaxItems) {
    // A damaged or edited store could ask for any number of bags: none are made.
    if (damaged || total > 0)
      engine::Log::Warning("DispatchController: the saved load of " + TruckId() + " is damaged (" +
                           std::to_string(total) + " items; a truck holds 1 to " + std::to_string(Deal::kMaxItems) +
                           "); it is dropped");
    ClearLoad();
    return;
  }
  engine::Log::Info("DispatchController: " + std::to_string(load.totalItems()) + " items wait in " + TruckId());
  loadSaved_ = true;
  // A trip cut short by a restart isn't replayed: away_ is false in the new run and the bags
  // appear at once.
  CreateBagsForItem(load.totalItems(), load);
}

void DispatchController::Update() {
  if (!loadSaved_ || away_) return;
  checkIn_ -= engine::Time::DeltaTime();
  if (checkIn_ > 0.f) return;
  checkIn_ = kLoadCheckSeconds;
  const Quillmoor::AreaDetector* area = areaDetector.Get();
  if (!area) return;
  // What is still in the truck is what a restart must bring back.
  Deal left;
  for (TrashBag* bag : area->DetectObjectOfType<TrashBag>())
    if (const Quillmoor::Inventory* inv = bag->inventory.Get())
      for (const auto& e : inv->items)
        if (e.item && e.quantity > 0) left.Count(e.item->InventoryItemType) += e.quantity;
  // Bags with nothing left inside count as unloaded too.
  if (left.totalItems() == 0) {
    ClearLoad();
    return;
  }
  for (InventoryItemType t : kBagOrder) {
    const std::string key = kLoadKey + TruckId() + ToString(t);
    // Written only on a difference, so an untouched load causes no writes.
    if (Store().GetInt(key, 0) != left.Count(t)) Store().SetInt(key, left.Count(t));
  }
}

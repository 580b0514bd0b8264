#include "game/flow/game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/show.h"
#include "game/flow/level_controller.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/material.h"
#include "game/market/buyable_item.h"
#include "game/market/delivery.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_manager.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/trash_bag.h"

namespace Quillmoor {

namespace {
constexpr const char* kMainMenuScene = "Main Menu";

engine::Settings& Store() {
  return engine::Settings::Current();
}

using game::Show;
}  // namespace

engine::Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
  instance = this;
}

void GameManager::Start() {
  engine::CheckRequired(*this, {{"player", player || playerController},
                                {"WareHouseSpawnPoint", WareHouseSpawnPoint},
                                {"ResetWarHouseSpawnPoint", ResetWarHouseSpawnPoint},
                                {"wareHouseTruckContainer", wareHouseTruckContainer},
                                {"warehouseTruck", warehouseTruck},
                                {"warehouseTruckContainer", warehouseTruckContainer},
                                {"progressPanel", progressPanel},
                                {"OverallFillBG", OverallFillBG},
                                {"transitionImage", transitionImage},
                                {"truckStart", truckStart},
                                {"clientSites", clientSites}});
  if (Store().GetInt(kHasSavedDealKey, 0) == 1) {
    engine::Log::Info("Loading Deal");
    LoadSiteAndDeal();
  } else if (Store().GetInt(kHasBoughtDealKey, 0) == 1) {
    RestoreBoughtDeal();
  }
  MachinesAvailableToBuy();
  delivery = UIManager::instance ? UIManager::instance->delivery.Get() : nullptr;
  // The panel's skips are bound here and nowhere else: a second binding would charge twice.
  if (::Delivery* panel = delivery ? delivery->GetComponent<::Delivery>() : nullptr) {
    if (engine::Button* reward = panel->rewardBtn.Get()) reward->onClick.AddListener(this, [this] { ShowReward(); });
    if (engine::Button* energy = panel->energyBtn.Get()) energy->onClick.AddListener(this, [this] { DetectEnergy(); });
  }
  if (TruckController* truck = warehouseTruckContainer.Get())
    trashBagCount = static_cast<int>(truck->ObjectsInTruck().size());
}

void GameManager::SetDeal(const Deal& deal) {
  engine::Settings& store = Store();
  if (store.GetInt(kIsFirstDealKey, 0) != 0) {
    currentDeal = deal;
  } else {
    // The first deal ever is a fixed, even one, whatever was offered: the tutorial counts on it.
    store.SetInt(kIsFirstDealKey, 1);
    currentDeal = Deal::OfCounts(5, 5, 5, 5);
  }
  store.SetInt(kHasBoughtDealKey, 1);
  SaveDealCounts(currentDeal);
  // The payment went into this frame's changes just before: the money, the used-up first deal
  // and the deal bought reach the disk in one transaction, now, before the walk to the truck.
  store.Save();
}

void GameManager::ResetCurrentDeal() {
  currentDeal.ResetCounts();
  // Gone without a trip of its own (sent for collection): nothing is left to hand back.
  if (Store().GetInt(kHasBoughtDealKey, 0) != 0) Store().SetInt(kHasBoughtDealKey, 0);
}

void GameManager::SitInTruck(TruckType truckType) {
  // A second trip started during the fade would run both: the deal spawned twice, or brought
  // home and counted twice.
  if (IsTravelling()) {
    engine::Log::Warning("GameManager: a travel is already under way; the truck stays put");
    return;
  }
  switch (truckType) {
    case TruckType::WarehouseSide:
      if (engine::AudioSource* a = truckStart.Get()) a->Play();
      OnTravelToClientSite();
      break;
    case TruckType::ClientSide:
      if (engine::AudioSource* a = truckStart.Get()) a->Play();
      OnTravelToWarehouse();
      break;
  }
}

bool GameManager::IsTruckEmpty() {
  TruckController* truck = warehouseTruckContainer.Get();
  trashBagCount = truck ? static_cast<int>(truck->ObjectsInTruck().size()) : 0;
  return trashBagCount == 0;
}

void GameManager::OnTravelToClientSite() {
  const int count = static_cast<int>(clientSites.size());
  if (count == 0) {
    engine::Log::Error("GameManager has no client sites to travel to");
    return;
  }
  if (Store().GetInt(kTutorialKey, 0) == 0) {
    siteIndex = 0;
  } else if (count < 2) {
    engine::Log::Warning("GameManager has no regular client site; going to the tutorial site");
    siteIndex = 0;
  } else {
    siteIndex = engine::Random::Range(1, count);  // upper bound exclusive: 1..count-1
  }
  travel_ = StartSequence(GoToClientSite(clientSites[static_cast<size_t>(siteIndex)], currentDeal));
  SaveSiteAndDeal(siteIndex, currentDeal);
}

void GameManager::OnTravelToWarehouse() {
  travel_ = StartSequence(GoToWarehouseSite());
  if (ShopManager* shop = ShopManager::instance.Get()) shop->OnReturnFromCleaning();
  UnSaveSiteAndDeal();
  Store().SetInt(kPurchasedDealKey, PurchasedDeals() + 1);
  // The end of the visit and the deal it brought home go to disk together, now: a kill before
  // the frame ends would otherwise spawn the delivered deal at the site again on the next run.
  Store().Save();
  MachinesAvailableToBuy();
}

engine::Sequence GameManager::GoToClientSite(engine::Ref<ClientSite> site, Deal deal) {
  currentSite = site;
  FadeTransition(1.f);
  co_await engine::Wait(TravelWait());

  Show(OverallFillBG.Get(), true);
  if (ClientSite* s = site.Get()) {
    ShowOnlySite(s);
    SetPlayerPosition(s->PlayerSpawnPosition.Get());
    clientTruck = s->truckController;
    Show(clientTruck, true);
    Show(warehouseTruck, false);
    if (LevelController* level = LevelController::instance.Get()) {
      std::vector<SpawnArea*> areas;
      for (const engine::Ref<SpawnArea>& a : s->areas)
        if (SpawnArea* area = a.Get()) areas.push_back(area);
      TruckController* truck = s->truckController.Get();
      level->StartLevel(truck ? truck->areaDetector.Get() : nullptr, deal, areas);
    }
    onLevelStarted.Invoke(deal);
  } else {
    engine::Log::Error("GameManager: the client site to travel to is gone");
  }
  Show(progressPanel.Get(), true);
  co_await engine::Wait(TravelWait());

  FadeTransition(0.f);
}

engine::Sequence GameManager::GoToWarehouseSite() {
  FadeTransition(1.f);
  co_await engine::Wait(TravelWait());

  Show(OverallFillBG.Get(), false);
  ResetDeal();
  SetPlayerPosition(WareHouseSpawnPoint.Get());
  Show(clientTruck, false);
  Show(warehouseTruck, true);
  MoveObjectsToTruck();
  ShowOnlySite(nullptr);
  co_await engine::Wait(TravelWait());

  FadeTransition(0.f);
  currentSite = nullptr;
}

void GameManager::ShowOnlySite(ClientSite* site) {
  for (const engine::Ref<ClientSite>& s : clientSites)
    if (ClientSite* c = s.Get()) c->Owner().SetActive(c == site);
  onSiteShown.Invoke(site);
}

void GameManager::FadeTransition(float toAlpha) {
  if (engine::Image* image = transitionImage.Get()) {
    engine::tw::Kill(image);
    engine::tw::Fade(*image, toAlpha, kFadeSeconds);
  }
}

engine::SceneObject* GameManager::PlayerObject() const {
  if (PlayerInteractionController* c = playerController.Get()) return &c->Owner();
  if (engine::FirstPersonController* fpc = player.Get()) return &fpc->Owner();
  return nullptr;
}

void GameManager::SetPlayerPosition(engine::SceneObject* point) {
  engine::SceneObject* body = PlayerObject();
  if (!body || !point) return;
  body->node().SetPosition(point->node().Position());
  if (auto* fpc = body->GetComponent<engine::FirstPersonController>()) {
    // The controller owns its heading and its camera's pitch: turn it through them, or the
    // next look input would snap the view back.
    const engine::Vec3 f = point->node().Forward();
    fpc->SetLook(engine::YawDegrees(f), engine::PitchDegrees(f));
  } else {
    body->node().SetRotation(point->node().Rotation());
  }
}

void GameManager::ResetPlayerInWareHouse() {
  engine::SceneObject* body = PlayerObject();
  engine::SceneObject* point = ResetWarHouseSpawnPoint.Get();
  if (!body || !point) return;
  body->node().SetPosition(point->node().Position());
  const engine::Quat local = point->node().LocalRotation();
  if (auto* fpc = body->GetComponent<engine::FirstPersonController>()) {
    const engine::Vec3 f = local * engine::Vec3(0.f, 0.f, -1.f);
    fpc->SetLook(engine::YawDegrees(f), engine::PitchDegrees(f));
  } else {
    body->node().SetLocalRotation(local);
  }
}

void GameManager::MoveObjectsToTruck() {
  TruckController* truck = clientTruck.Get();
  engine::SceneObject* container = wareHouseTruckContainer.Get();
  if (truck && container) {
    const engine::Vec3 to = container->node().Position();
    for (engine::SceneObject* o : truck->ObjectsInTruck()) {
      o->node().SetPosition(to);
      if (auto* bag = o->GetComponent<TrashBag>()) bag->StopHighlighter();
    }
  }
  Show(progressPanel.Get(), false);
}

void GameManager::ResetDeal() {
  if (LevelController* level = LevelController::instance.Get()) level->CleanLevel();
  currentDeal.ResetDeal();
}

const char* GameManager::SavedDealCountKey(InventoryItemType type) {
  // Indexed by the raw InventoryItemType; the keys' spelling is saved data.
  static constexpr const char* kKeys[] = {kSavedDealPapersKey, kSavedDealPlasticKey, kSavedDealWoodsKey,
                                          kSavedDealMetalsKey};
  return kKeys[static_cast<size_t>(RawFormOf(type))];
}

void GameManager::SaveSiteAndDeal(int index, const Deal& deal) {
  engine::Settings& store = Store();
  store.SetInt(kHasSavedDealKey, 1);
  // From here the deal is a visit: a restart resumes it at the site, not at the warehouse.
  store.SetInt(kHasBoughtDealKey, 0);
  store.SetInt(kSavedDealSiteIndexKey, index);
  SaveDealCounts(deal);
  // The visit is on disk before the truck leaves, whatever happens to the process from here.
  store.Save();
}

void GameManager::SaveDealCounts(const Deal& deal) {
  engine::Settings& store = Store();
  for (InventoryItemType type : RawMaterials()) store.SetInt(SavedDealCountKey(type), deal.Count(type));
}

void GameManager::UnSaveSiteAndDeal() {
  Store().SetInt(kHasSavedDealKey, 0);
}

bool GameManager::LoadSavedDeal(Deal& out) {
  engine::Settings& store = Store();
  out = Deal();
  std::string damage;
  long long total = 0;
  for (InventoryItemType type : RawMaterials()) {
    const char* key = SavedDealCountKey(type);
    const int count = out.Count(type) = store.GetInt(key, 0);
    total += count;
    if (count < 0 || count > Deal::kMaxItems)
      damage += std::string(damage.empty() ? "" : ", ") + key + " " + std::to_string(count);
  }
  if (damage.empty() && total > Deal::kMaxItems) damage = std::to_string(total) + " items in all";
  if (damage.empty()) return true;
  // Spawning what a damaged or edited store says could ask for billions of objects.
  engine::Log::Warning("GameManager: the saved deal is damaged (" + damage + "; a deal holds 0 to " +
                       std::to_string(Deal::kMaxItems) + " items); it is dropped");
  store.SetInt(kHasSavedDealKey, 0);
  store.SetInt(kHasBoughtDealKey, 0);
  out = Deal();
  return false;
}

void GameManager::RestoreBoughtDeal() {
  Deal deal;
  if (!LoadSavedDeal(deal)) return;
  engine::Log::Info("Restoring the bought deal");
  currentDeal = deal;
  // It was bought from cards that no longer exist; today's offers wait until it is home, as
  // they would have after the purchase.
  if (ShopManager* shop = ShopManager::instance.Get()) shop->SetDealActives(nullptr);
}

void GameManager::LoadSiteAndDeal() {
  const engine::Settings& store = Store();
  int index = store.GetInt(kSavedDealSiteIndexKey, 0);
  Deal deal;
  if (!LoadSavedDeal(deal)) return;
  if (clientSites.empty()) {
    engine::Log::Error("GameManager has no client sites; the saved visit cannot be resumed");
    return;
  }
  if (index < 0 || index >= static_cast<int>(clientSites.size())) {
    // A store from a build with other sites: the paid deal is still spawned, at the first site.
    engine::Log::Warning("Saved client site " + std::to_string(index) +
                         " does not exist; resuming at site 0");
    index = 0;
  }
  travel_ = StartSequence(GoToClientSite(clientSites[static_cast<size_t>(index)], deal));
}

void GameManager::MachinesAvailableToBuy() {
  const int purchased = PurchasedDeals();
  for (const MachineEconomy& m : machineEconomy)
    if (engine::Button* b = m.unlockButton.Get()) b->interactable = purchased >= m.totalDealsToUnlock;
}

int GameManager::PurchasedDeals() const {
  return Store().GetIntInRange(kPurchasedDealKey, 0, 0, kMaxPurchasedDeals);
}

void GameManager::Resume() {
  engine::Time::SetTimeScale(1.f);
}

void GameManager::Home() {
  engine::Time::SetTimeScale(1.f);
  engine::Engine::Current().Scenes().Load(kMainMenuScene);
}

void GameManager::RequestRewardedAd(std::function<void()>, const std::string&) {
  // No advertising manager exists yet; a request without one does nothing.
}

void GameManager::RewardedCash() {
  RequestRewardedAd([self = engine::Ref<GameManager>(this)] {
    if (self) self->GiveRewardedCash();
  }, "GetCoinsRewardAds");
}

void GameManager::RewardedEnergy() {
  RequestRewardedAd([self = engine::Ref<GameManager>(this)] {
    if (self) self->GiveRewardedEnergy();
  }, "GetFuelStaminaRewardAds");
}

void GameManager::GiveRewardedCash() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->PlusCurrencyValue("Cash", 500.f);
}

void GameManager::GiveRewardedEnergy() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->PlusCurrencyValue("Energy", 50.f);
}

void GameManager::AddCurrency() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->PlusCurrencyValue("Cash", 50.f);
}

void GameManager::RemoveCurrency() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->SubtractCurrencyValue("Cash", 50.f);
}

void GameManager::ShowReward() {
  // The machine asks for the advertisement itself (through RequestRewardedAd) and is
  // delivered by its reward.
  if (BuyableItem* machine = shopItem ? shopItem->machine.Get() : nullptr) {
    machine->ShowReward();
    return;
  }
  RequestRewardedAd([self = engine::Ref<GameManager>(this)] {
    if (self) self->UnlockByVideo();
  }, BuyableItem::kRewardPlacement);
}

void GameManager::UnlockByVideo() {
  UnlockMachine();
}

void GameManager::DetectEnergy() {
  auto* wallet = Tessary::CurrencyManager::instance.Get();
  if (!wallet || wallet->TotalCurrencyFor("Energy") < detectEnergyCost) return;
  wallet->SubtractCurrencyValue("Energy", detectEnergyCost);
  UnlockMachine();
}

void GameManager::UnlockMachine() {
  // Only a machine bought in this run of the scene (or whose delivery resumed) can be
  // delivered early.
  ShopBuyItem* row = shopItem.Get();
  if (!row) return;
  if (BuyableItem* machine = row->machine.Get()) {
    machine->GiveDelivery();
  } else {
    UnlockMachine(row->itemName, nullptr, delivery.Get());
  }
}

void GameManager::UnlockMachine(const std::string& itemName, engine::SceneObject* itemObject,
                                engine::SceneObject* deliveryPanel) {
  if (Store().GetInt(itemName + "Buyable", 0) == 1) {
    Show(itemObject, true);
    Show(deliveryPanel, false);
  } else {
    Show(itemObject, false);
  }
}

bool GameManager::IsTravelling() const {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return travel_ != 0 && e && e->Sequences().IsRunning(travel_);
}

void GameManager::DayOrNight(bool isNight) {
  if (Store().GetInt(kTutorialKey, 0) != 1) return;
  if (nightShown_ == isNight) return;
  nightShown_ = isNight;
  UIManager* ui = UIManager::instance.Get();
  Show(ui ? ui->DealsPanel.Get() : nullptr, !isNight);
  Show(ui ? ui->SleepWarning.Get() : nullptr, isNight);
  if (engine::Collider* bed = bedCollider.Get()) bed->SetEnabled(isNight);
}

}  // namespace Quillmoor

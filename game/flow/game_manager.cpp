#include "game/flow/game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/required.h"
#include "engine/core/time.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/text/format.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/data_save_manager.h"
#include "game/core/material_ledger.h"
#include "game/core/show.h"
#include "game/flow/area_detector.h"
#include "game/flow/level_controller.h"
#include "game/flow/travel_with_truck.h"
#include "game/flow/ui_manager.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/material.h"
#include "game/market/buyable_item.h"
#include "game/market/delivery.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_manager.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/trash_bag.h"
#include "game/services/ad_mediation_manager.h"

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
  MaterialLedger::Record(LedgerCount::UnitsBought, currentDeal.totalItems());
  // The payment went into this frame's changes just before: the money, the used-up first deal
  // and the deal bought reach the disk in one transaction, now, before the walk to the truck.
  store.Save();
}

void GameManager::ResetCurrentDeal() {
  // Never brought home: the units go with the deal.
  MaterialLedger::Record(LedgerCount::UnitsLeftBehind, currentDeal.totalItems());
  ForgetCurrentDeal();
}

void GameManager::ForgetCurrentDeal() {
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
  if (Store().GetInt(TutorialManager::kTutorialCompletedKey, 0) == 0) {
    siteIndex = 0;
  } else if (count < 2) {
    engine::Log::Warning("GameManager has no regular client site; going to the tutorial site");
    siteIndex = 0;
  } else {
    siteIndex = engine::Random::Range(1, count);  // upper bound exclusive: 1..count-1
  }
  travel_ = StartSequence(GoToClientSite(clientSites[static_cast<size_t>(siteIndex)], currentDeal, true));
  SaveSiteAndDeal(siteIndex, currentDeal);
}

void GameManager::OnTravelToWarehouse() {
  travel_ = StartSequence(GoToWarehouseSite());
  // The load is put in the warehouse truck only under the fade; in the store it is home now,
  // with the visit's end: a kill on the way neither loses it nor spawns the deal again.
  TruckController* truck = clientTruck.Get();
  engine::SceneObject* container = wareHouseTruckContainer.Get();
  if (DataSaveManager* save = DataSaveManager::instance.Get(); save && truck && container) {
    std::vector<SaveSpawnedObject*> load;
    for (engine::SceneObject* o : truck->ObjectsInTruck())
      if (auto* saved = o->GetComponent<SaveSpawnedObject>()) load.push_back(saved);
    save->SaveOnTheWay(load, container->node().Position());
  }
  UnSaveSiteAndDeal();
  // The end of the visit and the deal it brought home go to disk together, now: a kill before
  // the frame ends would otherwise spawn the delivered deal at the site again on the next run.
  CountDealHome();
}

void GameManager::EndDealWithoutTrip() {
  // The units travel on with the dispatch truck, whose load the books count: not left behind.
  ForgetCurrentDeal();
  CountDealHome();
}

void GameManager::CountDealHome() {
  if (ShopManager* shop = ShopManager::instance.Get()) shop->OnReturnFromCleaning();
  Store().SetInt(kPurchasedDealKey, PurchasedDeals() + 1);
  Store().Save();
  MachinesAvailableToBuy();
}

engine::Sequence GameManager::GoToClientSite(engine::Ref<ClientSite> site, Deal deal, bool depart) {
  currentSite = site;
  if (depart && BeginDeparture(warehouseTruck.Get())) co_await engine::Wait(departureSeconds);
  FadeTransition(1.f);
  co_await engine::Wait(TravelWait());

  EndDeparture();
  Show(OverallFillBG.Get(), true);
  if (ClientSite* s = site.Get()) {
    ShowOnlySite(s);
    SetPlayerPosition(s->PlayerSpawnPosition.Get());
    clientTruck = s->truckController;
    Show(clientTruck, true);
    ParkTruckLoad(warehouseTruck.Get());
    Show(warehouseTruck, false);
    std::vector<SpawnArea*> areas;
    for (const engine::Ref<SpawnArea>& a : s->areas)
      if (SpawnArea* area = a.Get()) areas.push_back(area);
    if (LevelController* level = LevelController::instance.Get()) {
      TruckController* truck = s->truckController.Get();
      level->StartLevel(truck ? truck->areaDetector.Get() : nullptr, deal, areas);
    }
    // The first view of the yard: down over the nearest patch of trash.
    if (const engine::SceneObject* body = PlayerObject(); body && !areas.empty()) {
      const engine::Vec3 here = body->node().Position();
      const SpawnArea* nearest = *std::min_element(areas.begin(), areas.end(), [&](const SpawnArea* x, const SpawnArea* y) {
        return glm::distance(x->node().Position(), here) < glm::distance(y->node().Position(), here);
      });
      LookAt(nearest->node().Position(), -35.f, -8.f);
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
  if (BeginDeparture(clientTruck.Get())) co_await engine::Wait(departureSeconds);
  FadeTransition(1.f);
  co_await engine::Wait(TravelWait());

  EndDeparture();
  Show(OverallFillBG.Get(), false);
  ResetDeal();
  SetPlayerPosition(WareHouseSpawnPoint.Get());
  Show(clientTruck, false);
  Show(warehouseTruck, true);
  ReleaseParkedLoad();
  MoveObjectsToTruck();
  LeaveBehindWhatStaysOut();
  // The trip ends on a level look at what it brought home.
  if (engine::SceneObject* container = wareHouseTruckContainer.Get())
    LookAt(container->node().Position(), -14.f, 0.f);
  ShowOnlySite(nullptr);
  co_await engine::Wait(TravelWait());

  FadeTransition(0.f);
  currentSite = nullptr;
}

bool GameManager::BeginDeparture(TruckController* truck) {
  engine::Camera* shot = departureCamera.Get();
  if (!shot || !truck || departureSeconds <= 0.f) return false;
  engine::SceneObject& body = truck->Owner();
  const TravelWithTruck* cab = truck->travelWithTruck.Get();
  // The truck drives towards its cab.
  engine::Vec3 ahead = cab ? cab->node().Position() - body.node().Position() : body.node().Forward();
  ahead.y = 0.f;
  if (glm::length(ahead) < 1e-3f) return false;
  ahead = glm::normalize(ahead);
  const engine::Vec3 up(0.f, 1.f, 0.f);
  const engine::Vec3 right = glm::normalize(glm::cross(ahead, up));

  Departure d;
  d.truck = &body;
  d.truckPosition = body.node().Position();
  // The load rides along: held still on the truck for the drive, put back where it lay after.
  if (const AreaDetector* area = truck->areaDetector.Get()) {
    for (engine::SceneObject* o : area->DetectSceneObjects()) {
      CarriedLoad c;
      c.object = o;
      c.parent = o->Parent();
      c.position = o->node().Position();
      c.rotation = o->node().Rotation();
      if (auto* rb = o->GetComponent<engine::Rigidbody>()) {
        c.body = rb;
        c.wasKinematic = rb->IsKinematic();
        rb->SetIsKinematic(true);
      }
      o->node().SetParent(&body.node(), true);
      d.load.push_back(c);
    }
  }

  // Seen from the side the player stands on (the open side), behind and above the truck.
  engine::SceneObject* playerBody = PlayerObject();
  float side = 1.f;
  if (playerBody && glm::dot(playerBody->node().Position() - d.truckPosition, right) < 0.f) side = -1.f;
  const engine::Vec3 eye = d.truckPosition - ahead * 8.f + right * (side * 7.f) + up * 3.2f;
  shot->Owner().node().SetPosition(eye);
  shot->Owner().node().LookAt(d.truckPosition + ahead * 2.f + up * 1.2f);
  engine::FirstPersonController* fpc = player.Get();
  if (!fpc && playerBody) fpc = playerBody->GetComponent<engine::FirstPersonController>();
  if (fpc) {
    if (engine::Camera* own = fpc->GetCamera()) {
      shot->clearColor = own->clearColor;
      own->SetEnabled(false);
      d.playerCamera = own;
    }
  }
  shot->Owner().SetActive(true);
  shot->SetEnabled(true);
  // Nothing is aimed at from a view that is not shown: no highlight, label or Use prompt over
  // the departing truck.
  if (PlayerInteractionController* hands = playerController.Get(); hands && hands->Enabled()) {
    hands->SetEnabled(false);
    d.hands = hands;
  }
  if (InteractionUIController* prompts = interactionUI.Get()) prompts->SetPromptsHidden(true);
  if (engine::SceneObject* dot = crosshair.Get(); dot && dot->ActiveSelf()) {
    dot->SetActive(false);
    d.crosshair = dot;
  }

  // Pulling away: slow at first, then gone into the fade.
  engine::tw::Move(body, d.truckPosition + ahead * departureDistance, departureSeconds + TravelWait())
      .SetEase(engine::Ease::InQuad);
  departure_ = std::move(d);
  return true;
}

void GameManager::EndDeparture() {
  if (!departure_) return;
  Departure d = std::move(*departure_);
  departure_.reset();
  if (engine::SceneObject* truck = d.truck.Get()) {
    engine::tw::Kill(truck);
    truck->node().SetPosition(d.truckPosition);
  }
  for (const CarriedLoad& c : d.load) {
    engine::SceneObject* o = c.object.Get();
    if (!o) continue;
    engine::SceneObject* parent = c.parent.Get();
    o->node().SetParent(parent ? &parent->node() : nullptr, true);
    o->node().SetPosition(c.position);
    o->node().SetRotation(c.rotation);
    if (engine::Rigidbody* rb = c.body.Get()) rb->SetIsKinematic(c.wasKinematic);
  }
  if (engine::Camera* shot = departureCamera.Get()) shot->Owner().SetActive(false);
  if (engine::Camera* own = d.playerCamera.Get()) own->SetEnabled(true);
  if (PlayerInteractionController* hands = d.hands.Get()) hands->SetEnabled(true);
  if (InteractionUIController* prompts = interactionUI.Get()) prompts->SetPromptsHidden(false);
  if (engine::SceneObject* dot = d.crosshair.Get()) dot->SetActive(true);
}

void GameManager::ParkTruckLoad(TruckController* truck) {
  ReleaseParkedLoad();
  const AreaDetector* area = truck ? truck->areaDetector.Get() : nullptr;
  if (!area) return;
  // The truck is hidden at the site and its bed with it: what lies in it would fall through
  // to under the truck, out of reach, so it is held where it lies until the truck is back.
  for (engine::SceneObject* o : area->DetectSceneObjects()) {
    auto* rb = o->GetComponent<engine::Rigidbody>();
    if (!rb) continue;
    CarriedLoad c;
    c.object = o;
    c.body = rb;
    c.wasKinematic = rb->IsKinematic();
    rb->SetIsKinematic(true);
    parked_.push_back(c);
  }
}

void GameManager::ReleaseParkedLoad() {
  for (const CarriedLoad& c : parked_)
    if (engine::Rigidbody* rb = c.body.Get()) rb->SetIsKinematic(c.wasKinematic);
  parked_.clear();
}

void GameManager::LookAt(const engine::Vec3& point, float minPitch, float maxPitch) {
  engine::SceneObject* body = PlayerObject();
  auto* fpc = body ? body->GetComponent<engine::FirstPersonController>() : nullptr;
  if (!fpc) return;
  const engine::Camera* cam = fpc->GetCamera();
  const engine::Vec3 eye = cam ? cam->Position() : body->node().Position() + engine::Vec3(0.f, fpc->eyeHeight, 0.f);
  const engine::Vec3 offset = point - eye;
  if (glm::length(engine::Vec3(offset.x, 0.f, offset.z)) < 1e-3f) return;
  const engine::Vec3 to = glm::normalize(offset);
  fpc->SetLook(engine::YawDegrees(to), std::clamp(engine::PitchDegrees(to), minPitch, maxPitch));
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
    const std::vector<engine::SceneObject*> load = truck->ObjectsInTruck();
    // What the warehouse truck still holds keeps its place; the load is laid after it.
    TruckController* home = warehouseTruckContainer.Get();
    const int held = home ? static_cast<int>(home->ObjectsInTruck().size()) : 0;
    for (size_t i = 0; i < load.size(); ++i) {
      engine::SceneObject* o = load[i];
      o->node().SetPosition(SlotInWarehouseTruck(held + static_cast<int>(i), *o, container->node().Position()));
      if (auto* bag = o->GetComponent<TrashBag>()) bag->StopHighlighter();
    }
  }
  Show(progressPanel.Get(), false);
}

engine::Vec3 GameManager::SlotInWarehouseTruck(int index, const engine::SceneObject& o, const engine::Vec3& fallback) {
  // The load is laid in the bed from the tail inwards, side by side and a layer up: put
  // all at one point, a truckful of bags bursts apart and sends some to the headboard, out of
  // a person's reach from the tail, or over the side.
  TruckController* home = warehouseTruckContainer.Get();
  const AreaDetector* area = home ? home->areaDetector.Get() : nullptr;
  const auto* box = o.GetComponent<engine::BoxCollider>();
  if (!area || !box || index < 0) return fallback;
  constexpr float kGap = 0.04f;
  const engine::Vec3 half = area->BoxHalfExtents();
  const engine::Vec3 size = box->Size() + engine::Vec3(kGap);
  const int across = std::max(1, static_cast<int>(2.f * half.x / size.x));
  const int along = std::max(1, static_cast<int>(2.f * half.z / size.z));
  const int layers = std::max(1, static_cast<int>(2.f * half.y / size.y));
  const engine::Quat rot = area->BoxRotation();
  const engine::Vec3 centre = area->BoxCenter();
  // The tail is the end of the box away from the cab.
  float tail = 1.f;
  if (const TravelWithTruck* cab = warehouseTruck ? warehouseTruck->travelWithTruck.Get() : nullptr)
    tail = (glm::inverse(rot) * (cab->node().Position() - centre)).z > 0.f ? -1.f : 1.f;
  // Rows fill up to the top before the next row in: the load stays near the tail.
  const int column = index % across;
  const int layer = (index / across) % layers;
  const int row = (index / (across * layers)) % along;
  const engine::Vec3 local{(static_cast<float>(column) - 0.5f * static_cast<float>(across - 1)) * size.x,
                           -half.y + size.y * (static_cast<float>(layer) + 0.5f),
                           tail * (half.z - size.z * (static_cast<float>(row) + 0.5f))};
  return centre + rot * local;
}

void GameManager::LeaveBehindWhatStaysOut() {
  DataSaveManager* save = DataSaveManager::instance.Get();
  if (!save) return;
  // Bags left at the site are not kept by a restart: they stay behind now, and the books say
  // so, rather than lingering for this session only.
  int units = 0;
  for (SaveSpawnedObject* o : save->LooseObjectsOutside()) {
    if (const Inventory* inv = o->inventory.Get()) units += inv->GetTotalQuantity();
    engine::Destroy(o->Owner());
  }
  if (units > 0) MaterialLedger::Record(LedgerCount::UnitsLeftBehind, units);
  save->RequestSave();  // the bags brought home now lie in the hall
}

void GameManager::ResetDeal() {
  if (LevelController* level = LevelController::instance.Get()) {
    // What the player left lying at the site goes with it.
    MaterialLedger::Record(LedgerCount::UnitsLeftBehind, level->UnitsLeft());
    level->CleanLevel();
  }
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
  // Resumed at the site: nobody boarded, so no departure is shown.
  travel_ = StartSequence(GoToClientSite(clientSites[static_cast<size_t>(index)], deal, false));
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

void GameManager::RequestRewardedAd(std::function<void()> onReward, const std::string& placement) {
  AdMediationManager* ads = AdMediationManager::Instance.Get();
  if (!ads) return;  // no advertising manager: nothing is shown, nothing granted
  ads->ShowRewardedAd(std::move(onReward), placement, RewardLineFor(placement));
}

std::string GameManager::RewardLineFor(const std::string& placement) {
  if (placement == kRewardedCashPlacement) return "$" + engine::FormatFloat(kRewardedCash) + " cash";
  if (placement == kRewardedEnergyPlacement) return engine::FormatFloat(kRewardedEnergy) + " energy";
  if (placement == kDeliverySkipPlacement) return "your machine delivered now";
  return "a reward";
}

// The reward callbacks hold the manager by reference: a scene load while the ad is up
// leaves nothing to pay, rather than a dangling manager.
void GameManager::RewardedCash() {
  engine::Ref<GameManager> self = this;
  RequestRewardedAd([self] { if (GameManager* gm = self.Get()) gm->GiveRewardedCash(); }, kRewardedCashPlacement);
}

void GameManager::RewardedEnergy() {
  engine::Ref<GameManager> self = this;
  RequestRewardedAd([self] { if (GameManager* gm = self.Get()) gm->GiveRewardedEnergy(); },
                    kRewardedEnergyPlacement);
}

void GameManager::GiveRewardedCash() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) {
    wallet->PlusCurrencyValue("Cash", kRewardedCash);
    MaterialLedger::Record(LedgerCount::CashRewards, kRewardedCash);
  }
}

void GameManager::GiveRewardedEnergy() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->PlusCurrencyValue("Energy", kRewardedEnergy);
}

void GameManager::AddCurrency() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->PlusCurrencyValue("Cash", 50.f);
  MaterialLedger::Record(LedgerCount::CashRewards, 50.f);
}

void GameManager::RemoveCurrency() {
  if (auto* wallet = Tessary::CurrencyManager::instance.Get()) wallet->SubtractCurrencyValue("Cash", 50.f);
  MaterialLedger::Record(LedgerCount::CashRewards, -50.f);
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
  }, kDeliverySkipPlacement);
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
  if (Store().GetInt(TutorialManager::kTutorialCompletedKey, 0) != 1) return;
  if (nightShown_ == isNight) return;
  nightShown_ = isNight;
  UIManager* ui = UIManager::instance.Get();
  Show(ui ? ui->DealsPanel.Get() : nullptr, !isNight);
  Show(ui ? ui->SleepWarning.Get() : nullptr, isNight);
  if (engine::Collider* bed = bedCollider.Get()) bed->SetEnabled(isNight);
}

}  // namespace Quillmoor

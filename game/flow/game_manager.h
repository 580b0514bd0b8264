#pragma once
// GameManager: the spine of the gameplay scene. It holds the deal in flight, knows whether the
// player is at the warehouse or at a client site, runs the two travel sequences between them,
// saves a visit in progress so a restart resumes it, and counts the deals brought home.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/client_site.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_type.h"
#include "game/market/deal.h"

namespace Quillmoor {

class PlayerInteractionController;
class ShopBuyItem;

// Unlock threshold of one machine purchase.
struct MachineEconomy {
  int totalDealsToUnlock = 0;
  engine::Ref<engine::Button> unlockButton;
};

class GameManager : public engine::Behaviour {
 public:
  static engine::Ref<GameManager> instance;

  engine::Ref<PlayerInteractionController> playerController;
  engine::Ref<engine::SceneObject> WareHouseSpawnPoint;
  engine::Ref<engine::SceneObject> ResetWarHouseSpawnPoint;
  engine::Ref<engine::SceneObject> wareHouseTruckContainer;
  engine::Ref<TruckController> warehouseTruck;
  engine::Ref<engine::SceneObject> progressPanel;
  engine::Ref<engine::Text> currencyUI;
  engine::Ref<TruckController> clientTruck;
  std::vector<engine::Ref<ClientSite>> clientSites;  // 0: the tutorial site
  std::vector<MachineEconomy> machineEconomy;
  engine::Ref<engine::Image> transitionImage;
  float transitionDuration = 1.f;
  engine::Ref<engine::SceneObject> OverallFillBG;
  Deal currentDeal;
  engine::Ref<ClientSite> currentSite;
  int trashBagCount = 0;
  engine::Ref<TruckController> warehouseTruckContainer;
  ShopBuyItem* shopItem = nullptr;
  engine::Ref<engine::SceneObject> delivery;
  int pressedPaperCount = 0;
  engine::Ref<engine::AudioSource> truckStart;
  engine::Ref<engine::AudioSource> footSound;
  engine::Ref<engine::Collider> bedCollider;
  bool isWorkerHired = false;
  bool transitionScreenActive = false;
  int siteIndex = 0;

  void Awake() override;
  void Start() override;

  void SetDeal(const Deal& deal);
  bool HaveDeal() const { return currentDeal.totalItems() != 0; }
  void ResetCurrentDeal();
  void SitInTruck(TruckType truckType);
  bool IsTruckEmpty();
  bool IsWorkerHired() const { return isWorkerHired; }
  bool TransitionScreenActive() const { return transitionScreenActive; }
  void MachinesAvailableToBuy();
  void ResetPlayerInWareHouse();
  void Pause() {}
  void Resume();
  void Home();
  void RewardedCash();
  void RewardedEnergy();
  void GiveRewardedCash();
  void GiveRewardedEnergy();
  void AddCurrency();
  void RemoveCurrency();
  void ShowReward();
  void DetectEnergy();
  void UnlockMachine();
  void DayOrNight(bool isNight);

  const char* TypeName() const override { return "GameManager"; }
};

}  // namespace Quillmoor

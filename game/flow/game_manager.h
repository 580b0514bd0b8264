#pragma once
// GameManager: the spine of the gameplay scene. It holds the deal in flight, knows whether the
// player is at the warehouse or at a client site, runs the two travel sequences between them,
// saves a visit in progress so a restart resumes it, and counts the deals brought home.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/client_site.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_type.h"
#include "game/market/deal.h"

namespace engine {
class FirstPersonController;
}

namespace Quillmoor {

class InteractionUIController;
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
  float detectEnergyCost = 6.f;  // energy that skips a machine's delivery
  engine::Ref<engine::SceneObject> OverallFillBG;
  Deal currentDeal;
  engine::Ref<ClientSite> currentSite;
  int trashBagCount = 0;
  engine::Ref<TruckController> warehouseTruckContainer;
  engine::Ref<ShopBuyItem> shopItem;  // the machine row bought last in this run; set by the shop
  engine::Ref<engine::SceneObject> delivery;
  int pressedPaperCount = 0;
  engine::Ref<engine::AudioSource> truckStart;
  engine::Ref<engine::AudioSource> footSound;
  engine::Ref<engine::Collider> bedCollider;
  bool isWorkerHired = false;
  bool transitionScreenActive = false;
  int siteIndex = 0;
  // The departure shot: boarding a cab shows the truck from outside as it pulls away, seen
  // through this camera (kept switched off otherwise), before the fade. Without it a trip
  // starts with the fade.
  engine::Ref<engine::Camera> departureCamera;
  float departureSeconds = 1.4f;  // from boarding to the start of the fade
  float departureDistance = 7.f;  // how far the truck drives, fade included
  // The hands' on-screen buttons, put down for the departure shot: the player's own view is
  // not on screen then, so nothing of it is offered (no Use over the departing cab).
  engine::Ref<InteractionUIController> interactionUI;
  engine::Ref<engine::SceneObject> crosshair;  // put away during the departure shot
  // The player's body when it has no interaction controller (yet): travel moves this one.
  // Either way a first-person controller on the moved object is turned to the point's heading.
  engine::Ref<engine::FirstPersonController> player;

  // Raised in the middle of each travel, while the screen is black: with the site the player
  // arrives at, or with none once back in the warehouse (scenery and light follow it).
  engine::Event<ClientSite*> onSiteShown;
  // Raised on arrival with the deal handed to the cleaning level.
  engine::Event<const Deal&> onLevelStarted;

  static constexpr const char* kHasSavedDealKey = "HasSavedDeal";
  static constexpr const char* kSavedDealSiteIndexKey = "SavedDealSiteIndex";
  static constexpr const char* kSavedDealPlasticKey = "SavedDealPlastic";
  static constexpr const char* kSavedDealPapersKey = "SavedDealPapers";
  static constexpr const char* kSavedDealMetalsKey = "SavedDealMetals";
  static constexpr const char* kSavedDealWoodsKey = "SavedDealWoods";
  // The saved visit's key of a raw material's count (a pressed type reads as its raw form).
  static const char* SavedDealCountKey(InventoryItemType type);
  static constexpr const char* kPurchasedDealKey = "PurchasedDeal";
  static constexpr const char* kIsFirstDealKey = "IsFirstDeal";
  // 1 while a bought deal waits for the warehouse truck (its counts are in the SavedDeal keys):
  // the purchase and what it bought are saved together, so a restart hands the deal back.
  static constexpr const char* kHasBoughtDealKey = "HasBoughtDeal";
  // A trip takes minutes: a million deals brought home is decades of play, and one more never
  // overflows the count.
  static constexpr int kMaxPurchasedDeals = 1'000'000;
  static constexpr float kFadeSeconds = 0.5f;

  void Awake() override;
  void Start() override;
  // A departure cut short (the game quits or the scene goes) still puts the truck and its load
  // back, so what is saved is where things stand, not where the shot had driven them.
  void OnDisable() override { EndDeparture(); }
  void OnApplicationQuit() override { EndDeparture(); }

  void SetDeal(const Deal& deal);
  // Where the `index`-th object brought home lies in the warehouse truck's bed (the bed's
  // grid from the tail inwards, by the object's box collider); `fallback` without one.
  engine::Vec3 SlotInWarehouseTruck(int index, const engine::SceneObject& o, const engine::Vec3& fallback);
  bool HaveDeal() const { return currentDeal.totalItems() != 0; }
  void ResetCurrentDeal();
  // Drops the deal without counting its units anywhere: whoever takes them counts them.
  void ForgetCurrentDeal();
  // The deal was sent for collection: it is gone from here and counts as brought home (the
  // bought card cools down, the others are offered again, unlocks count it).
  void EndDealWithoutTrip();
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
  // The delivery panel's two skips (bound once, at start) act on `shopItem`'s machine.
  void ShowReward();
  // Shows a rewarded advertisement for `placement` (an ad placement's name, as the remote
  // settings call it) and runs `onReward` only when it is watched to its end; closed early,
  // switched off remotely, not ready or without an advertising manager, nothing is granted.
  void RequestRewardedAd(std::function<void()> onReward, const std::string& placement);
  // The placements of the game's rewarded ads, and what each ad says it earns.
  static constexpr const char* kRewardedCashPlacement = "GetCoinsRewardAds";
  static constexpr const char* kRewardedEnergyPlacement = "GetFuelStaminaRewardAds";
  static constexpr const char* kDeliverySkipPlacement = "ShopItem";
  static constexpr float kRewardedCash = 500.f;
  static constexpr float kRewardedEnergy = 50.f;
  static std::string RewardLineFor(const std::string& placement);
  void DetectEnergy();
  void UnlockMachine();
  // Called on every tick of the clock; acts only when the time of day turns (or on the first
  // call after the tutorial), so a page the player chose in between stays as it is.
  void DayOrNight(bool isNight);
  // A travel sequence (out to a site or back) is running; the cabs do nothing meanwhile.
  bool IsTravelling() const;

  // Each of the two waits of a travel sequence.
  float TravelWait() const { return transitionDuration * 0.5f + 0.5f; }
  // The delivered-machine switch of UnlockMachine for one machine row: with its "Buyable"
  // flag set the row's object is shown and the delivery panel hidden, otherwise the row's
  // object is hidden.
  static void UnlockMachine(const std::string& itemName, engine::SceneObject* itemObject,
                            engine::SceneObject* deliveryPanel);

  // After the move home: destroys the bags left outside the hall (a restart would not keep
  // them) and counts their units as left behind.
  void LeaveBehindWhatStaysOut();

  const char* TypeName() const override { return "GameManager"; }

 private:
  void OnTravelToClientSite();
  void OnTravelToWarehouse();
  // A deal is home: cool-downs, "PurchasedDeal", unlocks; saved at once.
  void CountDealHome();
  engine::Sequence GoToClientSite(engine::Ref<ClientSite> site, Deal deal, bool depart);
  engine::Sequence GoToWarehouseSite();
  // The departure shot of `truck`: false when there is none to show (no camera, no truck).
  bool BeginDeparture(TruckController* truck);
  // Puts the truck, its load and the player's view back as they were (under the fade).
  void EndDeparture();
  void ParkTruckLoad(TruckController* truck);
  void ReleaseParkedLoad();
  // Turns the player to look at `point` from where it stands, the pitch kept within
  // [minPitch, maxPitch] degrees (a level look at the truck, a look down over a yard).
  void LookAt(const engine::Vec3& point, float minPitch, float maxPitch);
  void SetPlayerPosition(engine::SceneObject* point);
  void MoveObjectsToTruck();
  void ResetDeal();
  void SaveSiteAndDeal(int index, const Deal& deal);
  void SaveDealCounts(const Deal& deal);
  // The saved deal's counts when they are a deal the game could have made; otherwise the
  // damage is logged, the saved deal is dropped and false is returned.
  bool LoadSavedDeal(Deal& out);
  void RestoreBoughtDeal();
  // "PurchasedDeal", never trusted beyond 0..kMaxPurchasedDeals.
  int PurchasedDeals() const;
  void UnSaveSiteAndDeal();
  void LoadSiteAndDeal();
  void UnlockByVideo();
  void FadeTransition(float toAlpha);
  engine::SceneObject* PlayerObject() const;
  // Only the visited site stands in the world (nothing culls the others by distance).
  void ShowOnlySite(ClientSite* site);

  // What a departure moved, to be put back.
  struct CarriedLoad {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::SceneObject> parent;
    engine::Vec3 position{0.f};
    engine::Quat rotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::Rigidbody> body;
    bool wasKinematic = false;
  };
  struct Departure {
    engine::Ref<engine::SceneObject> truck;
    engine::Vec3 truckPosition{0.f};
    std::vector<CarriedLoad> load;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<PlayerInteractionController> hands;  // put away for the shot, back after
    engine::Ref<engine::SceneObject> crosshair;         // the same
  };
  std::optional<Departure> departure_;
  // What lies in the warehouse truck while it is away, held still (see ParkTruckLoad).
  std::vector<CarriedLoad> parked_;
  engine::SequenceId travel_ = 0;   // the travel sequence started last
  std::optional<bool> nightShown_;  // what DayOrNight last switched the panels to
};

}  // namespace Quillmoor

#pragma once
// DispatchController: one dispatch truck. Sent for collection, it takes the bought deal at
// once, is away for a while, and comes back with the deal's trash in bags in its load area,
// ten units to a bag. The worker (or the player) unloads it once both doors are open.
//
// The load is saved in the settings store from the moment the truck is sent until its last
// bag has left the load area ("DispatchLoad_" + id + a material's name, the units still in
// the truck), so a restart in between brings the bags back; "CanDispatch_" + id keeps
// whether the truck is owned. The id is the truck's StableId, the same in every run.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "game/flow/area_detector.h"
#include "game/flow/travel_with_truck.h"
#include "game/items/inventory_item.h"
#include "game/market/deal.h"

namespace Quillmoor {
class TrashBag;
}

class DispatchController : public engine::Behaviour {
 public:
  static constexpr const char* CanDispatchKey = "CanDispatch_";
  static constexpr const char* kLoadKey = "DispatchLoad_";
  static constexpr const char* kNoLicence = "BUY DISPATCHING LICENSES FIRST";
  static constexpr const char* kNoDeal = "PLEASE BUY A DEAL FIRST";
  static constexpr const char* kTrashInTruck = "TRASH ALREADY IN TRUCK";
  static constexpr const char* kTutorialFirst = "FINISH THE TUTORIAL FIRST";
  static constexpr int kBagCapacity = 10;
  static constexpr float kAwaySeconds = 2.f;
  static constexpr float kUnloadSeconds = 0.5f;  // after the return, until the bags appear
  // The order a bag is filled in.
  static constexpr std::array<Quillmoor::InventoryItemType, 4> kBagOrder = {
      Quillmoor::InventoryItemType::Metal, Quillmoor::InventoryItemType::Paper,
      Quillmoor::InventoryItemType::Plastic, Quillmoor::InventoryItemType::Wood};

  engine::Template trashBagPrefab;
  engine::Ref<engine::SceneObject> instantiationPoint;
  engine::Ref<Quillmoor::AreaDetector> areaDetector;
  // Owned; the saved key defaults to 1 (saved games rely on it), so a truck is owned unless a
  // designer marks it not owned here and nothing was saved for it yet.
  bool canDispatch = true;
  int price = 0;
  engine::Ref<Quillmoor::TravelWithTruck> travelWithTruck;
  engine::Ref<engine::SceneObject> truckPickPoint;
  std::vector<engine::Ref<Quillmoor::TrashBag>> _existingTrashBags;

  engine::Event<> onSent;     // a send was accepted (the deal is taken)
  engine::Event<> onArrived;  // the bags are in the load area

  // The identifier in the saved keys: the object's stable id (or its name when none is set).
  std::string TruckId() const;
  std::string CanDispatchKeyName() const { return CanDispatchKey + TruckId(); }

  void PurchaseTruck();
  // Empty when the truck was sent, otherwise the refusal (also logged and shown).
  std::string SendForCollection();
  void ToggleTrashAlreadyInTruck(bool state);
  void MakeBags(Quillmoor::Deal deal);
  void CreateBagsForItem(int totalItems, const Quillmoor::Deal& deal);
  void LoadState();
  void SaveState();

  bool IsAway() const { return away_; }
  // A load is on its way or lies in the truck (saved or not yet unloaded).
  bool HasLoad() const { return away_ || loadSaved_; }
  // The units the truck carries while away, before they are bags in its load area.
  int UnitsOnTheWay() const;
  int BagsInLoadArea() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  const char* TypeName() const override { return "DispatchController"; }

  // The refusal of a send, in order, or empty: the checks that need no scene (tests use it).
  struct SendState {
    bool tutorialCompleted = true;
    bool canDispatch = true;
    bool anyTruckBusy = false;  // away, or bags waiting in any dispatch truck
    bool visitSaved = false;    // a trip to a client site holds the deal
    int dealItems = 0;
    bool bagsInThisTruck = false;
  };
  static std::string Refusal(const SendState& s);

 private:
  engine::SceneObject* Body() const;  // the visible model: the first child
  void SaveLoad(const Quillmoor::Deal& deal);
  void ClearLoad();
  void RestoreLoad();

  bool away_ = false;
  bool loadSaved_ = false;
  float checkIn_ = 0.f;  // until the next look whether the load area is empty
};

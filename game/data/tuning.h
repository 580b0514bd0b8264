#pragma once
// The designer values that change with balancing, loaded from assets/data/tuning.json:
//   {"machineUnlocks": [{"machine": "Shredder_Paper", "totalDealsToUnlock": 0, "price": 50}, ...],
//    "travel": {"transitionSeconds": 1, "detectEnergyCost": 6},
//    "shop": {"dealCoolDownSeconds": 1800, "dealUnlockEnergy": 15, "minDealWeight": 40,
//             "maxDealWeight": 60, "bargainFloor": 0.7},
//    "sorting": {"spawnDelaySeconds": 2, "atATimeSpawnLimit": 5, "machineCapacity": 500,
//                "basketCapacity": 500, "boxOpenSeconds": 0.5},
//    "shredding": {"trashToPressedRatio": 10, "productionDelaySeconds": 1, "machineCapacity": 500,
//                  "beltSpeed": 1, "tutorialDeliverySeconds": 15, "deliverySeconds": 120}}
// The loader names file, field and reason for every bad value; the built-in values are the
// shipped ones.
#include <optional>
#include <array>
#include <string>
#include <vector>

namespace game {

struct MachineUnlock {
  std::string machine;         // the machine's object name (the laptop's buy buttons are keyed by it)
  int totalDealsToUnlock = 0;  // deals brought home before it can be bought
  float price = 0.f;           // cash, on the laptop's Machines page
};

// The shredders, their belts and their delivery.
struct ShreddingTuning {
  int trashToPressedRatio = 10;   // units of material per bale
  int productionDelaySeconds = 1;  // between two bales
  int machineCapacity = 500;      // units one shredder holds (a full sorting box fits)
  float beltSpeed = 1.f;          // metres per second from the outlet to the stop
  float tutorialDeliverySeconds = 15.f;  // the paper shredder bought in the tutorial
  float deliverySeconds = 120.f;         // any other machine
};

// The sorting machine, its belt and baskets.
struct SortingTuning {
  float spawnDelaySeconds = 2.f;  // between two items put onto the belt
  float beltSpeed = 0.5f;         // metres per second from the hopper end to the belt end
  int atATimeSpawnLimit = 5;      // items on the belt at most
  int machineCapacity = 500;      // units of raw trash the machine holds
  int basketCapacity = 500;       // units one basket holds
  float boxOpenSeconds = 0.5f;    // a sorting box's lids opening or closing
  float comboWindowSeconds = 2.f;  // a right drop within this of the last one chains on
  // Shown over a basket for chain positions 1 to 5, and for a wrong drop.
  std::array<std::string, 5> comboLabels{"Good!", "Great!", "Super!", "Awesome!", "Perfect!"};
  std::string wrongLabel = "Wrong!";
};

struct TuningValues {
  std::vector<MachineUnlock> machineUnlocks{
      {"Shredder_Paper", 0, 50.f}, {"Shredder_Plastic", 1, 150.f}, {"Shredder_Metal", 2, 200.f},
      {"Shredder_Wood", 3, 300.f}};
  // Travel: each of its two waits lasts transitionSeconds * 0.5 + 0.5 s.
  float travelTransitionSeconds = 1.f;
  float detectEnergyCost = 6.f;    // energy that skips a machine's delivery
  int dealCoolDownSeconds = 1800;  // a bought card's rest after its trip
  float dealUnlockEnergy = 15.f;   // skipping a card's cool-down
  int minDealWeight = 40;          // kg of a generated deal
  int maxDealWeight = 60;
  float bargainFloor = 0.7f;  // lowest bargained buying price, as a fraction of the list price
  SortingTuning sorting;
  ShreddingTuning shredding;
};

struct TuningResult {
  std::optional<TuningValues> values;
  std::string error;  // "file: field: reason" when values is empty
};

TuningResult LoadTuning(const std::string& path);
TuningResult ParseTuning(const std::string& jsonText, const std::string& fileName);

// tuning.json from the data directory, loaded once (LoadShippedData checks it at start).
const TuningResult& ShippedTuningFile();
// Its values; when the file cannot be used, the error is logged once and the built-in values
// stand in (tests and tools; the game refuses to start).
const TuningValues& ShippedTuning();

}  // namespace game

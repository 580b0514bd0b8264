#include "game/data/tuning.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/text/json_input.h"
#include "game/data/data_fields.h"
#include "game/data/data_files.h"

namespace game {

namespace {

using json = nlohmann::json;

constexpr IntRange kDealsToUnlockRange{0, 10000};
constexpr FloatRange kTravelSecondsRange{0.f, 60.f, "s"};
constexpr IntRange kCoolDownRange{0, 7 * 24 * 3600};  // up to a week of game time
constexpr IntRange kDealWeightRange{1, 10000};        // kg
constexpr FloatRange kBargainFloorRange{0.01f, 1.f};  // of the list price

TuningResult FromDocument(const json& doc, const std::string& file) {
  TuningResult result;
  try {
    RequireObject(doc, "");
    TuningValues v;
    const json& unlocks = RequireField(doc, "", "machineUnlocks");
    if (!unlocks.is_array())
      throw DataFieldError{"machineUnlocks: must be a list (got " + engine::JsonExcerpt(unlocks) + ")"};
    v.machineUnlocks.clear();
    for (size_t i = 0; i < unlocks.size(); ++i) {
      const std::string path = "machineUnlocks[" + std::to_string(i) + "]";
      RequireObject(unlocks[i], path);
      const std::string name = ReadText(unlocks[i], path, "machine");
      for (const MachineUnlock& seen : v.machineUnlocks)
        if (seen.machine == name)
          throw DataFieldError{path + ".machine: " + engine::JsonExcerpt(json(name)) + " is listed twice"};
      v.machineUnlocks.push_back({name, ReadInt(unlocks[i], path, "totalDealsToUnlock", kDealsToUnlockRange)});
    }
    const json& travel = RequireField(doc, "", "travel");
    RequireObject(travel, "travel");
    v.travelTransitionSeconds = ReadFloat(travel, "travel", "transitionSeconds", kTravelSecondsRange);
    v.detectEnergyCost = ReadFloat(travel, "travel", "detectEnergyCost", kEnergyRange);
    const json& shop = RequireField(doc, "", "shop");
    RequireObject(shop, "shop");
    v.dealCoolDownSeconds = ReadInt(shop, "shop", "dealCoolDownSeconds", kCoolDownRange);
    v.dealUnlockEnergy = ReadFloat(shop, "shop", "dealUnlockEnergy", kEnergyRange);
    v.minDealWeight = ReadInt(shop, "shop", "minDealWeight", kDealWeightRange);
    v.maxDealWeight = ReadInt(shop, "shop", "maxDealWeight", kDealWeightRange);
    if (v.maxDealWeight < v.minDealWeight) {
      throw DataFieldError{"shop.maxDealWeight: must be at least shop.minDealWeight (" +
                           std::to_string(v.minDealWeight) + "; got " + std::to_string(v.maxDealWeight) + ")"};
    }
    v.bargainFloor = ReadFloat(shop, "shop", "bargainFloor", kBargainFloorRange);
    result.values = v;
  } catch (const DataFieldError& e) {
    result.error = file + ": " + e.message;
  }
  return result;
}

}  // namespace

TuningResult ParseTuning(const std::string& text, const std::string& file) {
  TuningResult result;
  json doc;
  if (!ParseDataText(text, file, doc, result.error)) return result;
  return FromDocument(doc, file);
}

TuningResult LoadTuning(const std::string& path) {
  TuningResult result;
  json doc;
  if (!ReadDataFile(path, doc, result.error)) return result;
  return FromDocument(doc, path);
}

const TuningResult& ShippedTuningFile() {
  static const TuningResult result = LoadTuning(DataFilePath("tuning.json"));
  return result;
}

const TuningValues& ShippedTuning() {
  static const TuningValues values = [] {
    const TuningResult& r = ShippedTuningFile();
    if (!r.values) {
      engine::Log::Error(r.error + " (the built-in designer values stand in)");
      return TuningValues{};
    }
    return *r.values;
  }();
  return values;
}

}  // namespace game

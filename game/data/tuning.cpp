/*
 * Fills a TuningValues from a JSON document section by section, checking each number against the
 * ranges below, and keeps the result of the shipped file for the whole run. The first refusal ends
 * the load: FromDocument catches it, adds the file name and returns no values, so file values and
 * built-in ones are never mixed. Two checks compare fields with each other and rely on the reading
 * order. ShippedTuningFile shows a failure as it is, whereas ShippedTuning replaces it with the
 * built-in values.
 */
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
// 7 * 24 * 3600 = 604800 s; 0 is accepted and means no rest at all.
constexpr IntRange kCoolDownRange{0, 7 * 24 * 3600};  // up to a week of game time
// Used for both the smallest and the largest deal weight; that the two are in order is checked
// separately in FromDocument.
constexpr IntRange kDealWeightRange{1, 10000};        // kg
// Starts above zero, so a bargained price cannot be tuned down to nothing; 1 means no reduction
// from the list price.
constexpr FloatRange kBargainFloorRange{0.01f, 1.f};  // of the list price
constexpr FloatRange kSpawnDelayRange{0.05f, 60.f, "s"};
constexpr IntRange kBeltLimitRange{1, 100};
constexpr FloatRange kBeltSpeedRange{0.05f, 10.f, "m/s"};
// Shared by the sorting machine, its baskets and the shredders, so a change here moves the limit
// of all three.
constexpr IntRange kSortingCapacityRange{1, 100000};
constexpr FloatRange kBoxOpenRange{0.f, 10.f, "s"};
constexpr FloatRange kComboWindowRange{0.1f, 30.f, "s"};
constexpr FloatRange kMachinePriceRange{0.f, 1000000.f};
constexpr IntRange kRatioRange{1, 1000};
constexpr IntRange kProductionDelayRange{0, 60};  // s
// Up to one day, 24 * 3600 = 86400 s; used for the tutorial delivery and the ordinary one.
constexpr FloatRange kDeliveryRange{0.f, 24.f * 3600.f, "s"};

TuningResult FromDocument(const json& doc, const std::string& file) {
  TuningResult result;
  try {
    RequireObject(doc, "");
    TuningValues v;
    const json& unlocks = RequireField(doc, "", "machineUnlocks");
    if (!unlocks.is_array())
      throw DataFieldError{"machineUnlocks: must be a list (got " + engine::JsonExcerpt(unlocks) + ")"};
    // A fresh TuningValues already holds the built-in unlocks. Without this clear, a file entry
    // for Shredder_Paper would be refused below as listed twice. An empty list in the file is
    // accepted and leaves no unlocks.
    v.machineUnlocks.clear();
    for (size_t i = 0; i < unlocks.size(); ++i) {
      const std::string path = "machineUnlocks[" + std::to_string(i) + "]";
      RequireObject(unlocks[i], path);
      const std::string name = ReadText(unlocks[i], path, "machine");
      // Compares with the entries accepted so far, so the error points at the second occurrence.
      // Names must be unique because they serve as keys.
      for (const MachineUnlock& seen : v.machineUnlocks)
        if (seen.machine == name)
          throw DataFieldError{path + ".machine: " + engine::JsonExcerpt(json(name)) + " is listed twice"};
      // Braced initialisers are evaluated left to right, so when both numbers are bad the deal
      // count is the one reported.
      v.machineUnlocks.push_back({name, ReadInt(unlocks[i], path, "totalDealsToUnlock", kDealsToUnlockRange),
                                  ReadFloat(unlocks[i], path, "price", kMachinePriceRange)});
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
    // Each weight has passed its own range by now, but 60 and 40 would still be a reversed pair.
    // Equal weights are allowed and fix the weight of a deal.
    if (v.maxDealWeight < v.minDealWeight) {
      throw DataFieldError{"shop.maxDealWeight: must be at least shop.minDealWeight (" +
                           std::to_string(v.minDealWeight) + "; got " + std::to_string(v.maxDealWeight) + ")"};
    }
    v.bargainFloor = ReadFloat(shop, "shop", "bargainFloor", kBargainFloorRange);
    const json& sorting = RequireField(doc, "", "sorting");
    RequireObject(sorting, "sorting");
    v.sorting.spawnDelaySeconds = ReadFloat(sorting, "sorting", "spawnDelaySeconds", kSpawnDelayRange);
    v.sorting.beltSpeed = ReadFloat(sorting, "sorting", "beltSpeed", kBeltSpeedRange);
    v.sorting.atATimeSpawnLimit = ReadInt(sorting, "sorting", "atATimeSpawnLimit", kBeltLimitRange);
    v.sorting.machineCapacity = ReadInt(sorting, "sorting", "machineCapacity", kSortingCapacityRange);
    v.sorting.basketCapacity = ReadInt(sorting, "sorting", "basketCapacity", kSortingCapacityRange);
    v.sorting.boxOpenSeconds = ReadFloat(sorting, "sorting", "boxOpenSeconds", kBoxOpenRange);
    v.sorting.comboWindowSeconds = ReadFloat(sorting, "sorting", "comboWindowSeconds", kComboWindowRange);
    const json& labels = RequireField(sorting, "sorting", "comboLabels");
    // The expected count comes from the array in SortingTuning, so resizing that array also
    // changes what the file must contain. The check also keeps the index below inside the array.
    if (!labels.is_array() || labels.size() != v.sorting.comboLabels.size())
      throw DataFieldError{"sorting.comboLabels: must be a list of " + std::to_string(v.sorting.comboLabels.size()) +
                           " texts (got " + engine::JsonExcerpt(labels) + ")"};
    for (size_t i = 0; i < labels.size(); ++i) {
      if (!labels[i].is_string() || labels[i].get<std::string>().empty())
        throw DataFieldError{"sorting.comboLabels[" + std::to_string(i) + "]: must be a non-empty string"};
      v.sorting.comboLabels[i] = labels[i].get<std::string>();
    }
    v.sorting.wrongLabel = ReadText(sorting, "sorting", "wrongLabel");
    const json& shredding = RequireField(doc, "", "shredding");
    RequireObject(shredding, "shredding");
    // A reference into v, so the values set through it are part of the copy stored in result at
    // the end.
    ShreddingTuning& sh = v.shredding;
    sh.trashToPressedRatio = ReadInt(shredding, "shredding", "trashToPressedRatio", kRatioRange);
    sh.productionDelaySeconds = ReadInt(shredding, "shredding", "productionDelaySeconds", kProductionDelayRange);
    sh.machineCapacity = ReadInt(shredding, "shredding", "machineCapacity", kSortingCapacityRange);
    // Needs basketCapacity, so the sorting section must be read before this one. With baskets of
    // 500 a shredder of 400 is refused and one of 500 passes.
    if (sh.machineCapacity < v.sorting.basketCapacity)
      throw DataFieldError{"shredding.machineCapacity: must hold a full sorting box (" +
                           std::to_string(v.sorting.basketCapacity) + "; got " + std::to_string(sh.machineCapacity) +
                           ")"};
    sh.beltSpeed = ReadFloat(shredding, "shredding", "beltSpeed", kBeltSpeedRange);
    sh.tutorialDeliverySeconds = ReadFloat(shredding, "shredding", "tutorialDeliverySeconds", kDeliveryRange);
    sh.deliverySeconds = ReadFloat(shredding, "shredding", "deliverySeconds", kDeliveryRange);
    // The only place values is set; after a throw it stays empty and error says why.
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

// The path is built on the first call, so the assets directory must be set before then.
const TuningResult& ShippedTuningFile() {
  static const TuningResult result = LoadTuning(DataFilePath("tuning.json"));
  return result;
}

const TuningValues& ShippedTuning() {
  // The initialiser runs once, so a failed load is logged once however often the values are asked
  // for. The reference returned stays valid for the rest of the run.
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

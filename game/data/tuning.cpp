#include "game/data/tuning.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/data/data_files.h"
#include "game/data/json_fields.h"

namespace game {

namespace {

using json = nlohmann::json;
using namespace json_fields;

constexpr int kMostDeals = 10000;
constexpr int kLongestCoolDown = 7 * 24 * 3600;  // a week of game time
constexpr int kHeaviestDeal = 10000;             // kg
constexpr double kMostEnergy = 1000.0;

float NumberField(const json& obj, const std::string& path, const char* key, double lo, double hi) {
  return Number(Field(obj, path, key), Join(path, key), lo, hi);
}

int IntegerField(const json& obj, const std::string& path, const char* key, int lo, int hi) {
  return Integer(Field(obj, path, key), Join(path, key), lo, hi);
}

}  // namespace

TuningResult ParseTuning(const std::string& text, const std::string& file) {
  TuningResult result;
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    result.error = file + ": not valid JSON";
    return result;
  }
  try {
    RequireObject(doc, "");
    TuningValues v;
    const json& unlocks = Field(doc, "", "machineUnlocks");
    if (!unlocks.is_array())
      throw JsonFieldError{"machineUnlocks: must be a list (got " + Excerpt(unlocks) + ")"};
    v.machineUnlocks.clear();
    for (size_t i = 0; i < unlocks.size(); ++i) {
      const std::string path = "machineUnlocks[" + std::to_string(i) + "]";
      const json& machine = Field(unlocks[i], path, "machine");
      if (!machine.is_string() || machine.get<std::string>().empty())
        throw JsonFieldError{path + ".machine: must be a non-empty string (got " + Excerpt(machine) + ")"};
      const std::string name = machine.get<std::string>();
      for (const MachineUnlock& seen : v.machineUnlocks)
        if (seen.machine == name) throw JsonFieldError{path + ".machine: '" + name + "' is listed twice"};
      v.machineUnlocks.push_back({name, IntegerField(unlocks[i], path, "totalDealsToUnlock", 0, kMostDeals)});
    }
    const json& travel = Field(doc, "", "travel");
    RequireObject(travel, "travel");
    v.travelTransitionSeconds = NumberField(travel, "travel", "transitionSeconds", 0.0, 60.0);
    v.detectEnergyCost = NumberField(travel, "travel", "detectEnergyCost", 0.0, kMostEnergy);
    const json& shop = Field(doc, "", "shop");
    RequireObject(shop, "shop");
    v.dealCoolDownSeconds = IntegerField(shop, "shop", "dealCoolDownSeconds", 0, kLongestCoolDown);
    v.dealUnlockEnergy = NumberField(shop, "shop", "dealUnlockEnergy", 0.0, kMostEnergy);
    v.minDealWeight = IntegerField(shop, "shop", "minDealWeight", 1, kHeaviestDeal);
    v.maxDealWeight = IntegerField(shop, "shop", "maxDealWeight", 1, kHeaviestDeal);
    if (v.maxDealWeight < v.minDealWeight) {
      throw JsonFieldError{"shop.maxDealWeight: must be at least shop.minDealWeight (" +
                           std::to_string(v.minDealWeight) + "; got " + std::to_string(v.maxDealWeight) +
                           ")"};
    }
    v.bargainFloor = NumberField(shop, "shop", "bargainFloor", 0.0, 1.0);
    if (v.bargainFloor <= 0.f) throw JsonFieldError{"shop.bargainFloor: must be greater than 0 (got 0)"};
    result.values = v;
  } catch (const JsonFieldError& e) {
    result.error = file + ": " + e.message;
  }
  return result;
}

TuningResult LoadTuning(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseTuning(ss.str(), path);
}

const TuningValues& ShippedTuning() {
  static const TuningValues values = [] {
    TuningResult r = LoadTuning(DataFilePath("tuning.json"));
    if (!r.values) {
      engine::Log::Error(r.error + " (the built-in designer values stand in)");
      return TuningValues{};
    }
    return *r.values;
  }();
  return values;
}

}  // namespace game

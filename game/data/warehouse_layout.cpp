#include "game/data/warehouse_layout.h"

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

constexpr double kMaxYaw = 360.0;

// Hall-space points must stand inside the hall (on its floor or in its air).
void RequireInHall(const engine::Vec3& p, const std::string& path) {
  const float hw = warehouse::kWidth * 0.5f, hd = warehouse::kDepth * 0.5f;
  if (p.x < -hw || p.x > hw || p.z < -hd || p.z > hd || p.y < 0.f || p.y > warehouse::kHeight) {
    throw JsonFieldError{path +
                         ": outside the hall (x from -20 to 20, y from 0 to 9, z from -15 to 15; got " +
                         Excerpt(json::array({p.x, p.y, p.z})) + ")"};
  }
}

Placement PlacementAt(const json& o, const std::string& path, bool inHall) {
  RequireObject(o, path);
  Placement p;
  p.position = Vector3(Field(o, path, "position"), path + ".position");
  if (inHall) RequireInHall(p.position, path + ".position");
  p.yaw = Number(Field(o, path, "yaw"), path + ".yaw", -kMaxYaw, kMaxYaw);
  return p;
}

Placement ReadPlacement(const json& doc, const std::string& parent, const std::string& key, bool inHall) {
  return PlacementAt(Field(doc, parent, key), Join(parent, key), inHall);
}

ViewPoint ReadView(const json& doc, const std::string& parent, const std::string& key) {
  const std::string path = Join(parent, key);
  const json& o = Field(doc, parent, key);
  RequireObject(o, path);
  ViewPoint v;
  v.position = Vector3(Field(o, path, "position"), path + ".position");
  RequireInHall(v.position, path + ".position");
  v.lookAt = Vector3(Field(o, path, "lookAt"), path + ".lookAt");
  if (v.lookAt == v.position) throw JsonFieldError{path + ".lookAt: must differ from the position"};
  return v;
}

template <size_t N>
std::array<Placement, N> ReadPlacements(const json& doc, const std::string& parent, const std::string& key,
                                        bool inHall) {
  const std::string path = Join(parent, key);
  const json& list = Field(doc, parent, key);
  if (!list.is_array() || list.size() != N) {
    throw JsonFieldError{path + ": must be a list of " + std::to_string(N) +
                         " placements, one per material (got " + Excerpt(list) + ")"};
  }
  std::array<Placement, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = PlacementAt(list[i], path + "[" + std::to_string(i) + "]", inHall);
  return out;
}

}  // namespace

WarehouseLayoutResult ParseWarehouseLayout(const std::string& text, const std::string& file) {
  WarehouseLayoutResult result;
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    result.error = file + ": not valid JSON";
    return result;
  }
  try {
    RequireObject(doc, "");
    WarehouseLayout l;
    l.laptopDesk = ReadPlacement(doc, "", "laptopDesk", true);
    l.warehouseTruck = ReadPlacement(doc, "", "warehouseTruck", true);
    l.sortingMachine = ReadPlacement(doc, "", "sortingMachine", true);
    l.baskets = ReadPlacements<4>(doc.at("sortingMachine"), "sortingMachine", "baskets", false);
    l.shredders = ReadPlacements<4>(doc, "", "shredders", true);
    l.storageArea = ReadPlacement(doc, "", "storageArea", true);
    l.dispatchBay = ReadPlacement(doc, "", "dispatchBay", true);
    l.restCorner = ReadPlacement(doc, "", "restCorner", true);
    l.bed = ReadPlacement(doc.at("restCorner"), "restCorner", "bed", false);
    l.resetSpawnPoint = ReadPlacement(doc.at("restCorner"), "restCorner", "resetSpawnPoint", false);
    l.hireDesk = ReadPlacement(doc, "", "hireDesk", true);
    l.palletTrolley = ReadPlacement(doc, "", "palletTrolley", true);
    l.playerSpawn = ReadView(doc, "", "playerSpawn");
    const json& views = Field(doc, "", "views");
    RequireObject(views, "views");
    l.views.clear();
    for (std::string_view name : kHallViews)
      l.views[std::string(name)] = ReadView(views, "views", std::string(name));
    for (const auto& [name, value] : views.items()) {
      if (!l.views.count(name)) {
        std::string known;
        for (std::string_view v : kHallViews) known += (known.empty() ? "" : ", ") + std::string(v);
        throw JsonFieldError{"views." + name + ": unknown view (known: " + known + ")"};
      }
    }
    result.layout = l;
  } catch (const JsonFieldError& e) {
    result.error = file + ": " + e.message;
  }
  return result;
}

WarehouseLayoutResult LoadWarehouseLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseWarehouseLayout(ss.str(), path);
}

const WarehouseLayout& ShippedWarehouseLayout() {
  static const WarehouseLayout layout = [] {
    WarehouseLayoutResult r = LoadWarehouseLayout(DataFilePath("warehouse.json"));
    if (!r.layout) {
      engine::Log::Error(r.error + " (the hall is laid out as built in)");
      return WarehouseLayout{};
    }
    return *r.layout;
  }();
  return layout;
}

}  // namespace game

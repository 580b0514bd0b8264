/*
 * Reads where things stand in the hall from a JSON document and returns a complete layout or one
 * error line. Small readers are stacked: ReadPlacement and ReadPlacements fetch a field and pass
 * it to PlacementAt, while ReadView handles a position with a point to look at. The paths they
 * hand down let an error name the exact nested field. The shipped file is loaded once, and
 * ShippedWarehouseLayout falls back to the built-in layout when that load failed.
 */
#include "game/data/warehouse_layout.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/text/json_input.h"
#include "game/data/data_fields.h"
#include "game/data/data_files.h"

namespace game {

namespace {

using json = nlohmann::json;

constexpr FloatRange kYawRange{-360.f, 360.f, "degrees"};
// A coarse limit for every coordinate, including those not held to the hall; RequireInHall then
// narrows the hall-space ones.
constexpr FloatRange kCoordinateRange{-1000.f, 1000.f, "m"};

engine::Vec3 Vec(const std::array<float, 3>& a) {
  return {a[0], a[1], a[2]};
}

// Hall-space points must stand inside the hall (on its floor or in its air).
void RequireInHall(const engine::Vec3& p, const std::string& field) {
  // The hall is centred on the origin in x and z and its floor is y = 0. Points exactly on a wall,
  // the floor or the ceiling pass. The limits in the message are written out as text and must be
  // changed together with the constants.
  const float hw = warehouse::kWidth * 0.5f, hd = warehouse::kDepth * 0.5f;
  if (p.x < -hw || p.x > hw || p.z < -hd || p.z > hd || p.y < 0.f || p.y > warehouse::kHeight) {
    throw DataFieldError{field + ": outside the hall (x from -20 to 20, y from 0 to 9, z from -15 to 15; got " +
                         engine::JsonExcerpt(json::array({p.x, p.y, p.z})) + ")"};
  }
}

// inHall is false for placements nested in another one, such as the baskets or the bed, whose
// numbers are not hall coordinates and may be negative in y.
Placement PlacementAt(const json& o, const std::string& path, bool inHall) {
  RequireObject(o, path);
  Placement p;
  p.position = Vec(ReadVec3(o, path, "position", kCoordinateRange));
  if (inHall) RequireInHall(p.position, FieldPath(path, "position"));
  p.yaw = ReadFloat(o, path, "yaw", kYawRange);
  return p;
}

Placement ReadPlacement(const json& doc, const std::string& parent, const char* key, bool inHall) {
  return PlacementAt(RequireField(doc, parent, key), FieldPath(parent, key), inHall);
}

ViewPoint ReadView(const json& doc, const std::string& parent, const char* key) {
  const std::string path = FieldPath(parent, key);
  const json& o = RequireField(doc, parent, key);
  RequireObject(o, path);
  ViewPoint v;
  v.position = Vec(ReadVec3(o, path, "position", kCoordinateRange));
  RequireInHall(v.position, FieldPath(path, "position"));
  v.lookAt = Vec(ReadVec3(o, path, "lookAt", kCoordinateRange));
  // Looking from a point at itself gives no direction. The target may lie outside the hall; only
  // the viewing position is held inside.
  if (v.lookAt == v.position) throw DataFieldError{path + ".lookAt: must differ from the position"};
  return v;
}

// N is fixed by the layout's array, and list order is kept: entry 2 of the file becomes out[2]. A
// list that is too short or too long is refused, so no slot keeps its default.
template <size_t N>
std::array<Placement, N> ReadPlacements(const json& doc, const std::string& parent, const char* key, bool inHall) {
  const std::string path = FieldPath(parent, key);
  const json& list = RequireField(doc, parent, key);
  if (!list.is_array() || list.size() != N) {
    throw DataFieldError{path + ": must be a list of " + std::to_string(N) + " placements, one per material (got " +
                         engine::JsonExcerpt(list) + ")"};
  }
  std::array<Placement, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = PlacementAt(list[i], path + "[" + std::to_string(i) + "]", inHall);
  return out;
}

WarehouseLayoutResult FromDocument(const json& doc, const std::string& file) {
  WarehouseLayoutResult result;
  try {
    RequireObject(doc, "");
    WarehouseLayout l;
    l.laptopDesk = ReadPlacement(doc, "", "laptopDesk", true);
    l.warehouseTruck = ReadPlacement(doc, "", "warehouseTruck", true);
    l.sortingMachine = ReadPlacement(doc, "", "sortingMachine", true);
    // The line above has already required sortingMachine to be present and an object. That order
    // matters: on a missing key, at() throws the JSON library's own exception, which the catch
    // below does not handle.
    l.baskets = ReadPlacements<4>(doc.at("sortingMachine"), "sortingMachine", "baskets", false);
    l.shredders = ReadPlacements<4>(doc, "", "shredders", true);
    l.storageArea = ReadPlacement(doc, "", "storageArea", true);
    l.dispatchBay = ReadPlacement(doc, "", "dispatchBay", true);
    l.restCorner = ReadPlacement(doc, "", "restCorner", true);
    // Relies on restCorner having been read on the line before, for the same reason as the
    // baskets.
    l.bed = ReadPlacement(doc.at("restCorner"), "restCorner", "bed", false);
    l.resetSpawnPoint = ReadPlacement(doc.at("restCorner"), "restCorner", "resetSpawnPoint", false);
    l.hireDesk = ReadPlacement(doc, "", "hireDesk", true);
    l.palletTrolley = ReadPlacement(doc, "", "palletTrolley", true);
    l.playerSpawn = ReadView(doc, "", "playerSpawn");
    const json& views = RequireField(doc, "", "views");
    RequireObject(views, "views");
    // Views from a default layout must go, or a missing check would be masked: the loop after next
    // treats whatever is in l.views as a known name.
    l.views.clear();
    for (std::string_view name : kHallViews) {
      // ReadView takes a C string, and a string_view does not promise a terminating zero, so the
      // name is copied first.
      const std::string key(name);
      l.views[key] = ReadView(views, "views", key.c_str());
    }
    // The loop above made sure each known view exists; this one refuses extras, so a misspelt
    // additional name is reported instead of being ignored.
    for (const auto& [name, value] : views.items()) {
      if (!l.views.count(name)) {
        std::string known;
        for (std::string_view v : kHallViews) known += (known.empty() ? "" : ", ") + std::string(v);
        throw DataFieldError{"views." + engine::ClipText(name, engine::kJsonExcerptChars) +
                             ": unknown view (known: " + known + ")"};
      }
    }
    // Reached only when every placement and view has passed, so a layout is never handed out half
    // read.
    result.layout = l;
  } catch (const DataFieldError& e) {
    result.error = file + ": " + e.message;
  }
  return result;
}

}  // namespace

WarehouseLayoutResult ParseWarehouseLayout(const std::string& text, const std::string& file) {
  WarehouseLayoutResult result;
  json doc;
  if (!ParseDataText(text, file, doc, result.error)) return result;
  return FromDocument(doc, file);
}

WarehouseLayoutResult LoadWarehouseLayout(const std::string& path) {
  WarehouseLayoutResult result;
  json doc;
  if (!ReadDataFile(path, doc, result.error)) return result;
  return FromDocument(doc, path);
}

// Keeps the raw outcome, error included, so the start-up check can refuse a file that
// ShippedWarehouseLayout would replace with the built-in layout.
const WarehouseLayoutResult& ShippedWarehouseLayoutFile() {
  static const WarehouseLayoutResult result = LoadWarehouseLayout(DataFilePath("warehouse.json"));
  return result;
}

const WarehouseLayout& ShippedWarehouseLayout() {
  // Runs on the first call only; the file's layout or the fallback is chosen there and stays the
  // same for the run.
  static const WarehouseLayout layout = [] {
    const WarehouseLayoutResult& r = ShippedWarehouseLayoutFile();
    if (!r.layout) {
      engine::Log::Error(r.error + " (the hall is laid out as built in)");
      return WarehouseLayout{};
    }
    return *r.layout;
  }();
  return layout;
}

}  // namespace game

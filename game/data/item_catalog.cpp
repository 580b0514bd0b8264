#include "game/data/item_catalog.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/items/material.h"

namespace game {
namespace {

using Quillmoor::InventoryItemType;
using json = nlohmann::json;

std::optional<InventoryItemType> TypeFromName(const std::string& name) {
  if (const Quillmoor::MaterialInfo* m = Quillmoor::MaterialNamed(name)) return m->type;
  return std::nullopt;
}

struct Fail {
  std::string message;
};

const json& Field(const json& obj, const std::string& path, const char* key) {
  if (!obj.contains(key)) throw Fail{path + "." + key + ": missing"};
  return obj.at(key);
}

float Number(const json& obj, const std::string& path, const char* key, bool positive) {
  const json& v = Field(obj, path, key);
  if (!v.is_number()) throw Fail{path + "." + key + ": must be a number (got " + v.dump() + ")"};
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Fail{path + "." + key + ": must be a finite number"};
  if (positive ? d <= 0.0 : d < 0.0) {
    throw Fail{path + "." + key + ": must be " + (positive ? "greater than 0" : "0 or more") + " (got " + v.dump() + ")"};
  }
  return static_cast<float>(d);
}

std::string Text(const json& obj, const std::string& path, const char* key) {
  const json& v = Field(obj, path, key);
  if (!v.is_string() || v.get<std::string>().empty()) throw Fail{path + "." + key + ": must be a non-empty string"};
  return v.get<std::string>();
}

}  // namespace

ItemCatalogResult ParseItemCatalog(const std::string& text, const std::string& file) {
  ItemCatalogResult result;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    result.error = file + ": not valid JSON";
    return result;
  }
  try {
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) throw Fail{"items: missing or not a list"};
    ItemCatalog cat;
    std::array<bool, 8> seen{};
    const json& list = doc["items"];
    for (size_t i = 0; i < list.size(); ++i) {
      std::string path = "items[" + std::to_string(i) + "]";
      const json& e = list[i];
      if (!e.is_object()) throw Fail{path + ": must be an object"};
      std::string typeName = Text(e, path, "type");
      auto type = TypeFromName(typeName);
      if (!type) throw Fail{path + ".type: unknown material '" + typeName + "'"};
      size_t idx = static_cast<size_t>(*type);
      if (seen[idx]) throw Fail{path + ".type: '" + typeName + "' is listed twice"};
      seen[idx] = true;
      Quillmoor::InventoryItem& item = cat.items[idx];
      item.InventoryItemType = *type;
      item.itemName = Text(e, path, "name");
      item.price = Number(e, path, "price", false);
      item.retailPrice = Number(e, path, "retailPrice", false);
      item.weight = Number(e, path, "weight", true);
      item.itemSprite = Text(e, path, "icon");
      const json& models = Field(e, path, "models");
      if (!models.is_array() || models.empty()) throw Fail{path + ".models: must be a non-empty list"};
      for (size_t m = 0; m < models.size(); ++m) {
        if (!models[m].is_string() || models[m].get<std::string>().empty()) {
          throw Fail{path + ".models[" + std::to_string(m) + "]: must be a non-empty string"};
        }
        cat.modelNames[idx].push_back(models[m].get<std::string>());
      }
    }
    for (int i = 0; i < 8; ++i) {
      if (!seen[static_cast<size_t>(i)]) {
        throw Fail{std::string("items: no entry for ") + Quillmoor::ToString(static_cast<InventoryItemType>(i))};
      }
    }
    result.catalog = std::move(cat);
  } catch (const Fail& f) {
    result.error = file + ": " + f.message;
  }
  return result;
}

ItemCatalogResult LoadItemCatalog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseItemCatalog(ss.str(), path);
}

}  // namespace game

/*
 * Turns the item list of a JSON document into a catalog with one slot per material. Loading from a
 * path and parsing text differ only in how they get the document; both then hand it to
 * FromDocument, which throws DataFieldError at the first bad entry and catches it itself to add
 * the file name. The caller gets either a complete catalog or an error line, and entries may stand
 * in any order in the file.
 */
#include "game/data/item_catalog.h"

#include <nlohmann/json.hpp>

#include "game/data/data_fields.h"
#include "game/items/material.h"

namespace game {
namespace {

using Quillmoor::InventoryItemType;
using json = nlohmann::json;

std::optional<InventoryItemType> TypeFromName(const std::string& name) {
  if (const Quillmoor::MaterialInfo* m = Quillmoor::MaterialNamed(name)) return m->type;
  return std::nullopt;
}

ItemCatalogResult FromDocument(const json& doc, const std::string& file) {
  ItemCatalogResult result;
  try {
    // The order of these tests matters: indexing a const json object with a missing key is
    // undefined, so contains must come before doc["items"].
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array())
      throw DataFieldError{"items: missing or not a list"};
    ItemCatalog cat;
    std::array<bool, 8> seen{};
    const json& list = doc["items"];
    for (size_t i = 0; i < list.size(); ++i) {
      std::string path = "items[" + std::to_string(i) + "]";
      const json& e = list[i];
      if (!e.is_object()) throw DataFieldError{path + ": must be an object"};
      std::string typeName = ReadText(e, path, "type");
      auto type = TypeFromName(typeName);
      if (!type) throw DataFieldError{path + ".type: unknown material '" + typeName + "'"};
      // The material's enum value is the slot in seen, cat.items and cat.modelNames alike, so the
      // enum must stay numbered 0 to 7 and all three arrays must grow together with it.
      size_t idx = static_cast<size_t>(*type);
      if (seen[idx]) throw DataFieldError{path + ".type: '" + typeName + "' is listed twice"};
      seen[idx] = true;
      Quillmoor::InventoryItem& item = cat.items[idx];
      item.InventoryItemType = *type;
      item.itemName = ReadText(e, path, "name");
      item.price = ReadFloat(e, path, "price", kPriceRange);
      item.retailPrice = ReadFloat(e, path, "retailPrice", kPriceRange);
      item.weight = ReadFloat(e, path, "weight", kItemWeightRange);
      item.itemSprite = ReadText(e, path, "icon");
      const json& models = RequireField(e, path, "models");
      if (!models.is_array() || models.empty())
        throw DataFieldError{path + ".models: must be a non-empty list"};
      for (size_t m = 0; m < models.size(); ++m) {
        if (!models[m].is_string() || models[m].get<std::string>().empty()) {
          throw DataFieldError{path + ".models[" + std::to_string(m) + "]: must be a non-empty string"};
        }
        cat.modelNames[idx].push_back(models[m].get<std::string>());
      }
    }
    // Duplicates were refused above, so this pass only has to find gaps: a list of seven different
    // materials fails here, naming the first one without an entry.
    for (int i = 0; i < 8; ++i) {
      if (!seen[static_cast<size_t>(i)]) {
        throw DataFieldError{std::string("items: no entry for ") +
                             Quillmoor::ToString(static_cast<InventoryItemType>(i))};
      }
    }
    // Set only after every check has passed; a throw above leaves catalog empty, which is how
    // callers recognise a failure.
    result.catalog = std::move(cat);
  } catch (const DataFieldError& f) {
    result.error = file + ": " + f.message;
  }
  return result;
}

}  // namespace

ItemCatalogResult ParseItemCatalog(const std::string& text, const std::string& file) {
  ItemCatalogResult result;
  json doc;
  if (!ParseDataText(text, file, doc, result.error)) return result;
  return FromDocument(doc, file);
}

ItemCatalogResult LoadItemCatalog(const std::string& path) {
  json doc;
  ItemCatalogResult result;
  if (!ReadDataFile(path, doc, result.error)) return result;
  return FromDocument(doc, path);
}

}  // namespace game

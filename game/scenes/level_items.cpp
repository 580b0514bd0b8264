/*
 * Supplies the descriptions of the four raw materials and the templates that build simple solid
 * pieces of trash for them. The first LevelItem call loads the catalog and fills all four
 * descriptions, giving each one a StandInTrashTemplate per model name; later calls only look up
 * the result. A template holds no scene object itself: its build function creates a new piece in
 * whichever scene it is run for. When the catalog can't be loaded, each material still gets one
 * variant, named after its type.
 */
#include "game/scenes/level_items.h"

#include <array>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/layers.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "game/data/item_catalog.h"
#include "game/player/trashable_item.h"

namespace game {

using Quillmoor::InventoryItem;
using Quillmoor::InventoryItemType;

namespace {

// Position i here is also the position of that material's description in LevelItems::items. Paper
// has to stay first, because LevelItem falls back to items[0].
constexpr std::array<InventoryItemType, 4> kRaw = {InventoryItemType::Paper, InventoryItemType::Metal,
                                                   InventoryItemType::Plastic, InventoryItemType::Wood};

std::string CatalogPath() {
#ifdef SORTYARD_ASSET_DIR
  // The macro has to be a string literal, since it is joined to the path at compile time. Without
  // it the path is relative to the working directory.
  return SORTYARD_ASSET_DIR "/data/items.json";
#else
  return "assets/data/items.json";
#endif
}

// A type outside the four becomes Paper, the same fallback as in PickSound, MaterialColor and
// LevelItem, so the component, sound and colour agree.
Quillmoor::TrashableItem* AddTrash(engine::SceneObject* o, InventoryItemType type) {
  switch (type) {
    case InventoryItemType::Metal:
      return o->AddComponent<Metal>();
    case InventoryItemType::Plastic:
      return o->AddComponent<Quillmoor::Plastic>();
    case InventoryItemType::Wood:
      return o->AddComponent<Wood>();
    default:
      return o->AddComponent<Quillmoor::Paper>();
  }
}

SoundName PickSound(InventoryItemType type) {
  switch (type) {
    case InventoryItemType::Metal:
      return SoundName::MetalPick;
    case InventoryItemType::Plastic:
      return SoundName::PlasticPick;
    case InventoryItemType::Wood:
      return SoundName::WoodPick;
    default:
      return SoundName::PaperPick;
  }
}

// The four descriptions, made on first use and kept for the run.
struct LevelItems {
  std::array<InventoryItem, 4> items;

  LevelItems() {
    ItemCatalogResult loaded = LoadItemCatalog(CatalogPath());
    if (!loaded.catalog) engine::Log::Error("trash descriptions: " + loaded.error + "; using stand-ins only");
    for (size_t i = 0; i < kRaw.size(); ++i) {
      const InventoryItemType type = kRaw[i];
      InventoryItem& item = items[i];
      std::vector<std::string> models;
      if (loaded.catalog) {
        item = loaded.catalog->Get(type);
        // The name lists are indexed by the enum's value, not by the loop's i, which follows the
        // order of kRaw.
        models = loaded.catalog->modelNames[static_cast<size_t>(type)];
      } else {
        item.InventoryItemType = type;
        item.itemName = Quillmoor::ToString(type);
        models = {item.itemName};
      }
      // Whatever variants came with the description are dropped, so prefabOfVariants matches the
      // model names one to one.
      item.prefabOfVariants.clear();
      for (size_t m = 0; m < models.size(); ++m)
        item.prefabOfVariants.push_back(StandInTrashTemplate(type, models[m], static_cast<int>(m)));
      // front() needs at least one entry, so each raw material must have a model name in the
      // catalog; the branch without a catalog supplies one itself.
      item.prefab = item.prefabOfVariants.front();
    }
  }
};

}  // namespace

engine::Vec4 MaterialColor(InventoryItemType type) {
  switch (type) {
    case InventoryItemType::Metal:
      return {0.62f, 0.67f, 0.72f, 1.f};
    case InventoryItemType::Plastic:
      return {0.93f, 0.76f, 0.25f, 1.f};
    case InventoryItemType::Wood:
      return {0.66f, 0.45f, 0.26f, 1.f};
    default:
      return {0.33f, 0.6f, 0.88f, 1.f};
  }
}

const InventoryItem& LevelItem(InventoryItemType type) {
  // Built once, on the first call, so a later change to the JSON file has no effect until the
  // program restarts.
  static const LevelItems all;
  for (size_t i = 0; i < kRaw.size(); ++i)
    if (kRaw[i] == type) return all.items[i];
  return all.items[0];
}

engine::Template StandInTrashTemplate(InventoryItemType type, const std::string& modelName, int variant) {
  engine::Template t;
  t.name = modelName;
  // Everything is captured by value because the template outlives this call, and the name passed
  // in may be gone by the time build runs.
  t.build = [type, modelName, variant](engine::Scene& s, engine::Node* parent) {
    engine::SceneObject* o = s.CreateObject(modelName, parent);
    o->SetLayer(engine::LayerMask::NameToLayer("Item"));
    // Three silhouettes so a pile does not read as one repeated block: a lump, a can, a flat piece.
    engine::Vec3 size;
    engine::MeshPtr mesh;
    // Shapes repeat every three variants: variant 3 gives 3 % 3 = 0, the lump again.
    switch (variant % 3) {
      case 0:
        size = {0.26f, 0.14f, 0.22f};
        mesh = engine::meshes::RoundedBox(size, 0.04f);
        break;
      case 1:
        size = {0.14f, 0.26f, 0.14f};
        // Radius 0.07 and height 0.26 match `size`, which the collider uses below; change them
        // together. The can collides as a box too.
        mesh = engine::meshes::Cylinder(0.07f, 0.26f, 14);
        break;
      default:
        size = {0.34f, 0.05f, 0.26f};
        mesh = engine::meshes::Box(size);
        break;
    }
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), MaterialColor(type));
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    o->AddComponent<engine::Rigidbody>()->SetMass(0.3f);
    auto* outline = o->AddComponent<engine::Outline>();
    // The outline starts off and is handed to the trash component below, through which it can be
    // switched on for a highlight.
    outline->SetEnabled(false);
    Quillmoor::TrashableItem* trash = AddTrash(o, type);
    trash->type = type;
    trash->soundName = PickSound(type);
    trash->model = o;
    trash->highLightOutline = outline;
    return o;
  };
  return t;
}

}  // namespace game

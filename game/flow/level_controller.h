#pragma once
// LevelController: the client-site cleaning level. On arrival it spreads the deal's trash over
// the site's spawn areas; then it tracks how much the player has picked (the overall bar) and
// how much of the deal lies bagged in the client truck's load area (truck and material bars).
//
// Fractions are kept in 0..1 and never NaN:
// - a material the deal lacks (0 of 0) reads as full: nothing of it is missing, so its bar
//   shows done rather than an empty bar that can never fill;
// - more in the truck than the deal asked for (bags restored from a save on top of a respawned
//   deal) still reads as exactly full, so the cab's "truckFill == 1" check never locks the
//   player at the site.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/flow/area_detector.h"
#include "game/flow/spawn_area.h"
#include "game/items/inventory_item.h"
#include "game/market/deal.h"

namespace Quillmoor {

class LevelController : public engine::Behaviour {
 public:
  static engine::Ref<LevelController> instance;
  static constexpr float kFillSeconds = 0.2f;     // every bar animates to its new fraction
  static constexpr float kHookupSeconds = 0.01f;  // lets the trash picker register first
  // Trash drops in layers of this many items per square metre of a spawn area, this far apart.
  static constexpr float kItemsPerSquareMetre = 2.f;
  static constexpr float kLayerHeight = 0.4f;
  // The order the level takes the materials in: the spawn cycle and the HUD's rows.
  static constexpr std::array<InventoryItemType, 4> kMaterialOrder = {
      InventoryItemType::Paper, InventoryItemType::Metal, InventoryItemType::Plastic,
      InventoryItemType::Wood};

  engine::Ref<AreaDetector> areaDetector;  // the current client truck's load area
  engine::Ref<engine::Image> truckFillAmountImage, paperFillAmountImage, metalFillAmountImage,
      plasticFillAmountImage, woodFillAmountImage, overallFillAmountImage;
  const InventoryItem* metals = nullptr;
  const InventoryItem* papers = nullptr;
  const InventoryItem* plastics = nullptr;
  const InventoryItem* woods = nullptr;
  engine::Event<> onTruckFill;
  std::vector<engine::Ref<SpawnArea>> areas;
  engine::Event<> onAllItemsPicked;
  Deal deal;
  Deal RemainingSpawn;
  engine::Ref<engine::SceneObject> trashParent, paperParent, metalParent, plasticParent, woodParent;
  float truckFill = 0.f, paperFill = 0.f, metalFill = 0.f, plasticFill = 0.f, woodFill = 0.f;
  int totalPapers = 0, totalMetals = 0, totalPlastics = 0, totalWoods = 0;
  engine::Event<> OnItemAddedInTruck;
  int pickedItems = 0;

  void Awake() override;
  void Update() override;

  // Starts the level at a site: remembers the load area, the deal and the spawn areas, spreads
  // the trash and empties the overall bar. A level still running is cleaned up first, so its
  // trash never lingers.
  void StartLevel(AreaDetector* areaDetector, const Deal& _deal, const std::vector<SpawnArea*>& _areas);
  // The same with the areas as a ClientSite holds them.
  void StartLevel(AreaDetector* areaDetector, const Deal& _deal,
                  const std::vector<engine::Ref<SpawnArea>>& _areas);
  // Removes all trash still lying at the site.
  void CleanLevel();
  // The level's units still lying at the site, or still to spawn there.
  int UnitsLeft() const;
  void OnChangeInInventory();
  int TotalItems() const { return deal.totalItems(); }

  // `total` split over `parts`: each gets total / parts, the first total % parts one more.
  // Empty for parts <= 0; a negative total counts as 0.
  static std::vector<int> DivideIntoInts(int total, int parts);

  void SpawnDeal();
  // Spawns `items` units in `area`, cycling paper -> metal -> plastic -> wood from paper and
  // skipping the turns of materials with nothing left to spawn.
  void SpawnInArea(int items, const SpawnArea& area);
  void UpdateFills();
  void UpdateUI();
  // Listener of the trash picker's onAddItem: one more item picked.
  void UpdateOverallProgress();

  // The level's fields of one raw material; a pressed type reads as its raw form.
  engine::Ref<engine::Image>& FillAmountImage(InventoryItemType type);
  const InventoryItem*& Items(InventoryItemType type);

  void Start() override;
  const char* TypeName() const override { return "LevelController"; }

 private:
  struct RawFields {
    const char* container;  // name of the spawned trash's container
    const InventoryItem* LevelController::*items;
    engine::Ref<engine::SceneObject> LevelController::*parent;
    engine::Ref<engine::Image> LevelController::*image;
    engine::Ref<engine::Tween> LevelController::*tween;
    float LevelController::*fill;
    int LevelController::*total;
  };
  static const RawFields& FieldsOf(InventoryItemType type);

  // Takes one unit of `type` from RemainingSpawn and creates one of its variants at `at`;
  // false when none is left.
  bool TrySpawn(InventoryItemType type, const engine::Vec3& at);
  void Fill(engine::Ref<engine::Image>& image, engine::Ref<engine::Tween>& tween, float to);

  engine::Ref<engine::Tween> truckTween_, paperTween_, metalTween_, plasticTween_, woodTween_, overallTween_;
};

}  // namespace Quillmoor

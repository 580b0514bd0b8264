#pragma once
// The sorting machine: bags go into the hopper, the belt carries what comes out along four
// open baskets, one per material. Built as "SortingMachine" with the children "Hopper" (with
// its "StartKey" and the "Intake" that takes bags in), "Belt" (with its carrying "Collider", the "Output" point, the
// "BeltArea" and the "BeltEnd" catcher) and "Basket_<material>" (with its "Drop" volume and
// "BoxSpawn" point) in warehouse::kMaterials order, and the inactive "SortingCamera".
#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/core/placement.h"
#include "game/data/item_catalog.h"
#include "game/data/tuning.h"

namespace Quillmoor {
class AreaDetector;
class Baskets;
class ConveyerBelt;
class Inventory;
class ItemWasted;
class SortingCamera;
class SortingMachine;
class SortingMachineKeys;
}  // namespace Quillmoor

namespace game {

inline constexpr int kSortingBasketCount = 4;

// What one basket collects and how it is painted.
struct BasketLook {
  std::string material;  // the name suffix and the label ("Paper" -> "Basket_Paper", "PAPER")
  engine::Vec4 color{1.f};
};

// The parts gameplay connects to; valid while the scene is being built.
struct SortingMachineRefs {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* hopper = nullptr;
  engine::SceneObject* startKey = nullptr;
  engine::SceneObject* belt = nullptr;
  std::array<engine::SceneObject*, kSortingBasketCount> baskets{};
  Quillmoor::SortingMachine* machine = nullptr;  // on "Intake", with the stock
  Quillmoor::Inventory* stock = nullptr;
  Quillmoor::AreaDetector* beltArea = nullptr;
  Quillmoor::ItemWasted* beltEnd = nullptr;
  Quillmoor::ConveyerBelt* conveyer = nullptr;  // on the belt's "Collider", carrying towards +x
  std::array<Quillmoor::Baskets*, kSortingBasketCount> basketDrops{};  // on each basket's "Drop"
  // Over each basket, hidden: "Combo1".."Combo5" for the chain positions, then "Wrong".
  std::array<std::vector<engine::SceneObject*>, kSortingBasketCount> comboLabels{};
  Quillmoor::SortingMachineKeys* keys = nullptr;  // on "StartKey"
  // "SortingCamera" (inactive until a run starts), framing the belt and the baskets.
  engine::SceneObject* sortCamera = nullptr;
  Quillmoor::SortingCamera* sortCameraRig = nullptr;
};

// `baskets` stand in the machine's space, in front of the belt (+z).
SortingMachineRefs BuildSortingMachine(engine::Scene& s, engine::SceneObject* parent, const Placement& at,
                                       const std::array<Placement, kSortingBasketCount>& baskets,
                                       const std::array<BasketLook, kSortingBasketCount>& looks,
                                       const ItemCatalog& items, const SortingTuning& tuning);

}  // namespace game

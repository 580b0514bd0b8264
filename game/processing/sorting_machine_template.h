#pragma once
// The sorting machine: bags go into the hopper, the belt carries what comes out along four
// open baskets, one per material. Built as "SortingMachine" with the children "Hopper" (with
// its "StartKey"), "Belt" and "Basket_<material>" in warehouse::kMaterials order.
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "game/core/placement.h"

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
};

// `baskets` stand in the machine's space, in front of the belt (+z).
SortingMachineRefs BuildSortingMachine(engine::Scene& s, engine::SceneObject* parent, const Placement& at,
                                       const std::array<Placement, kSortingBasketCount>& baskets,
                                       const std::array<BasketLook, kSortingBasketCount>& looks);

}  // namespace game

#pragma once
// Connects the workers and logistics of the hall: the sorting worker and its walk targets,
// the hire desk's WorkerManager with the "HireWorkerPanel" on the HUD, the DispatchManager
// over the dispatch truck (using its cab sends it for collection), and the pallet trolley's
// five hold buttons ("TrolleyControls", shown while the player stands at the handle).
#include "engine/core/scene.h"

class UIManager;
class WorkerManager;
class DispatchManager;

namespace engine {
class FirstPersonController;
}

namespace game {

struct WarehouseRefs;
struct HudRefs;

// Worker hire price in cash.
inline constexpr int kWorkerPrice = 100;

struct WorkersRefs {
  WorkerManager* manager = nullptr;
  DispatchManager* dispatch = nullptr;
  engine::SceneObject* hirePanel = nullptr;
  engine::SceneObject* trolleyControls = nullptr;
};

WorkersRefs BuildWorkers(engine::Scene& s, const WarehouseRefs& hall, const HudRefs& hud, UIManager* registry,
                         engine::FirstPersonController* player);

}  // namespace game

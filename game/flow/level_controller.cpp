#include "game/flow/level_controller.h"

namespace Quillmoor {

engine::Ref<LevelController> LevelController::instance;
void LevelController::Awake() { instance = this; }
void LevelController::Update() {}
void LevelController::StartLevel(AreaDetector*, const Deal&, const std::vector<SpawnArea*>&) {}
void LevelController::CleanLevel() {}
void LevelController::OnChangeInInventory() {}

}  // namespace Quillmoor

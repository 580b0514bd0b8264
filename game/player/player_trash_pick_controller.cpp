#include "game/player/player_trash_pick_controller.h"

namespace Quillmoor {

engine::Ref<PlayerTrashPickController> PlayerTrashPickController::instance;
void PlayerTrashPickController::Awake() { instance = this; }
void PlayerTrashPickController::PutInInventory(TrashableItem*) {}
void PlayerTrashPickController::CreateBag() {}

}  // namespace Quillmoor

engine::Ref<JumpController> JumpController::instance;
void JumpController::Awake() { instance = this; }
void JumpController::JumpObject(engine::SceneObject*, engine::Vec3, engine::SceneObject*, bool) {}

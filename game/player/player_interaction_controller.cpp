#include "game/player/player_interaction_controller.h"

namespace Quillmoor {

void PlayerInteractionController::Start() {}
void PlayerInteractionController::Update() {}
void PlayerInteractionController::Interact() {}
void PlayerInteractionController::PickItem(PickableItem*) {}
void PlayerInteractionController::DropItem() {}
void PlayerInteractionController::ThrowItem(float) {}
void PlayerInteractionController::ResetPickedItem() {}
void PlayerInteractionController::RotateLeft() {}
void PlayerInteractionController::RotateRight() {}
void PlayerInteractionController::ShowItemDetail(InteractableItem*) {}
void PlayerInteractionController::HideItemDetail() {}
void PlayerInteractionController::ResetInteraction() {}

}  // namespace Quillmoor

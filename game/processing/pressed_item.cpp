/*
 * Adds an enabled pressed paper bale to the game manager's count, and answers a use by moving the
 * bale to the interactor's moveable holder. A use without a holder logs a warning, yet Interact
 * still returns true.
 */
#include "game/processing/pressed_item.h"

#include "engine/core/log.h"
#include "engine/services/haptics.h"
#include "game/flow/game_manager.h"
#include "game/player/player_interaction_controller.h"

namespace Quillmoor {

void PressedItem::OnEnable() {
  if (!isPressedPaper) return;
  if (GameManager* gm = GameManager::instance.Get()) ++gm->pressedPaperCount;
}

bool PressedItem::Interact(engine::SceneObject* interactor) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  auto* hands = interactor ? interactor->GetComponent<PlayerInteractionController>() : nullptr;
  if (engine::SceneObject* holder = hands ? hands->moveableHolder.Get() : nullptr) {
    PickUp(holder);
  } else {
    engine::Log::Warning("PressedItem: '" + Name() + "' used by something without a holder");
  }
  return true;
}

}  // namespace Quillmoor

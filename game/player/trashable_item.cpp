#include "game/player/trashable_item.h"

namespace Quillmoor {

void TrashableItem::OnEnable() { jumpPower = 0.2f; }
bool TrashableItem::Interact(engine::SceneObject*) { return true; }
bool TrashableItem::PutInInventory(Inventory*, int) { return false; }
void TrashableItem::StartHighlighter() {}
void TrashableItem::DoJump() {}
void TrashableItem::DoScale() {}

}  // namespace Quillmoor

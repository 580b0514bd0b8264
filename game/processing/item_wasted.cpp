/*
 * Feeds items that enter its trigger back into an inventory, with Catch raising OnItemAdded and
 * destroying the object only once the stock has accepted it.
 */
#include "game/processing/item_wasted.h"

#include "engine/core/required.h"
#include "engine/core/template.h"
#include "game/player/trashable_item.h"

namespace Quillmoor {

void ItemWasted::Start() {
  engine::CheckRequired(*this, {{"sortingMachineInventory", sortingMachineInventory}});
}

void ItemWasted::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Owner();
  // Without this check, a second collider of an object already caught could count it again before
  // it is gone.
  if (o.IsDestroying()) return;
  if (TrashableItem* item = o.GetComponent<TrashableItem>()) Catch(*item);
}

bool ItemWasted::Catch(TrashableItem& item) {
  Inventory* stock = sortingMachineInventory.Get();
  if (!stock || !stock->AddItem(item.type, 1)) return false;
  OnItemAdded.Invoke();
  engine::Destroy(item.Owner());
  return true;
}

}  // namespace Quillmoor

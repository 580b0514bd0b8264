#pragma once
// ItemWasted: the catcher at the end of the sorting belt. An item that rides off unsorted
// goes back into the machine's stock and comes out again in its material's next turn.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/items/inventory.h"

namespace Quillmoor {

class TrashableItem;

class ItemWasted : public engine::Behaviour {
 public:
  engine::Event<> OnItemAdded;
  engine::Ref<Inventory> sortingMachineInventory;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  // Returns the item to the stock and destroys it; an item the stock refuses is left where
  // it is rather than lost. True when it was returned.
  bool Catch(TrashableItem& item);

  const char* TypeName() const override { return "ItemWasted"; }
};

}  // namespace Quillmoor

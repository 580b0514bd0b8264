#pragma once
// Placeable: a carriable item that other carried items can be placed on. The base only
// offers the hooks; taking an item off it is up to the derived class.
#include "game/player/pickable_item.h"

namespace Quillmoor {

class Placeable : public PickableItem {
 public:
  virtual void PickItem(PickableItem* item) { RemoveItem(item); }

  const char* TypeName() const override { return "Placeable"; }

 protected:
  virtual void RemoveItem(PickableItem* /*item*/) {}
};

}  // namespace Quillmoor

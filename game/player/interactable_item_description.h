#pragma once
// InteractableItemDescription: the name and kind an interactable item shows in the HUD
// labels while the player aims at it.
#include <string>

#include "engine/core/component.h"
#include "game/items/inventory_item.h"
#include "game/player/interaction_with.h"

class InteractableItemDescription : public engine::Behaviour, public iItemDetail {
 public:
  std::string itemName;
  Quillmoor::ItemsType itemType = Quillmoor::ItemsType::Paper;

  const std::string& ItemName() const override { return itemName; }
  void SetItemName(const std::string& name) override { itemName = name; }

  const char* TypeName() const override { return "InteractableItemDescription"; }
};

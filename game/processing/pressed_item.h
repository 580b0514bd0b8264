#pragma once
// PressedItem: a bale the shredders make; picked up and carried like a bag. A pressed paper
// bale counts itself into the game manager's pressedPaperCount when it appears.
#include "game/player/pickable_item.h"

namespace Quillmoor {

class PressedItem : public PickableItem {
 public:
  bool isPressedPaper = false;

  void OnEnable() override;
  bool Interact(engine::SceneObject* interactor) override;
  const char* TypeName() const override { return "PressedItem"; }
};

}  // namespace Quillmoor

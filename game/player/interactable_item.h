#pragma once
// InteractableItem: the base of everything the player can use by aiming at it (trash, bags,
// boxes, machine intakes, the laptop, truck doors and cabs, the bed...). The player's
// interaction controller highlights it while aimed at (`Detected`/`DetectionLost`) and calls
// `Interact` when the interact button is pressed.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/outline.h"
#include "game/player/interaction_with.h"

namespace Quillmoor {

class InteractableItem : public engine::Behaviour {
 public:
  InteractionWith interactionType = InteractionWith::Player;
  engine::Ref<engine::Outline> outline;  // may be absent
  // Used from further than the hands reach (up to the controller's stand-off distance): a
  // truck's cab and doors, which a player does not walk into to use.
  bool usedFromAfar = false;

  // Highlight on/off while aimed at; the base switches `outline`.
  virtual void Detected(engine::SceneObject* interactor);
  virtual void DetectionLost();
  // What the item does when the player uses it. `interactor` is the player's object.
  virtual bool Interact(engine::SceneObject* interactor) = 0;

  const char* TypeName() const override { return "InteractableItem"; }
};

}  // namespace Quillmoor

#pragma once
// BedInteraction: the warehouse bed. Using it puts the player to sleep: the transition screen
// is shown, which plays the sleep transition (ScreenTransition). Whether the bed can be used
// is its interaction volume's business: the game manager switches that collider on at night
// and off during the day.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/player/interactable_item.h"

class BedInteraction : public Quillmoor::InteractableItem {
 public:
  static engine::Ref<BedInteraction> instance;

  void Awake() override;
  // A short pulse, then Sleep(). Always true.
  bool Interact(engine::SceneObject* Interactor) override;
  // Shows the transition screen; while it is shown a second sleep does not start it over.
  void Sleep();

  const char* TypeName() const override { return "BedInteraction"; }
};

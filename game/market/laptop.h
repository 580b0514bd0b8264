#pragma once
// Laptop: the warehouse computer. Using it hides the player and moves a camera onto the
// screen, where the shop canvas becomes touchable; ExitLaptop moves back.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/player/interactable_item.h"

class Laptop : public Quillmoor::InteractableItem {
 public:
  static engine::Ref<Laptop> instance;

  engine::Ref<engine::SceneObject> myCam;         // inactive while not in use
  engine::Ref<engine::SceneObject> canvas;        // the screen's canvas
  engine::Ref<engine::SceneObject> targetCamPos;  // where the camera stops in front of the screen
  engine::Ref<engine::SceneObject> player;        // who opened it
  engine::Event<> onInteraction;
  bool laptopOn = false;

  void Awake() override;
  bool Interact(engine::SceneObject* interactor) override;
  void ExitLaptop();
  bool IsLaptopOn() const { return laptopOn; }

  const char* TypeName() const override { return "Laptop"; }
};

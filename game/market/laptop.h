#pragma once
// Laptop: the warehouse computer. Using it hides the player and moves a camera onto the
// screen, where the shop canvas becomes touchable; ExitLaptop moves back.
//
// closed -> opening (1.5 s camera move) -> open (canvas shown and touchable) -> closing
// (canvas hidden, 1 s back) -> closed; `laptopOn` is true from opening to the end of closing.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "game/player/interactable_item.h"

class Laptop : public Quillmoor::InteractableItem {
 public:
  static engine::Ref<Laptop> instance;
  static constexpr float kEnterDuration = 1.5f;
  static constexpr float kExitDuration = 1.f;

  engine::Ref<engine::SceneObject> myCam;         // inactive while not in use
  engine::Ref<engine::SceneObject> canvas;        // the screen's canvas
  engine::Ref<engine::SceneObject> targetCamPos;  // where the camera stops in front of the screen
  engine::Ref<engine::SceneObject> player;        // who opened it
  engine::Event<> onInteraction;
  bool laptopOn = false;
  // The canvas's pointer input: off while the camera moves, on once it has arrived.
  engine::Ref<engine::CanvasGroup> canvasRaycaster;

  void Awake() override;
  bool Interact(engine::SceneObject* interactor) override;
  void ExitLaptop();
  bool IsLaptopOn() const { return laptopOn; }

  void Start() override;
  const char* TypeName() const override { return "Laptop"; }

 private:
  // The interactor's first-person camera (its object when it has none).
  engine::SceneObject* PlayerEye() const;
  void SetRaycaster(bool on);
  bool closing_ = false;
};

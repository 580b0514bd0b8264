#pragma once
// MachineIntake: the shredder's mouth. Used while the player carries a sorting box of the
// shredder's material (its interaction type is that shredder's), it takes the box, pours the
// box's material into the machine, sets the box down on `targetPos`, opens it, shakes it out
// and lets it go two seconds later, while the blades turn.
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "game/player/interactable_item.h"

namespace Quillmoor {

class CrushingMachine;
class SortingBox;

class MachineIntake : public InteractableItem {
 public:
  static constexpr const char* kMachineFull = "The Machine Is Full!";
  static constexpr float kMoveSeconds = 1.f;
  static constexpr float kShakeSeconds = 0.5f;
  static constexpr float kBoxLifeSeconds = 2.f;
  static constexpr int kBladeTurns = 5;

  engine::Ref<engine::SceneObject> targetPos;
  engine::Ref<CrushingMachine> crushingMachine;
  engine::Ref<engine::SceneObject> blade1;
  engine::Ref<engine::SceneObject> blade2;
  engine::Ref<engine::AudioSource> bladeAudio;
  engine::Event<> onInteract;
  engine::Event<> onAccepted;  // after a box was poured in (not for a refused use)

  void Start() override;
  // False (and the box stays in hand, full) for anything but a box holding the machine's
  // material, or when the machine has no room for all of it.
  bool Interact(engine::SceneObject* interactor) override;
  void ResetBladeRotation();

  const char* TypeName() const override { return "MachineIntake"; }

 private:
  engine::Sequence EmptyBox(engine::Ref<SortingBox> box);
  void TurnBlades();
};

}  // namespace Quillmoor

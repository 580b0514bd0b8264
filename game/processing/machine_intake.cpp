/*
 * Empties a held SortingBox into a CrushingMachine and plays the animation that goes with it.
 * Interact follows the links from the interactor's hands to the box, its inventory and the
 * machine, and returns false if one is missing. The hands and the box stay untouched until
 * AddItems has accepted the amount; after that the box is released, cleared and locked. EmptyBox
 * then moves, opens, shakes and destroys it while TurnBlades runs alongside. Haptics and
 * onInteract come before these checks, so a refused press raises them too.
 */
#include "game/processing/machine_intake.h"

#include "engine/core/required.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/services/haptics.h"
#include "engine/tween/tween.h"
#include "game/guidance/warning_spawner.h"
#include "game/player/player_interaction_controller.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/sorting_box.h"

namespace Quillmoor {

void MachineIntake::Start() {
  engine::CheckRequired(*this, {{"targetPos", targetPos}, {"crushingMachine", crushingMachine}});
}

bool MachineIntake::Interact(engine::SceneObject* interactor) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  onInteract.Invoke();
  auto* hands = interactor ? interactor->GetComponent<PlayerInteractionController>() : nullptr;
  PickableItem* held = hands ? hands->_currentPickedItem.Get() : nullptr;
  SortingBox* box = held ? held->GetComponent<SortingBox>() : nullptr;
  Inventory* basket = box ? box->inventory.Get() : nullptr;
  CrushingMachine* machine = crushingMachine.Get();
  if (!basket || !machine) return false;
  const Inventory::InventoryEntry* entry = basket->GetItemEntryByType(machine->itemType);
  // A box with none of the machine's material is not poured out: whatever else it holds
  // would be lost with it.
  if (!entry || entry->quantity <= 0) return false;
  // Taken before anything is let go: a machine without room for all of it leaves the box as
  // it was, in the player's hands.
  if (!machine->AddItems(entry->quantity)) {
    if (WarningSpawner* w = WarningSpawner::instance.Get()) w->SpawnWarning(kMachineFull);
    return false;
  }
  hands->ResetPickedItem();
  // The machine holds the units now, so leaving them here would double them. The entry pointer
  // leads into this inventory and must not be used after the reset.
  basket->ResetInventory();
  if (Inventory* own = box->myInventory.Get()) own->ResetInventory();
  // Poured out: nothing may pick the box up again while it shakes empty.
  box->interactionType = InteractionWith::None;
  if (box->outline) box->outline->SetEnabled(false);
  if (engine::Collider* c = box->GetComponent<engine::Collider>()) c->SetEnabled(false);
  StartSequence(EmptyBox(box));
  TurnBlades();
  onAccepted.Invoke();
  return true;
}

// Takes a Ref because the box may be destroyed during the wait; it is looked up again before use.
engine::Sequence MachineIntake::EmptyBox(engine::Ref<SortingBox> box) {
  if (box && targetPos) {
    engine::tw::Move(box->Owner(), targetPos->node().Position(), kMoveSeconds);
    engine::tw::Rotate(box->Owner(), engine::ToEuler(targetPos->node().Rotation()), kMoveSeconds);
  }
  // As long as the two tweens, so the box opens on arrival. Without a target it waits the same
  // time and opens where it is.
  co_await engine::Wait(kMoveSeconds);
  SortingBox* b = box.Get();
  if (!b) co_return;
  b->Open();
  if (engine::SceneObject* p = b->particle.Get()) {
    p->SetActive(true);
    if (auto* ps = p->GetComponent<engine::ParticleSystem>()) ps->Play();
  }
  // Relative, so the box shakes from the height it has reached instead of heading for a local
  // height of 0.5.
  engine::tw::LocalMoveY(b->Owner(), 0.5f, kShakeSeconds)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(3, engine::LoopType::Yoyo);
  // The delay counts from the start of the shake, so it has to be long enough for the loops to
  // finish.
  engine::Destroy(&b->Owner(), kBoxLifeSeconds);
}

void MachineIntake::TurnBlades() {
  auto turn = [this](engine::SceneObject* blade, float degrees) {
    if (!blade) return;
    // Incremental loops each carry on from where the last one ended, adding 90 degrees a time; the
    // opposite signs turn the two blades in opposite directions.
    engine::tw::LocalRotate(*blade, {degrees, 0.f, 0.f}, 1.f, engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(kBladeTurns, engine::LoopType::Incremental)
        .OnComplete([self = engine::Ref<MachineIntake>(this)] {
          if (MachineIntake* intake = self.Get()) intake->ResetBladeRotation();
        });
  };
  turn(blade1.Get(), 90.f);
  turn(blade2.Get(), -90.f);
  if (engine::AudioSource* a = bladeAudio.Get()) a->Play();
}

// Each blade's completion resets both blades. They share a turn time and a loop count, so a change
// to one alone would cut the longer turn short.
void MachineIntake::ResetBladeRotation() {
  for (engine::SceneObject* b : {blade1.Get(), blade2.Get()})
    if (b) b->node().SetLocalEulerAngles(engine::Vec3(0.f));
}

}  // namespace Quillmoor

/*
 * Swings the door between two local rotations with a tween. Open and Close update isOpen before
 * raising their event, so listeners read the new state.
 */
#include "game/flow/truck_door.h"

#include "engine/services/haptics.h"
#include "game/presentation/audio_manager.h"

namespace Quillmoor {

bool TruckDoor::Interact(engine::SceneObject* /*Interactor*/) {
  engine::Haptics::Current().PlayEmphasis(1.f, 0.f);
  ToggleRotate();
  return true;
}

void TruckDoor::ToggleRotate() {
  if (isOpen)
    Close();
  else
    Open();
}

// Has no check for an already open door: a repeated call plays the sound and raises OnOpen again.
void TruckDoor::Open() {
  Swing(openRotation);
  isOpen = true;
  OnOpen.Invoke();
}

void TruckDoor::Close() {
  Swing(closeRotation);
  isOpen = false;
  OnClose.Invoke();
}

void TruckDoor::Swing(const engine::Vec3& to) {
  if (engine::Tween* running = swing_.Get()) running->Kill();
  swing_ = &engine::tw::LocalRotate(Owner(), to, duration);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayOneShot(SoundName::TruckDoor);
}

}  // namespace Quillmoor

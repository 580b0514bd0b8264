/*
 * Switches groups of objects on and off by view, and publishes the newest switcher through a
 * static reference.
 */
#include "game/processing/camera_switcher.h"

namespace Quillmoor {

engine::Ref<CameraSwitcher> CameraSwitcher::instance;

void CameraSwitcher::Awake() {
  instance = this;
}

void CameraSwitcher::OnDestroy() {
  // A newer switcher may have taken the reference since; it must keep it.
  if (instance.Get() == this) instance = nullptr;
}

void CameraSwitcher::SwitchCameraTo(CameraState state) {
  for (const CameraStateItems& group : cameraStateItems) {
    // Groups of neither the old nor the new view stay untouched.
    if (group.state != state && group.state != currentState) continue;
    const bool on = group.state == state;
    for (const auto& ref : group.objectsToEnable)
      if (engine::SceneObject* o = ref.Get()) o->SetActive(on);
  }
  // Set last, because the loop needs the old state to find the group being left.
  currentState = state;
}

}  // namespace Quillmoor

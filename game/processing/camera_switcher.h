#pragma once
// CameraSwitcher: the scene's two views (the player's and the sorting machine's) as groups of
// objects. Switching activates the new view's group and deactivates the one it leaves, so
// whatever belongs to a view (camera, player, HUD pieces) comes and goes with it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Quillmoor {

class CameraSwitcher : public engine::Behaviour {
 public:
  enum class CameraState { Player = 0, SortingMachine = 1 };

  struct CameraStateItems {
    CameraState state = CameraState::Player;
    std::vector<engine::Ref<engine::SceneObject>> objectsToEnable;
  };

  // The last one created.
  static engine::Ref<CameraSwitcher> instance;

  std::vector<CameraStateItems> cameraStateItems;
  CameraState currentState = CameraState::Player;

  void Awake() override;
  void OnDestroy() override;

  void SwitchCameraTo(CameraState state);

  const char* TypeName() const override { return "CameraSwitcher"; }
};

}  // namespace Quillmoor

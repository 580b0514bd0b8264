#pragma once
// ShopBuyLock: the lock over a machine row whose buy button the game manager has not yet made
// interactable (too few deals brought home). It shows exactly while the button is locked;
// its "Unlock" button asks for a rewarded advertisement that opens the row early.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace Quillmoor {

class ShopBuyLock : public engine::Behaviour {
 public:
  static constexpr const char* kRewardPlacement = "ShopActivationValue";

  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::SceneObject> lockPanel;
  engine::Ref<engine::Button> unlockButton;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void UnlockByVideo();
  const char* TypeName() const override { return "ShopBuyLock"; }
};

}  // namespace Quillmoor

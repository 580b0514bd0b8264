#pragma once
// UIManager: the gameplay scene's registry of shared panels and buttons. It registers itself
// on creation; gameplay code reaches the panels through UIManager::instance.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Button;
}

class UIManager : public engine::Behaviour {
 public:
  static engine::Ref<UIManager> instance;

  engine::Ref<engine::SceneObject> bargain;
  engine::Ref<engine::SceneObject> delivery;
  engine::Ref<engine::SceneObject> TransitionScreen;
  engine::Ref<engine::SceneObject> HireWorkerPanel;
  engine::Ref<engine::SceneObject> DealEndPanel;
  engine::Ref<engine::Button> createTrashBag;
  engine::Ref<engine::Button> exitSortingButton;
  engine::Ref<engine::Button> ShopSellableSectionButton;
  engine::Ref<engine::Button> shopDealsButton;
  engine::Ref<engine::Button> shopMarketButton;
  engine::Ref<engine::SceneObject> DealsPanel;
  engine::Ref<engine::SceneObject> SleepWarning;

  void Awake() override { instance = this; }
  void Start() override;
  const char* TypeName() const override { return "UIManager"; }
};

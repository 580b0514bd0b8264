#pragma once
// SellingPoint: a trigger volume that takes any object with an inventory dropped into it and
// offers its worth on a panel; the panel's sell button pays the offer. Objects dropped in
// before the offer is taken add to it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class SellingPoint : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> shopPanel;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> sellButton;
  float totalPrice = 0.f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void SellItem();

  const char* TypeName() const override { return "SellingPoint"; }
};

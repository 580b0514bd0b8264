#pragma once
// Bargain: the one bargain panel every deal purchase and every stock sale goes through. A
// slider runs between the list price and a better price for the player; the better the
// price, the more energy it costs (0, 10, 20 or 30). Confirming pays the energy and runs the
// caller's action, which reads the chosen price through CalculateNewPrice(). Reached
// through UIManager::instance->bargain.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Slider;
class Text;
class Image;
}  // namespace engine

class Bargain : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> bargainSlider;
  float bargainPercentage = 0.7f;  // lowest buying price, as a fraction of the list price
  float actualPrice = 0.f;
  engine::Ref<engine::Text> newDealPriceText;
  engine::Ref<engine::Text> energyConsumptionText;
  engine::Ref<engine::Text> status;
  bool isSelling = false;
  engine::Ref<engine::Image> buySellBtnImage;
  std::vector<std::string> buySellBtnSprties;  // [0] buying, [1] selling
  engine::Event<> OnBargainComplete;

  static constexpr float kSellingMarkup = 0.3f;  // the best selling price is 30 % above worth
  static constexpr const char* kNotEnoughEnergy = "You Don't Have Enough Energy";

  // The caller activates the panel first, then sets up its bargain.
  void SetBargain(float actualPrice, std::function<void()> bargainCompleteAction, bool isSelling);
  float CalculateNewPrice() const;
  float CalculateConsumptionRate() const;
  void UpdateText();
  // The confirm button: pays the energy and runs the caller's action, or refuses.
  void SetDealValue();
  void Close();
  float GetDealValue() const { return actualPrice; }

  // The energy a price `value` costs against the list price `price`.
  static float EnergyCost(float price, float value, bool selling);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  const char* TypeName() const override { return "Bargain"; }

 private:
  void SetSlider();
};

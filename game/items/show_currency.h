#pragma once
// ShowCurrency: the on-screen counter of one wallet currency. It polls the wallet once per
// frame (so several changes in one frame show as one). The first change is shown at once;
// later ones float a "+$0.50"/"$-50" text up from the counter, then count the number from the
// old to the new total while the counter shakes.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"

namespace engine {
class Text;
class Tween;
}  // namespace engine

class ShowCurrency : public engine::Behaviour {
 public:
  std::string currencyName;
  std::string prefix = "$";
  engine::Ref<engine::Text> currencyShowText;
  float currentCurrencyValue = 0.f;
  bool playAnimation = true;
  engine::Template currencyAnimatioPrefab;  // a UI text
  float fromY = 0.f;
  float toY = 0.f;
  float previousCurrencyValue = 0.f;
  bool isFirstTime = true;
  bool isEnergyCurrency = false;

  void Update() override;
  // Takes the wallet's new total and shows the change.
  void CurrencyChanged();
  // One step of the count: remembers the value and shows it rounded to one decimal.
  void SetCountedValue(float value);

  // Texts of the floating copy and of the unanimated counter.
  std::string ChangeText(float difference) const;
  std::string PlainText(float total) const;
  // Changes still animating (floating text or count).
  int AnimationsRunning() const { return running_; }

  void Start() override;
  const char* TypeName() const override { return "ShowCurrency"; }

 private:
  void Animate(float from, float to);
  void Count(float from, float to);
  engine::Ref<engine::Tween> shake_;
  engine::Ref<engine::Tween> scaleBack_;
  int running_ = 0;
  int counting_ = 0;
};

#include "game/market/bargain.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/guidance/warning_spawner.h"
#include "game/items/currency_manager.h"

namespace {
// The slider's top selling price, p + p * 0.3, comes back from (v - p) / p a few ulps above
// 0.3 for about a third of all prices; it must still cost the top step's 20, not 30.
constexpr float kRatioSlack = 1e-5f;
}  // namespace

void Bargain::Start() {
  engine::CheckRequired(*this, {{"bargainSlider", bargainSlider},
                                {"newDealPriceText", newDealPriceText},
                                {"energyConsumptionText", energyConsumptionText},
                                {"status", status},
                                {"buySellBtnImage", buySellBtnImage}});
}

void Bargain::SetBargain(float price, std::function<void()> bargainCompleteAction, bool selling) {
  isSelling = selling;
  actualPrice = price;
  // One action per bargain: a panel reopened without closing must not keep the last
  // caller's purchase as well.
  OnBargainComplete.RemoveAllListeners();
  if (bargainCompleteAction) OnBargainComplete.AddListener(std::move(bargainCompleteAction));
  if (engine::Image* image = buySellBtnImage.Get()) {
    const size_t index = isSelling ? 1 : 0;
    if (index < buySellBtnSprties.size()) image->sprite = buySellBtnSprties[index];
  }
  SetSlider();
  // The slider only reports a change of value; a new price at the same value needs this.
  UpdateText();
}

void Bargain::SetSlider() {
  engine::Slider* slider = bargainSlider.Get();
  if (!slider) return;
  if (isSelling) {
    slider->minValue = actualPrice;
    slider->maxValue = actualPrice + actualPrice * kSellingMarkup;
  } else {
    slider->maxValue = actualPrice;
    slider->minValue = bargainPercentage * actualPrice;
  }
  slider->SetValue((slider->minValue + slider->maxValue) * 0.5f);
}

float Bargain::CalculateNewPrice() const {
  const engine::Slider* slider = bargainSlider.Get();
  return slider ? slider->Value() : actualPrice;
}

float Bargain::CalculateConsumptionRate() const {
  return EnergyCost(actualPrice, CalculateNewPrice(), isSelling);
}

float Bargain::EnergyCost(float p, float v, bool selling) {
  // A free deal has nothing to bargain over (and the ratio would be 0 / 0).
  if (!(p > 0.f)) return 0.f;
  if (!selling) {
    const float r = v / p;
    if (r < 0.8f) return 30.f;
    if (r < 0.9f) return 20.f;
    if (r < 1.f) return 10.f;
    return 0.f;
  }
  const float r = (v - p) / p;
  if (r >= 0.f && r < 0.1f) return 0.f;
  if (r >= 0.1f && r < 0.2f) return 10.f;
  if (r >= 0.2f && r <= kSellingMarkup + kRatioSlack) return 20.f;
  return 30.f;
}

void Bargain::UpdateText() {
  if (engine::Text* t = newDealPriceText.Get()) t->SetText("$" + engine::FormatFixed(CalculateNewPrice(), 1));
  if (engine::Text* t = energyConsumptionText.Get())
    t->SetText(engine::FormatFloat(CalculateConsumptionRate()));
}

void Bargain::SetDealValue() {
  const float cost = CalculateConsumptionRate();
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  const float energy = wallet ? wallet->TotalCurrencyFor("Energy") : 0.f;
  if (energy < cost) {
    if (engine::Text* t = status.Get()) t->SetText(kNotEnoughEnergy);
    if (WarningSpawner* w = WarningSpawner::instance.Get()) w->SpawnWarning(kNotEnoughEnergy);
    return;
  }
  // A free price spends nothing, so it plays no spending sound either.
  if (wallet && cost > 0.f) wallet->SubtractCurrencyValue("Energy", cost);
  if (engine::Text* t = status.Get()) t->SetText("");
  OnBargainComplete.Invoke();
  Close();
}

void Bargain::Close() {
  if (engine::Text* t = status.Get()) t->SetText("");
  Owner().SetActive(false);
}

void Bargain::OnEnable() {
  UpdateText();
}

void Bargain::OnDisable() {
  OnBargainComplete.RemoveAllListeners();
}

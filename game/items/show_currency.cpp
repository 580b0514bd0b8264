/*
 * Turns a changed wallet total into text, either at once or through a chain of tweens: Animate
 * floats a copy of the change, its callbacks lead to Count, and Count feeds SetCountedValue until
 * the new total is reached. Changes may overlap, so running_ counts whole animations and counting_
 * only those in their counting stage. The callbacks hold Refs and check them, because the objects
 * may be gone when a tween ends.
 */
#include "game/items/show_currency.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/items/currency_manager.h"

namespace {
// A full animation rises for 1 s, fades for 0.2 s and counts for 0.5 s, so the new total stands
// after about 1.7 s; scaling back takes another 0.2 s.
constexpr float kRiseSeconds = 1.f;
constexpr float kFadeSeconds = 0.2f;
constexpr float kCountSeconds = 0.5f;
constexpr float kShakeSeconds = 0.1f;
constexpr float kShakeStrength = 0.3f;
constexpr int kShakeVibrato = 2;
constexpr float kShakeRandomness = 30.f;
constexpr float kScaleBackSeconds = 0.2f;
}  // namespace

void ShowCurrency::Start() {
  engine::CheckRequired(
      *this, {{"currencyShowText", currencyShowText}, {"currencyAnimatioPrefab", currencyAnimatioPrefab}});
}

void ShowCurrency::Update() {
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  if (!wallet) return;
  if (currentCurrencyValue != wallet->TotalCurrencyFor(currencyName)) CurrencyChanged();
}

void ShowCurrency::CurrencyChanged() {
  Tessary::CurrencyManager* wallet = Tessary::CurrencyManager::instance.Get();
  if (!wallet) return;
  previousCurrencyValue = currentCurrencyValue;
  // Stored before animating, so the next Update sees no difference and doesn't start the same
  // change again.
  currentCurrencyValue = wallet->TotalCurrencyFor(currencyName);
  // Without the first-time case the loaded total would float up as a gain from 0.
  if (isFirstTime || !playAnimation) {
    if (engine::Text* t = currencyShowText.Get()) t->SetText(PlainText(currentCurrencyValue));
  } else {
    Animate(previousCurrencyValue, currentCurrencyValue);
  }
  isFirstTime = false;
}

// Goes by isEnergyCurrency and ignores prefix, which the animated texts use, so the two settings
// have to agree.
std::string ShowCurrency::PlainText(float total) const {
  return (isEnergyCurrency ? "" : "$") + engine::FormatFloat(total);
}

std::string ShowCurrency::ChangeText(float d) const {
  if (d > 0.f) return "<color=green>+" + prefix + engine::FormatFixed(d, 2) + "</color>";
  // The minus sign comes from the number itself, hence after the prefix.
  return "<color=red>" + prefix + engine::FormatFloat(d) + "</color>";
}

// The last step of a count passes through here too, so the settled number stays rounded, unlike
// PlainText's.
void ShowCurrency::SetCountedValue(float value) {
  previousCurrencyValue = value;
  if (engine::Text* t = currencyShowText.Get()) {
    t->SetText(prefix + engine::FormatFloat(static_cast<float>(engine::RoundHalfEven(value, 1))));
  }
}

void ShowCurrency::Animate(float from, float to) {
  engine::Text* counter = currencyShowText.Get();
  if (!counter) return;
  // Raised only once there is a counter; Count lowers it again, at its early return or when its
  // tween completes.
  ++running_;
  engine::SceneObject* copy =
      currencyAnimatioPrefab ? engine::Instantiate(currencyAnimatioPrefab, &counter->node()) : nullptr;
  engine::RectNode* rect = copy ? copy->GetComponent<engine::RectNode>() : nullptr;
  if (!rect) {
    // Nothing to float: go straight to the count, which must reach the new total.
    if (copy) engine::Destroy(copy);
    Count(from, to);
    return;
  }
  rect->anchoredPosition = {0.f, fromY};
  engine::Text* label = copy->GetComponentInChildren<engine::Text>(true);
  if (label) label->SetText(ChangeText(to - from));
  engine::Ref<engine::SceneObject> copyRef = copy;
  engine::Ref<ShowCurrency> self = this;
  // Rise, then fade out, then remove the copy and count. The copy is removed only after its
  // fade: a tween dies with its target, and the count must not depend on a dead tween.
  engine::tw::AnchorPos(*rect, {0.f, toY}, kRiseSeconds).OnComplete([copyRef, self, from, to] {
    engine::SceneObject* c = copyRef.Get();
    engine::Text* t = c ? c->GetComponentInChildren<engine::Text>(true) : nullptr;
    // Captures its own copies, since it may run after the enclosing callback has returned.
    auto finish = [copyRef, self, from, to] {
      if (engine::SceneObject* c2 = copyRef.Get()) engine::Destroy(c2);
      if (ShowCurrency* s = self.Get()) s->Count(from, to);
    };
    // With no text to fade, the count starts right away.
    if (!t) {
      finish();
      return;
    }
    engine::tw::Fade(*t, 0.f, kFadeSeconds).OnComplete(finish);
  });
}

void ShowCurrency::Count(float from, float to) {
  engine::Text* counter = currencyShowText.Get();
  if (!counter) {
    --running_;
    return;
  }
  engine::SceneObject& target = counter->Owner();
  // Only the first of overlapping counts starts the shake. A scale-back still running is killed,
  // as it would drive the same scale, and the shake starts from scale 1.
  if (counting_++ == 0) {
    if (engine::Tween* back = scaleBack_.Get()) back->Kill();
    target.node().SetLocalScale({1.f, 1.f, 1.f});
    shake_ = &engine::tw::ShakeScale(target, kShakeSeconds, engine::Vec3(kShakeStrength), kShakeVibrato,
                                     kShakeRandomness, true)
                  .SetLoops(-1, engine::LoopType::Restart);
  }
  engine::Ref<ShowCurrency> self = this;
  engine::Ref<engine::SceneObject> targetRef = &target;
  engine::tw::Float(this, from, to, kCountSeconds,
                    [self](float v) {
                      if (ShowCurrency* s = self.Get()) s->SetCountedValue(v);
                    })
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, targetRef] {
        ShowCurrency* s = self.Get();
        if (!s) return;
        // Each count ends its own change, even while others keep the shake going: two overlapping
        // counts take counting_ through 1, 2, 1, 0.
        --s->running_;
        // Overlapping counts share one shake; the last one to end settles the counter.
        if (--s->counting_ > 0) return;
        // The shake loops without end, so it has to be killed here; it may stop at an odd scale,
        // which the tween below brings back to 1.
        if (engine::Tween* shake = s->shake_.Get()) shake->Kill();
        if (engine::SceneObject* t = targetRef.Get())
          s->scaleBack_ = &engine::tw::Scale(*t, 1.f, kScaleBackSeconds);
      });
}

/*
 * Computes easing curves in closed form from a time clamped to 0..1, and names them; both
 * functions are stateless switches over Ease.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

float Evaluate(Ease ease, float t, float s, int flashes) {
  t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::OutQuint: {
      float u = 1.f - t;
      return 1.f - u * u * u * u * u;
    }
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(pi * t);
    case Ease::OutBack: {
      float u = t - 1.f;
      // At t = 0.5 with s = 1.70158 this gives about 1.088: already past the target, to settle
      // back to 1.
      return 1.f + u * u * ((s + 1.f) * u + s);
    }
    case Ease::InBack: return t * t * ((s + 1.f) * t - s);
    case Ease::Flash: {
      int n = flashes < 1 ? 1 : flashes;
      // An odd number of half-waves is what makes it end at 1. With n = 2 it peaks at t = 1/3, is
      // back to 0 at 2/3 and peaks again at 1.
      return 0.5f - 0.5f * std::cos(pi * static_cast<float>(2 * n - 1) * t);
    }
  }
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::OutQuint: return "OutQuint";
    case Ease::InOutSine: return "InOutSine";
    case Ease::OutBack: return "OutBack";
    case Ease::InBack: return "InBack";
    case Ease::Flash: return "Flash";
  }
  return "?";
}

}  // namespace engine

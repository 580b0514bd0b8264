#pragma once
// Easing curves: map normalised time 0..1 to progress (0 at 0, 1 at 1; back curves
// overshoot). Flash blinks: with n flashes (default 2) it rises and falls 2n-1 half-waves
// and ends at 1.
namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutQuint, InOutSine, OutBack, InBack, Flash };

float Evaluate(Ease ease, float t, float overshoot = 1.70158f, int flashes = 2);
const char* EaseName(Ease ease);

}  // namespace engine

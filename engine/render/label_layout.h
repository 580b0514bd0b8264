#pragma once
// Where the world labels stand on screen this frame. A label is left out when it is behind the
// camera or beyond its distance, when the scene hides its point (the occlusion test: a wall
// between the eye and the label), or when its box would overlap a label already placed: nearer
// labels are placed first, so the farther one yields. Runs headless as well (the boxes come
// from a text measure the caller hands in), so the same rules are tested without a window.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Camera;
class WorldLabel;

struct PlacedLabel {
  WorldLabel* label = nullptr;
  float pixelSize = 0.f;  // the text's height in screen pixels
  UiRect box;             // the background box in screen pixels (bottom left origin)
  UiRect text;            // the text inside it
};

// The size of the label's (plain) text in screen pixels at that pixel size.
using LabelTextMeasure = std::function<Vec2(const WorldLabel&, float pixelSize)>;
// True when something stands between the eye and the label's point.
using LabelOcclusionTest = std::function<bool(const WorldLabel&, const Vec3& eye, const Vec3& point)>;

// A measure that needs no font: an average glyph width. Headless runs and tests use it.
Vec2 ApproximateTextSize(const WorldLabel& label, float pixelSize);

// The test applied to every label; none by default (nothing hides a label). The scene that
// knows its walls sets it (and clears it when it goes).
void SetLabelOcclusionTest(LabelOcclusionTest test);
bool HasLabelOcclusionTest();

// The labels to draw with `camera` on the screen (Screen's size), in drawing order.
std::vector<PlacedLabel> LayoutWorldLabels(const Camera& camera, const LabelTextMeasure& measure);

}  // namespace engine

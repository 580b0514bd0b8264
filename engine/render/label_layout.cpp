#include "engine/render/label_layout.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/render/world_label.h"
#include "engine/ui/rich_text.h"

namespace engine {
namespace {

LabelOcclusionTest& OcclusionTest() {
  static LabelOcclusionTest test;
  return test;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

Vec2 ApproximateTextSize(const WorldLabel& label, float pixelSize) {
  // DejaVu Sans averages a little over half an em per glyph in capitals.
  const std::string plain = StripRichText(label.text);
  return Vec2(static_cast<float>(plain.size()) * pixelSize * 0.62f, pixelSize);
}

void SetLabelOcclusionTest(LabelOcclusionTest test) {
  OcclusionTest() = std::move(test);
}
bool HasLabelOcclusionTest() {
  return static_cast<bool>(OcclusionTest());
}

std::vector<PlacedLabel> LayoutWorldLabels(const Camera& camera, const LabelTextMeasure& measure) {
  struct Candidate {
    WorldLabel* label;
    Vec3 screen;  // x, y in pixels, z = distance in front of the camera
  };
  const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  const UiRect onScreen{Vec2(0.f), screen};
  const Vec3 eye = camera.Position();
  std::vector<Candidate> candidates;
  for (WorldLabel* l : WorldLabel::All()) {
    if (!l->IsActiveAndEnabled() || l->text.empty()) continue;
    const Vec3 p = camera.WorldToScreenPoint(l->WorldPoint());
    if (p.z <= camera.nearClip || p.z > l->maxDistance) continue;
    if (!onScreen.Contains(Vec2(p.x, p.y))) continue;
    candidates.push_back({l, p});
  }
  // Nearer first; equal distances keep the labels' registration order, so the result does not
  // flicker from frame to frame.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.screen.z < b.screen.z; });

  const float perPixel = screen.y / 1080.f;  // font sizes are given for a 1080-pixel-high screen
  std::vector<PlacedLabel> placed;
  for (const Candidate& c : candidates) {
    PlacedLabel out;
    out.label = c.label;
    out.pixelSize = c.label->fontSize * perPixel;
    const Vec2 size = measure(*c.label, out.pixelSize);
    const Vec2 center(c.screen.x, c.screen.y);
    out.text = UiRect{center - size * 0.5f, center + size * 0.5f};
    // The background's padding counts as part of the label: two boxes never touch.
    const Vec2 pad(out.pixelSize * 0.3f, out.pixelSize * 0.15f);
    out.box = UiRect{out.text.min - pad, out.text.max + pad};
    if (std::any_of(placed.begin(), placed.end(), [&](const PlacedLabel& p) { return Overlap(p.box, out.box); }))
      continue;
    // Last, as it may cast a ray.
    if (const LabelOcclusionTest& hidden = OcclusionTest(); hidden && hidden(*c.label, eye, c.label->WorldPoint()))
      continue;
    placed.push_back(out);
  }
  return placed;
}

}  // namespace engine

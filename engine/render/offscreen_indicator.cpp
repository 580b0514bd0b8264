/*
 * Works out where on the screen each marked target shows, or where at the edge an arrow to it
 * belongs. Targets and indicators enter a registry while enabled; LateUpdate walks the targets and
 * lets Compute write visibility, position and angle straight into each one. Those results hold
 * until the next LateUpdate that finds a main camera.
 */
#include "engine/render/offscreen_indicator.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/camera.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/enabled_registry.h"
#include "engine/ui/inspect.h"

namespace engine {

const std::vector<OffscreenTarget*>& OffscreenTarget::All() {
  return EnabledRegistry<OffscreenTarget>::List();
}
void OffscreenTarget::OnEnable() {
  EnabledRegistry<OffscreenTarget>::Add(this);
}
void OffscreenTarget::OnDisable() {
  EnabledRegistry<OffscreenTarget>::Remove(this);
}
void OffscreenTarget::Inspect(InspectVisitor& v) {
  v.Field("arrowKind", arrowKind);
  v.Field("offset", offset);
  v.ColorField("color", color);
  v.Label("onScreen", onScreen ? "yes" : "no");
  v.Label("angle", std::to_string(angle));
}

std::string OffscreenIndicator::SpriteFor(int kind) const {
  if (onArrowKind) {
    // An empty name from the callback counts as no choice and falls through to the default.
    std::string s = onArrowKind(kind);
    if (!s.empty()) return s;
  }
  return "arrow";
}

void OffscreenIndicator::Compute(const Camera& cam, const Vec3& world, Vec2 screen, float margin,
                                 bool& onScreen, Vec2& position, float& angle) {
  // In camera space: behind the camera the projection mirrors, so work from the view-space
  // direction instead, which stays meaningful all the way round.
  Vec4 view = cam.ViewMatrix() * Vec4(world, 1.f);
  Vec3 sp = cam.WorldToScreenPoint(world);
  bool inFront = view.z < -cam.nearClip;
  if (inFront && sp.x >= 0.f && sp.x <= screen.x && sp.y >= 0.f && sp.y <= screen.y) {
    onScreen = true;
    position = Vec2(sp.x, sp.y);
    angle = 0.f;
    return;
  }
  onScreen = false;
  Vec2 center = screen * 0.5f;
  Vec2 dir;
  if (inFront) {
    dir = Vec2(sp.x, sp.y) - center;
  } else {
    // Behind: point to the side the target is on (a target straight behind points down).
    dir = Vec2(view.x, view.y);
    if (glm::length(dir) < 1e-4f) dir = Vec2(0.f, -1.f);
  }
  if (glm::length(dir) < 1e-6f) dir = Vec2(0.f, -1.f);
  // The floor of 1 keeps the rectangle from turning inside out when the margin exceeds half the
  // screen.
  Vec2 half = glm::max(center - Vec2(margin), Vec2(1.f));
  // The smaller factor is the side reached first. At 1920x1080 with margin 60, half is (900, 480);
  // dir (1200, 300) gives 0.75 and 1.6, so the arrow sits at (1860, 765) at about 14 degrees. A
  // component near zero gets a huge factor, leaving the choice to the other axis.
  float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
  float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
  position = center + dir * std::min(tx, ty);
  angle = glm::degrees(std::atan2(dir.y, dir.x));
}

void OffscreenIndicator::LateUpdate() {
  Camera* cam = Camera::Main();
  if (!cam) return;
  Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  // An edgeMargin of 60 becomes 40 on a screen 720 pixels high.
  float margin = edgeMargin * screen.y / 1080.f;
  for (OffscreenTarget* t : OffscreenTarget::All()) {
    if (!t->IsActiveAndEnabled()) continue;
    // The offset is added along the world axes, so it does not turn with the target.
    Compute(*cam, t->node().Position() + t->offset, screen, margin, t->onScreen, t->screenPosition, t->angle);
  }
}

OffscreenIndicator* OffscreenIndicator::Main() {
  for (auto* i : EnabledRegistry<OffscreenIndicator>::List()) {
    if (i->IsActiveAndEnabled()) return i;
  }
  return nullptr;
}
void OffscreenIndicator::OnEnable() {
  EnabledRegistry<OffscreenIndicator>::Add(this);
}
void OffscreenIndicator::OnDisable() {
  EnabledRegistry<OffscreenIndicator>::Remove(this);
}
void OffscreenIndicator::Inspect(InspectVisitor& v) {
  v.Field("edgeMargin", edgeMargin);
  v.Field("arrowSize", arrowSize);
}

}  // namespace engine

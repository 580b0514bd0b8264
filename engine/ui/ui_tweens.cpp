/*
 * Builds tweens for UI properties by handing To a getter, a setter, a target value and the
 * duration d. The lambdas capture the element by reference, so it must stay alive for as long as
 * the tween may call them.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"

namespace engine::tw {

Tween& AnchorPos(RectNode& r, Vec2 to, float d) {
  return To(
      &r, [&r] { return r.anchoredPosition; }, [&r](Vec2 v) { r.anchoredPosition = v; }, to, d);
}
// Writes x alone, leaving y free for a separate AnchorPosY tween.
Tween& AnchorPosX(RectNode& r, float to, float d) {
  return To(
      &r, [&r] { return r.anchoredPosition.x; }, [&r](float v) { r.anchoredPosition.x = v; }, to, d);
}
Tween& AnchorPosY(RectNode& r, float to, float d) {
  return To(
      &r, [&r] { return r.anchoredPosition.y; }, [&r](float v) { r.anchoredPosition.y = v; }, to, d);
}
Tween& SizeDelta(RectNode& r, Vec2 to, float d) {
  return To(
      &r, [&r] { return r.sizeDelta; }, [&r](Vec2 v) { r.sizeDelta = v; }, to, d);
}
Tween& FillAmount(Image& img, float to, float d) {
  // Clamped on each write, so a target of 1.5 stops at 1.
  return To(
      &img, [&img] { return img.fillAmount; }, [&img](float v) { img.fillAmount = Clamp01(v); }, to, d);
}
// Touches alpha only; a Color tween on the same graphic writes alpha too.
Tween& Fade(Graphic& g, float to, float d) {
  return To(
      &g, [&g] { return g.color.w; }, [&g](float v) { g.color.w = v; }, to, d);
}
Tween& Color(Graphic& g, Vec4 to, float d) {
  return To(
      &g, [&g] { return g.color; }, [&g](Vec4 v) { g.color = v; }, to, d);
}
Tween& Fade(CanvasGroup& g, float to, float d) {
  return To(
      &g, [&g] { return g.alpha; }, [&g](float v) { g.alpha = v; }, to, d);
}

}  // namespace engine::tw

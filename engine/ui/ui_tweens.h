#pragma once
// Tween factories for UI values, on top of the generic tw::To. Each tween is bound to the
// component it animates and dies with it.
#include "engine/tween/tween.h"

namespace engine {

class RectNode;
class Image;
class Graphic;
class CanvasGroup;

namespace tw {
Tween& AnchorPos(RectNode& rect, Vec2 to, float duration);
Tween& AnchorPosX(RectNode& rect, float to, float duration);
Tween& AnchorPosY(RectNode& rect, float to, float duration);
Tween& SizeDelta(RectNode& rect, Vec2 to, float duration);
Tween& FillAmount(Image& image, float to, float duration);
Tween& Fade(Graphic& graphic, float toAlpha, float duration);
Tween& Color(Graphic& graphic, Vec4 to, float duration);
Tween& Fade(CanvasGroup& group, float toAlpha, float duration);
}  // namespace tw

}  // namespace engine

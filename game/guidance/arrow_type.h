#pragma once
// Arrow pictures of the off-screen indicator. ArrowType sits on the first child of an arrow
// indicator object; its children are the alternative pictures (child 0 for Arrow1, child 1
// for Arrow2). Each indicator target carries its Arrows value as the OffscreenTarget's
// arrowKind; BindArrowType hands that value to SetArrowSprite whenever the indicator draws an
// arrow, and the picture chosen is the sprite drawn.
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace engine {
class OffscreenIndicator;
class SceneObject;
}  // namespace engine

enum class Arrows : int32_t { Arrow1 = 0, Arrow2 = 1 };

class ArrowType : public engine::Behaviour {
 public:
  // Activates the picture for `arrowType`; deactivates nothing (that happens on disable).
  void SetArrowSprite(Arrows arrowType);
  void OnDisable() override;
  // The sprite of the picture for `arrowType` ("" when that child has no Image sprite).
  std::string SpriteOf(Arrows arrowType) const;
  const char* TypeName() const override { return "ArrowType"; }

 private:
  engine::SceneObject* Picture(Arrows arrowType) const;
};

// The first child of `arrowIndicator`'s ArrowType decides the sprite for every target's
// arrow kind drawn by `indicator`. Without one, the indicator keeps its default arrow.
void BindArrowType(engine::OffscreenIndicator& indicator, engine::SceneObject& arrowIndicator);

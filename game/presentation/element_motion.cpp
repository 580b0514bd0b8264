/*
 * Reads, sets and tweens an object's place. Each function repeats the same test: a RectNode
 * component selects the anchored position, its absence the node.
 */
#include "game/presentation/element_motion.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_tweens.h"

engine::Vec3 ElementPosition(const engine::SceneObject& o) {
  if (auto* rect = o.GetComponent<engine::RectNode>()) {
    return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0.f};
  }
  return o.node().Position();
}

void SetElementPosition(engine::SceneObject& o, const engine::Vec3& p) {
  if (auto* rect = o.GetComponent<engine::RectNode>()) {
    rect->anchoredPosition = engine::Vec2(p.x, p.y);
  } else {
    o.node().SetPosition(p);
  }
}

// With a RectNode this starts the same tween as LocalMoveElement; only for other objects do the
// two part, into world and local space.
engine::Tween& MoveElement(engine::SceneObject& o, const engine::Vec3& to, float duration) {
  if (auto* rect = o.GetComponent<engine::RectNode>())
    return engine::tw::AnchorPos(*rect, {to.x, to.y}, duration);
  return engine::tw::Move(o, to, duration);
}

engine::Tween& LocalMoveElement(engine::SceneObject& o, const engine::Vec3& to, float duration) {
  if (auto* rect = o.GetComponent<engine::RectNode>())
    return engine::tw::AnchorPos(*rect, {to.x, to.y}, duration);
  return engine::tw::LocalMove(o, to, duration);
}

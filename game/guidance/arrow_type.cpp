/*
 * Maps an indicator's integer arrow kind to one of the child pictures and hands back that
 * picture's sprite string through a callback. Pictures switched on along the way stay active until
 * the component is disabled.
 */
#include "game/guidance/arrow_type.h"

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/ui/image.h"

engine::SceneObject* ArrowType::Picture(Arrows arrowType) const {
  const int index = arrowType == Arrows::Arrow2 ? 1 : 0;
  // With too few children the result is null, which callers turn into no activation or an empty
  // string.
  if (index >= node().ChildCount()) return nullptr;
  return node().Child(index)->Object();
}

void ArrowType::SetArrowSprite(Arrows arrowType) {
  if (engine::SceneObject* p = Picture(arrowType)) p->SetActive(true);
}

void ArrowType::OnDisable() {
  for (engine::Node* child : node().Children()) child->Object()->SetActive(false);
}

std::string ArrowType::SpriteOf(Arrows arrowType) const {
  engine::SceneObject* p = Picture(arrowType);
  if (!p) return "";
  if (auto* image = p->GetComponent<engine::Image>()) return image->sprite;
  return "";
}

void BindArrowType(engine::OffscreenIndicator& indicator, engine::SceneObject& arrowIndicator) {
  if (arrowIndicator.node().ChildCount() == 0) return;
  engine::Ref<ArrowType> arrow = arrowIndicator.node().Child(0)->Object()->GetComponent<ArrowType>();
  if (!arrow) return;
  // The Ref is resolved on each call, and null gives an empty string.
  indicator.onArrowKind = [arrow](int kind) -> std::string {
    ArrowType* a = arrow.Get();
    if (!a) return "";
    // Kinds other than 1 fall back to Arrow1, so 7 picks child 0.
    const Arrows type = kind == static_cast<int>(Arrows::Arrow2) ? Arrows::Arrow2 : Arrows::Arrow1;
    a->SetArrowSprite(type);
    return a->SpriteOf(type);
  };
}

#include "engine/ui/stack_layout.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_node.h"

namespace engine {

void StackLayout::Arrange() {
  float y = top;
  float bottom = top;  // the last shown element's bottom edge, below the owner's top
  for (auto& ref : items) {
    RectNode* r = ref.Get();
    if (!r || !r->Owner().ActiveSelf()) continue;
    // Place the element's top edge at y, whatever its pivot.
    const float height = r->sizeDelta.y;
    r->anchoredPosition.y = y - (1.f - r->pivot.y) * height;
    bottom = y - height;
    y = bottom - spacing;
  }
  if (fitBottom < 0.f) return;
  if (auto* own = GetComponent<RectNode>()) {
    // Its pivot stays where it is (a panel centred on the screen stays centred).
    own->sizeDelta.y = -bottom + fitBottom;
  }
}

}  // namespace engine

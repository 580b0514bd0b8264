#include "engine/ui/stack_layout.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_node.h"

namespace engine {

void StackLayout::Arrange() {
  float y = top;
  for (auto& ref : items) {
    RectNode* r = ref.Get();
    if (!r || !r->Owner().ActiveSelf()) continue;
    // Place the element's top edge at y, whatever its pivot.
    const float height = r->sizeDelta.y;
    r->anchoredPosition.y = y - (1.f - r->pivot.y) * height;
    y -= height + spacing;
  }
}

}  // namespace engine

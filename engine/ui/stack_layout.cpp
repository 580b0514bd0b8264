#include "engine/ui/stack_layout.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_node.h"

namespace engine {

void StackLayout::Arrange() {
  std::vector<RectNode*> shown;
  if (childrenInOrder) {
    for (Node* child : node().Children())
      if (RectNode* r = child->Object() ? child->Object()->GetComponent<RectNode>() : nullptr) shown.push_back(r);
  } else {
    for (auto& ref : items)
      if (RectNode* r = ref.Get()) shown.push_back(r);
  }
  float y = top;
  float bottom = top;  // the last shown element's bottom edge, below the owner's top
  for (RectNode* r : shown) {
    if (!r->Owner().ActiveSelf()) continue;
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

#pragma once
// StackLayout: keeps a list of elements one under the other, closing the gap when one of them
// is hidden (e.g. a menu's Continue button on a first start). The elements keep their own
// anchors and x; only their anchored y is set, from `top` downwards, `spacing` apart. The
// elements are anchored at the top of the owner. With `childrenInOrder` the elements are the
// object's own children in sibling order, so moving a child to the front moves it to the top.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class RectNode;

class StackLayout : public Behaviour {
 public:
  std::vector<Ref<RectNode>> items;
  float top = 0.f;      // anchored y of the first shown element's pivot
  float spacing = 20.f;
  bool childrenInOrder = false;
  // At or above zero: the owner's height follows the stack, ending this far below the last
  // shown element (a panel that shrinks when a button is hidden instead of leaving a gap).
  float fitBottom = -1.f;

  // Lays the elements out now; also runs every frame before drawing.
  void Arrange();
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
  const char* TypeName() const override { return "StackLayout"; }
};

}  // namespace engine

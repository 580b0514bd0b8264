#pragma once
// DragableItem: marks an object the player moves by dragging rather than carrying. No
// behaviour of its own; others look for it.
#include "engine/core/component.h"

class DragableItem : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "DragableItem"; }
};

#pragma once
// PEDestoryTimed: a tag that particle-effect templates carry; it has no fields and does
// nothing (the effect's lifetime is managed by whoever spawns it).
#include "engine/core/component.h"

class PEDestoryTimed : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "PEDestoryTimed"; }
};

#pragma once
// Outline: a coloured rim drawn around every MeshRenderer on this object and below it while
// enabled (the game highlights what the player can use).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Outline : public Behaviour {
 public:
  Vec4 color{1.f, 0.85f, 0.2f, 1.f};
  float width = 4.f;  // pixels at 1080p; scales with the screen height

  static const std::vector<Outline*>& All();
  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "Outline"; }
  void Inspect(InspectVisitor& v) override;
};

}  // namespace engine

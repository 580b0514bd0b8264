#pragma once
// UpdateTextWithText: mirrors another text every frame (a shadow or a second display of the
// same value).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

class UpdateTextWithText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> myText;
  engine::Ref<engine::Text> updateFrom;

  void Update() override;
  void Start() override;
  const char* TypeName() const override { return "UpdateTextWithText"; }
};

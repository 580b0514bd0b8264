#pragma once
// AudioListener: the ears, usually on the player's camera. The last enabled listener to
// update wins.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  void LateUpdate() override;
  void OnDisable() override;
  const char* TypeName() const override { return "AudioListener"; }
};

}  // namespace engine

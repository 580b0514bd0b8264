#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace game {

// Presses on-screen buttons from input actions, through the same pointer hooks the UI uses,
// and only when a pointer at the button's centre would reach it (shown, not covered by a panel,
// not faded out): a key does exactly what a tap does. Click buttons are clicked on the key's
// down; hold buttons are pressed on the down and released on the up.
class ButtonHotkeys : public engine::Behaviour {
 public:
  struct Binding {
    std::string action;
    engine::Ref<engine::SceneObject> button;
    bool hold = false;
    bool held = false;  // pressed by this binding and not yet released
  };
  std::vector<Binding> bindings;

  void Update() override;
  const char* TypeName() const override { return "ButtonHotkeys"; }
};

}  // namespace game

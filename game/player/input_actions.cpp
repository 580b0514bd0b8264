/*
 * Ties action names to their default keys and controller buttons, one call per action.
 */
#include "game/player/input_actions.h"

#include "engine/input/input.h"

namespace game {

void RegisterInputActions() {
  using K = engine::KeyCode;
  using engine::Input;
  // Actions are looked up by string, as in ButtonHotkeys' bindings, so the spelling must match
  // exactly.
  Input::RegisterAction("Interact", {K::E, K::JoystickButton0});
  Input::RegisterAction("Drop", {K::Q, K::JoystickButton1});
  Input::RegisterAction("Throw", {K::F, K::Mouse1, K::JoystickButton11});
  Input::RegisterAction("Bag", {K::B, K::JoystickButton3});
  Input::RegisterAction("Pause", {K::Escape, K::JoystickButton7});
  // The pallet trolley's buttons, while the player stands at its handle.
  Input::RegisterAction("TrolleyForward", {K::I});
  // The trolley's actions have keyboard keys only, with I, J, K and L laid out like arrow keys.
  Input::RegisterAction("TrolleyReverse", {K::K});
  Input::RegisterAction("TrolleyLeft", {K::J});
  Input::RegisterAction("TrolleyRight", {K::L});
  Input::RegisterAction("TrolleyBrake", {K::X});
}

}  // namespace game

/*
 * Gives the UI a pointer source that reads position, held, pressed and released from engine::Input
 * whenever the UI asks.
 */
#include "game/autoplay/pointer_routing.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace game::autoplay {

void RouteUiPointerFromInput(engine::Engine& engine) {
  (void)engine::InputSystem::Get();
  // The lambda captures nothing, so it holds no reference that could outlive its object.
  engine::UiSystem::Get(engine).SetPointerSource([] {
    engine::UiPointer p;
    p.position = engine::Input::PointerPosition();
    p.held = engine::Input::GetPointer();
    p.pressed = engine::Input::GetPointerDown();
    p.released = engine::Input::GetPointerUp();
    return p;
  });
}

}  // namespace game::autoplay

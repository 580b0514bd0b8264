#pragma once
// Translates SDL events into the engine's input. The window loop calls Init() once after
// SDL_Init (with SDL_INIT_GAMECONTROLLER), HandleEvent() for every SDL_Event, and Shutdown()
// before SDL_Quit. No window code here.
union SDL_Event;

namespace engine {

class SdlInput {
 public:
  // Opens the game controllers that are already connected.
  static void Init();
  static void HandleEvent(const SDL_Event& event);
  static void Shutdown();
};

}  // namespace engine

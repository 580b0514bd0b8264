#pragma once
// SdlRumbleBackend: haptics on connected game controllers (SDL_GameControllerRumble).
// It needs SDL's game-controller subsystem to be running (the input module starts it);
// without it there is no device and haptics are only recorded.
#include <vector>

#include "engine/services/haptics.h"

struct _SDL_GameController;

namespace engine {

class SdlRumbleBackend final : public RumbleBackend {
 public:
  ~SdlRumbleBackend() override;
  bool HasDevice() override;
  bool Rumble(float low, float high, float seconds) override;

 private:
  void Refresh();
  std::vector<_SDL_GameController*> controllers_;
};

}  // namespace engine

/*
 * Plays rumble on the connected game controllers through SDL. Both public calls first run Refresh,
 * which brings the list of open handles in line with what is plugged in, so hot-plugging needs no
 * events. Each handle in the list holds one SDL reference, given back on unplugging or in the
 * destructor.
 */
#include "engine/services_sdl/sdl_rumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

SdlRumbleBackend::~SdlRumbleBackend() {
  for (auto* c : controllers_) SDL_GameControllerClose(c);
}

void SdlRumbleBackend::Refresh() {
  // Drop unplugged controllers, open new ones (opening is reference-counted in SDL, so the
  // input module's handles are unaffected).
  std::erase_if(controllers_, [](SDL_GameController* c) {
    if (SDL_GameControllerGetAttached(c)) return false;
    SDL_GameControllerClose(c);
    return true;
  });
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* existing = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    // The input module may have opened this controller too, so only a handle in our own list
    // counts as ours. Opening it again on each call would pile up references.
    if (existing && std::find(controllers_.begin(), controllers_.end(), existing) != controllers_.end())
      continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
  }
}

bool SdlRumbleBackend::HasDevice() {
  Refresh();
  return !controllers_.empty();
}

bool SdlRumbleBackend::Rumble(float low, float high, float seconds) {
  Refresh();
  // Maps 0..1 to SDL's 16-bit range: 0.5 gives 32767.5, rounded to 32768.
  auto strength = [](float v) { return static_cast<Uint16>(std::lround(std::clamp(v, 0.f, 1.f) * 65535.f)); };
  const Uint32 ms = static_cast<Uint32>(std::lround(std::clamp(seconds, 0.f, 30.f) * 1000.f));
  bool any = false;
  // The |= does not short-circuit, so a success on one controller still lets the rest rumble.
  for (auto* c : controllers_) any |= SDL_GameControllerRumble(c, strength(low), strength(high), ms) == 0;
  return any;
}

}  // namespace engine

// The window half (see window_front.h): everything the executable does with SDL and GL.
#include "window_front.h"

#include <SDL.h>

#include "engine/audio_sdl/sdl_audio_device.h"
#include "engine/input_sdl/sdl_input.h"
#include "engine/platform/run_windowed.h"
#include "engine/platform/window.h"
#include "engine/services_sdl/sdl_rumble.h"

namespace sortyard {
namespace {

// Events a person plays with (as opposed to the window's own).
bool IsPlayerInput(const SDL_Event& e) {
  // Quit and window events fall to the default, so they still get through while player input is
  // held back.
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYHATMOTION:
      return true;
    default:
      return false;
  }
}

// Owns the window from OpenWindow until Run hands it on, so the calls go in that order, with
// PresentBootFrame in between if wanted.
class SdlWindowFront final : public WindowFront {
 public:
  bool OpenWindow(const engine::RunWindowedOptions& options, std::string& error) override {
    window_ = engine::OpenRunWindow(options, error);
    return window_ != nullptr;
  }
  void PresentBootFrame(const engine::BootFrame& frame) override {
    if (window_) engine::PresentBootFrame(*window_, frame);
  }
  std::unique_ptr<engine::AudioDevice> MakeAudioDevice() override {
    return std::make_unique<engine::SdlAudioDevice>();
  }
  std::unique_ptr<engine::RumbleBackend> MakeRumbleBackend() override {
    return std::make_unique<engine::SdlRumbleBackend>();
  }
  int Run(engine::Engine& engine, engine::RunWindowedOptions options, std::function<bool()> holdPlayerInput) override {
    // Taken out before the field is overwritten, so the caller's callback can still be run from
    // the new one.
    auto ready = std::move(options.onWindowReady);
    options.onWindowReady = [ready, hold = std::move(holdPlayerInput)](engine::Window& window) {
      engine::SdlInput::Init();
      window.SetEventHandler([hold](const SDL_Event& e) {
        // hold is asked again for every event, so the controls come back as soon as it returns
        // false. An empty function holds nothing back.
        if (hold && hold() && IsPlayerInput(e)) return;
        engine::SdlInput::HandleEvent(e);
      });
      // Runs last, when input is initialised and the event handler is in place.
      if (ready) ready(window);
    };
    // Ownership moves to RunWindowed. window_ is null afterwards, and PresentBootFrame then does
    // nothing.
    return engine::RunWindowed(engine, options, std::move(window_));
  }

 private:
  std::unique_ptr<engine::Window> window_;
};

}  // namespace
}  // namespace sortyard

// C linkage keeps the symbol name unmangled, so it can be looked up by this exact name.
extern "C" sortyard::WindowFront* SortyardWindowFront() {
  // Built on the first call and shared by later ones; callers must not delete it.
  static sortyard::SdlWindowFront front;
  return &front;
}

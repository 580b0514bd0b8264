#pragma once
// The window half of the executable: SDL's window, input and sound, the GL renderer and the
// controller rumble. On the desktop it is a module of its own, loaded for a window run only,
// so a headless run never maps SDL and what it brings (X11, Wayland, PulseAudio, ALSA, the
// codecs: some fifty libraries, a large part of a headless start).
#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioDevice;
class Engine;
class RumbleBackend;
struct BootFrame;
struct RunWindowedOptions;
}  // namespace engine

namespace sortyard {

class WindowFront {
 public:
  virtual ~WindowFront() = default;
  // Opens the run's window (engine::OpenRunWindow); false with `error` when none can be had.
  virtual bool OpenWindow(const engine::RunWindowedOptions& options, std::string& error) = 0;
  virtual void PresentBootFrame(const engine::BootFrame& frame) = 0;
  virtual std::unique_ptr<engine::AudioDevice> MakeAudioDevice() = 0;
  virtual std::unique_ptr<engine::RumbleBackend> MakeRumbleBackend() = 0;
  // engine::RunWindowed on the window opened above (or one opened now), SDL's input wired to
  // the engine's; the player's own input (keys, mouse, touch, controllers) is left out while
  // `holdPlayerInput` says so.
  virtual int Run(engine::Engine& engine, engine::RunWindowedOptions options,
                  std::function<bool()> holdPlayerInput) = 0;
};

// The window half, loaded on first use; null with `error` when it cannot be.
WindowFront* LoadWindowFront(std::string& error);

}  // namespace sortyard

// The module's one entry point.
extern "C" sortyard::WindowFront* SortyardWindowFront();

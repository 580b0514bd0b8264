#pragma once
// The windowed run: opens the window, installs the GL renderer and runs frames at the real
// frame time (Engine::Frame clamps long frames) until the window is closed, the game asks
// to quit, or `frames` frames have run. Focus loss and gain send the application pause
// notifications; closing sends the quit notification once.
//
// With `screenshotPath` set, frames run at the engine's fixed frame time (so the picture is
// reproducible), the last frame (or the first one `screenshotWhen` accepts) is written as a
// PNG, and the run ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/ui/boot_frame.h"

namespace engine {

class Engine;

struct RunWindowedOptions {
  WindowOptions window;
  long long frames = -1;       // -1: until closed
  std::string screenshotPath;  // needs frames >= 1 or screenshotWhen
  // With screenshotPath: polled after each frame; true writes the screenshot of that frame
  // and ends the run (for runs that end on a condition rather than a frame count; `frames`
  // still caps them).
  std::function<bool()> screenshotWhen;
  std::string fontPath;        // UI font override
  bool showInspector = false;  // start with the debug inspector open (F1 toggles it)
  // Called once the window exists and before the first frame (wire input here).
  std::function<void(Window&)> onWindowReady;
  // Polled between frames; true stops the run (e.g. a signal arrived).
  std::function<bool()> shouldStop;
};

// The window a run draws into, opened as RunWindowed would open it. Opening it first and
// presenting a boot frame at once lets the window show while the rest of start-up runs.
std::unique_ptr<Window> OpenRunWindow(const RunWindowedOptions& options, std::string& error);
// Draws `frame` into the window's whole drawable and presents it.
void PresentBootFrame(Window& window, const BootFrame& frame);

// Process exit code: 0 on a normal end, 1 when the window or the screenshot failed (the
// reason is printed to stderr). `window` is one OpenRunWindow opened (null: opened here).
int RunWindowed(Engine& engine, const RunWindowedOptions& options, std::unique_ptr<Window> window = nullptr);

}  // namespace engine

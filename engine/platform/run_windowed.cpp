/*
 * Runs the engine in an SDL window from opening to teardown. It creates the window and its GL
 * context, hands a renderer to the render system, connects events, focus and mouse to their
 * receivers, and then loops over polling, one engine frame, an optional screenshot and the buffer
 * swap. Order matters at both ends: the renderer needs the context when it is created and again
 * when it is destroyed.
 */
#include "engine/platform/run_windowed.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/gl/gl_renderer.h"
#include "engine/platform/screenshot.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

int RunWindowed(Engine& engine, const RunWindowedOptions& options) {
  const bool screenshot = !options.screenshotPath.empty();
  // Without a frame count or a condition, no frame would ever be picked for the picture.
  if (screenshot && options.frames < 1 && !options.screenshotWhen) {
    std::fprintf(stderr, "sortyard: --screenshot needs --frames N (N >= 1)\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  const auto since = [began] {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count()) +
           " ms";
  };
  WindowOptions wo = options.window;
  if (screenshot) wo.vsync = false;
  // The renderer anti-aliases its own off-screen frame; the window's buffer stays plain.
  wo.msaaSamples = 0;
  std::string error;
  std::unique_ptr<Window> window = Window::Create(wo, error);
  if (!window) {
    std::fprintf(stderr, "sortyard: %s\n", error.c_str());
    return 1;
  }

  Log::Debug("window: opened after " + since());
  GlRendererOptions ro;
  ro.fontPath = options.fontPath;
  ro.gles = window->Gles();
  Log::Info(std::string("renderer: ") + (ro.gles ? "OpenGL ES" : "OpenGL") + " " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  auto renderer = std::make_unique<GlRenderer>(engine, ro);
  // Ownership moves to the render system below; this raw pointer stays usable for the key handler
  // until the renderer is replaced at the end.
  GlRenderer* gl = renderer.get();
  gl->SetInspectorVisible(options.showInspector);
  ImGui_ImplSDL2_InitForOpenGL(window->Handle(), window->GlContext());
  gl->SetPlatformNewFrame([] { ImGui_ImplSDL2_NewFrame(); });
  RenderSystem::Get(engine).SetRenderer(std::move(renderer));
  Log::Debug("window: renderer ready after " + since());

  window->SetEventTap([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
  window->SetKeyHandler([gl](int key) {
    if (key == SDLK_F1) gl->ToggleInspector();
  });
  bool paused = false;
  window->SetFocusHandler([&](bool focused) {
    // Repeated focus events are dropped, so pause and resume notifications alternate.
    if (focused == !paused) return;  // no change
    paused = !focused;
    engine.SendApplicationPause(paused);
  });

  // Until an input module takes over, the UI follows the mouse directly.
  UiSystem& ui = UiSystem::Get(engine);
  if (!ui.HasPointerSource()) {
    SDL_Window* sw = window->Handle();
    // `held` lives in the closure and remembers the previous call, which is how press and release
    // edges are found. A second call within the same frame would no longer see the edge.
    ui.SetPointerSource([sw, held = false]() mutable {
      int x = 0, y = 0, ww = 1, wh = 1;
      Uint32 buttons = SDL_GetMouseState(&x, &y);
      SDL_GetWindowSize(sw, &ww, &wh);
      // Mouse coordinates are in window units with y down, the UI's in screen pixels with y up.
      // For an 800x600 window on a 1600x1200 screen, y = 100 scales to 200 and flips to 1000. The
      // minimum of 1 prevents a division by zero.
      float sx = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, ww));
      float sy = static_cast<float>(Screen::Height()) / static_cast<float>(std::max(1, wh));
      bool now = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
      UiPointer p;
      p.position =
          Vec2(static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy);
      p.held = now;
      p.pressed = now && !held;
      p.released = !now && held;
      held = now;
      return p;
    });
  }
  if (options.onWindowReady) options.onWindowReady(*window);

  int exitCode = 0;
  auto last = Clock::now();
  bool cursorLocked = false;
  for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!window->PollEvents()) break;
    // Screenshot runs leave the (virtual) pointer alone.
    const bool wantLock = Cursor::LockApplies() && !screenshot && !paused;
    // SDL is called on changes only. Losing focus clears `wantLock`, which gives the cursor back.
    if (wantLock != cursorLocked) {
      cursorLocked = wantLock;
      SDL_SetRelativeMouseMode(wantLock ? SDL_TRUE : SDL_FALSE);
    }
    if (options.shouldStop && options.shouldStop()) break;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // Screenshot runs ignore the measured time, so the same frame number always has the same game
    // time.
    engine.Frame(screenshot ? engine.Config().fixedFrameTime : dt);
    // The last frame is shot even if the condition never came true.
    const bool shootNow =
        screenshot && (frame + 1 == options.frames || (options.screenshotWhen && options.screenshotWhen()));
    // The picture is taken before the swap, since the back buffer's contents are undefined
    // afterwards. A failure sets the exit code but still goes through the normal teardown.
    if (shootNow) {
      if (!WriteScreenshot(options.screenshotPath, Screen::Width(), Screen::Height(), error)) {
        std::fprintf(stderr, "sortyard: screenshot failed: %s\n", error.c_str());
        exitCode = 1;
      } else {
        Log::Info("screenshot written to " + options.screenshotPath);
      }
    }
    window->Swap();
    // Start-up is timed to this line (bench/speed_figures.sh).
    if (frame == 0) Log::Debug("window: first frame presented (" + since() + " after the window was asked for)");
    if (shootNow || engine.QuitRequested()) break;
  }
  // Sent while the renderer is still installed, ahead of the teardown below.
  engine.SendApplicationQuit();

  // GL objects go while the context is still current.
  RenderSystem::Get(engine).SetRenderer(nullptr);
  // The SDL backend keeps its state in the ImGui context, so it shuts down before that context is
  // destroyed.
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  window.reset();
  return exitCode;
}

}  // namespace engine

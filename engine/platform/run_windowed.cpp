#include "engine/platform/run_windowed.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/cpu_clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/gl/gl_renderer.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/screenshot.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

std::unique_ptr<Window> OpenRunWindow(const RunWindowedOptions& options, std::string& error) {
  WindowOptions wo = options.window;
  if (!options.screenshotPath.empty()) wo.vsync = false;
  // The renderer draws the 3D passes into a frame of its own and anti-aliases it there; the
  // window's buffer stays plain, colour only.
  wo.msaaSamples = 0;
  wo.depthStencil = false;
  return Window::Create(wo, error);
}

void PresentBootFrame(Window& window, const BootFrame& frame) {
  const int w = window.DrawableWidth(), h = window.DrawableHeight();
  const std::vector<UiRect> rects =
      BootFrameScreenRects(frame, Vec2(static_cast<float>(w), static_cast<float>(h)));
  // Scissored clears: no shader, nothing the driver has to compile.
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  const Vec4& c = frame.clearColor;
  glClearColor(c.x, c.y, c.z, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  for (size_t i = 0; i < rects.size(); ++i) {
    const glm::ivec2 lo(glm::round(rects[i].min)), hi(glm::round(rects[i].max));
    glScissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
    const Vec4& rc = frame.rects[i].color;
    const Vec3 mixed = glm::mix(Vec3(c), Vec3(rc), rc.w);
    glClearColor(mixed.x, mixed.y, mixed.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  window.Swap();
}

int RunWindowed(Engine& engine, const RunWindowedOptions& options, std::unique_ptr<Window> window) {
  const bool screenshot = !options.screenshotPath.empty();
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
  std::string error;
  if (!window) {
    window = OpenRunWindow(options, error);
    if (!window) {
      std::fprintf(stderr, "sortyard: %s\n", error.c_str());
      return 1;
    }
    Log::Debug("window: opened after " + since());
  }

  GlRendererOptions ro;
  ro.fontPath = options.fontPath;
  ro.gles = window->Gles();
  Log::Info(std::string("renderer: ") + (ro.gles ? "OpenGL ES" : "OpenGL") + " " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  auto renderer = std::make_unique<GlRenderer>(engine, ro);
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
    if (focused == !paused) return;  // no change
    paused = !focused;
    engine.SendApplicationPause(paused);
  });

  // Until an input module takes over, the UI follows the mouse directly.
  UiSystem& ui = UiSystem::Get(engine);
  if (!ui.HasPointerSource()) {
    SDL_Window* sw = window->Handle();
    ui.SetPointerSource([sw, held = false]() mutable {
      int x = 0, y = 0, ww = 1, wh = 1;
      Uint32 buttons = SDL_GetMouseState(&x, &y);
      SDL_GetWindowSize(sw, &ww, &wh);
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
  RenderSystem& render = RenderSystem::Get(engine);
  FrameStats stats;
  for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!window->PollEvents()) break;
    // Screenshot runs leave the (virtual) pointer alone.
    const bool wantLock = Cursor::LockApplies() && !screenshot && !paused;
    if (wantLock != cursorLocked) {
      cursorLocked = wantLock;
      SDL_SetRelativeMouseMode(wantLock ? SDL_TRUE : SDL_FALSE);
    }
    if (options.shouldStop && options.shouldStop()) break;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    const double cpu0 = ThreadCpuMilliseconds(), all0 = ProcessCpuMilliseconds();
    engine.Frame(screenshot ? engine.Config().fixedFrameTime : dt);
    const double frameCpu = ThreadCpuMilliseconds() - cpu0;
    const bool shootNow =
        screenshot && (frame + 1 == options.frames || (options.screenshotWhen && options.screenshotWhen()));
    if (shootNow) {
      if (!WriteScreenshot(options.screenshotPath, Screen::Width(), Screen::Height(), error)) {
        std::fprintf(stderr, "sortyard: screenshot failed: %s\n", error.c_str());
        exitCode = 1;
      } else {
        Log::Info("screenshot written to " + options.screenshotPath);
      }
    }
    window->Swap();
    stats.Add({std::chrono::duration<double, std::milli>(Clock::now() - now).count(),
               frameCpu - render.LastRenderCpuMs(), render.LastRenderCpuMs(), ProcessCpuMilliseconds() - all0});
    // Start-up is timed to this line (bench/speed_figures.sh).
    if (frame == 0) Log::Debug("window: first scene frame presented (" + since() + " after the run began)");
    if (shootNow || engine.QuitRequested()) break;
  }
  if (stats.Count() > 0) Log::Debug("window: " + stats.Summary());
  engine.SendApplicationQuit();

  // GL objects go while the context is still current.
  RenderSystem::Get(engine).SetRenderer(nullptr);
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  window.reset();
  return exitCode;
}

}  // namespace engine

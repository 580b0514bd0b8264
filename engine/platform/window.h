#pragma once
// Window: an SDL2 window with an OpenGL 3.3 core (or OpenGL ES 3.0) context (resizable, HiDPI aware, vsync by
// default, multisampled where the driver offers it). It keeps engine::Screen at the
// drawable size and hands every SDL event to the event handler the app wires to its input
// module.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Sortyard";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
  bool hidden = false;
  int msaaSamples = 4;  // 0 = none; falls back to none when refused
  // Depth and stencil in the window's own buffer: not needed when the renderer draws the 3D
  // passes into a frame of its own (a software rasteriser pays for the buffer in memory).
  bool depthStencil = true;
  bool gles = false;    // an OpenGL ES 3.0 context (the phones' profile) instead of GL 3.3 core
};

class Window {
 public:
  // Null with `error` filled when no window or GL 3.3 context can be had.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Every SDL event, after the window's own handling (resize, F11, focus, close).
  void SetEventHandler(std::function<void(const SDL_Event&)> handler) { handler_ = std::move(handler); }
  // Keys the window reacts to itself are reported here too (F1 toggles the inspector).
  void SetKeyHandler(std::function<void(int sdlKeycode)> handler) { keyHandler_ = std::move(handler); }
  void SetFocusHandler(std::function<void(bool focused)> handler) { focusHandler_ = std::move(handler); }
  // Extra consumer of raw events before the handler (the ImGui platform backend).
  void SetEventTap(std::function<void(const SDL_Event&)> tap) { tap_ = std::move(tap); }

  // Pumps pending events. False once the user closed the window.
  bool PollEvents();
  bool CloseRequested() const { return closeRequested_; }
  void Swap();
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  void SetVsync(bool on);
  int DrawableWidth() const;
  int DrawableHeight() const;
  int MsaaSamples() const { return msaaSamples_; }
  bool Gles() const { return gles_; }
  SDL_Window* Handle() const { return window_; }
  void* GlContext() const { return context_; }

 private:
  Window() = default;
  void UpdateScreenSize();
  // The size of a display in screen coordinates; false (and the arguments untouched) when it
  // cannot be read.
  static bool DisplaySize(int display, int& width, int& height);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool closeRequested_ = false;
  bool fullscreen_ = false;
  int msaaSamples_ = 0;
  bool gles_ = false;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // restored on leaving fullscreen
  std::function<void(const SDL_Event&)> handler_, tap_;
  std::function<void(int)> keyHandler_;
  std::function<void(bool)> focusHandler_;
};

}  // namespace engine

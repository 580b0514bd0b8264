/*
 * Opens an SDL window with an OpenGL context and runs its event loop. Create hands out a window
 * only once both handles exist, then sets vsync and publishes the drawable size to Screen.
 * PollEvents drains the SDL queue, reacts to close, resize, focus and F11, and passes each event
 * on to the callbacks. Every change of size ends in UpdateScreenSize, so code reading Screen works
 * in drawable pixels.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string& error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // From here on an early return cleans up by itself: the destructor frees whichever handles are
  // set.
  std::unique_ptr<Window> w(new Window());
  w->windowedWidth_ = o.width;
  w->windowedHeight_ = o.height;
  // A fullscreen window opens at the display's size: where no window manager honours the
  // fullscreen request (a bare X server, a kiosk), the window would otherwise keep the
  // windowed size while SDL reports the display's, and only part of the frame would be drawn.
  int width = o.width, height = o.height;
  if (o.fullscreen) DisplaySize(0, width, height);
  // At most two tries: with msaaSamples at 4, first 4 samples and then 0. A request for 0 stops
  // after the first.
  for (int samples : {o.msaaSamples, 0}) {
    // SDL reads these attributes while creating the window and context, so they are set afresh
    // before each try.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.depthStencil ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, o.depthStencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (w->window_) {
      w->context_ = SDL_GL_CreateContext(w->window_);
      if (w->context_) {
        w->msaaSamples_ = samples;
        break;
      }
      // The multisample choice belongs to the window's pixel format, so the next try needs a new
      // window. Nulling the handle keeps the destructor from destroying it twice.
      SDL_DestroyWindow(w->window_);
      w->window_ = nullptr;
    }
    if (samples == 0) break;
  }
  if (!w->window_ || !w->context_) {
    error = std::string(o.gles ? "cannot open an OpenGL ES 3.0 window: " : "cannot open an OpenGL 3.3 core window: ") +
            SDL_GetError();
    return nullptr;
  }
  w->gles_ = o.gles;
  // The swap interval applies to the current context, so this comes before SetVsync.
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->fullscreen_ = o.fullscreen;
  w->SetVsync(o.vsync);
  w->UpdateScreenSize();
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w->window_), &mode) == 0 && mode.refresh_rate > 0) {
    Screen::SetRefreshRate(mode.refresh_rate);
  }
  return w;
}

Window::~Window() {
  // The context goes first, while the window it was made for still exists.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetVsync(bool on) {
  // Adaptive vsync first where offered; plain vsync otherwise.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::UpdateScreenSize() {
  // Drawable pixels can outnumber window units on HiDPI displays: a 1280x720 window at scale 2
  // draws 2560x1440.
  Screen::SetSize(DrawableWidth(), DrawableHeight());
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // The window takes the size it will have first, for the same reason as at creation: the
  // request alone does not resize it where no window manager acts on it.
  if (on) {
    // Saved before the resize below, which would otherwise overwrite the size to return to.
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    int w = windowedWidth_, h = windowedHeight_;
    if (DisplaySize(SDL_GetWindowDisplayIndex(window_), w, h)) {
      SDL_SetWindowPosition(window_, 0, 0);
      SDL_SetWindowSize(window_, w, h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    // Changed only on success, so after a refusal the same request is tried again rather than
    // returning early.
    fullscreen_ = on;
    if (!on) {
      SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  } else {
    Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
  }
  UpdateScreenSize();
}

bool Window::DisplaySize(int display, int& width, int& height) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return false;
  width = bounds.w;
  height = bounds.h;
  return true;
}

bool Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The tap sees the event before the window has reacted to it; handler_ below sees it
    // afterwards, when Screen already has the new size.
    if (tap_) tap_(e);
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateScreenSize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focusHandler_) focusHandler_(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusHandler_) focusHandler_(true);
        break;
      case SDL_KEYDOWN:
        // Key repeats are dropped here so that holding F11 toggles once. They still reach tap_ and
        // handler_.
        if (!e.key.repeat) {
          if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
          if (keyHandler_) keyHandler_(e.key.keysym.sym);
        }
        break;
      default:
        break;
    }
    if (handler_) handler_(e);
  }
  // Nothing in the class clears the flag, so once a close is requested each later call returns
  // false too.
  return !closeRequested_;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine

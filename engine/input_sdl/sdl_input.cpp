/*
 * Converts SDL events to the engine's key codes, finger numbers and bottom-left pixel coordinates,
 * and queues them on InputSystem. HandleEvent() does the dispatch, with the helpers above it
 * translating codes and positions. Two maps last between events: the open controllers by instance
 * id and the fingers now down. Shutdown() empties both, so it has to run while SDL can still close
 * the controllers.
 */
#include "engine/input_sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/screen.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// Open controllers by instance id (ordered: deterministic teardown).
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
  static std::map<SDL_JoystickID, SDL_GameController*> controllers;
  return controllers;
}

// SDL finger ids are 64-bit and arbitrary; the engine numbers fingers from 0.
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> fingers;
  return fingers;
}

// Gives a new finger the lowest number not in use. With 0, 1 and 2 down, lifting 1 frees it and
// the next finger down becomes 1 again. An unknown id without create gives -1.
int FingerIndex(SDL_FingerID id, bool create) {
  auto& f = Fingers();
  auto it = f.find(id);
  if (it != f.end()) return it->second;
  if (!create) return -1;
  int next = 0;
  for (;;) {
    bool used = false;
    for (auto& [k, v] : f) used = used || v == next;
    if (!used) break;
    ++next;
  }
  f[id] = next;
  return next;
}

// Scancodes name physical key positions, so the result does not change with the keyboard layout.
// The three range conversions need KeyCode to list its letters, Alpha1 to Alpha9 and F1 to F12
// without gaps, as SDL does: SDL_SCANCODE_3 becomes Alpha1 + 2.
KeyCode FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  }
  switch (sc) {
    // SDL places 0 after 9, outside the range handled above, so it needs its own case.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

KeyCode FromControllerButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::JoystickButton0;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::JoystickButton1;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::JoystickButton2;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::JoystickButton3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return KeyCode::JoystickButton4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::JoystickButton5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::JoystickButton6;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::JoystickButton7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return KeyCode::JoystickButton8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return KeyCode::JoystickButton9;
    // The D-pad shares key codes with the keyboard arrows, so code that reads the arrows works
    // with both.
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

// SDL window coordinates are top-left and in window points; ours are bottom-left and in
// drawable pixels (they differ on HiDPI screens).
Vec2 FromWindow(Uint32 windowId, int x, int y) {
  // The scale stays 1 when the window is not found or has no size, which also avoids a division by
  // zero. For an 800x600 window drawn at 1600x1200, the point (100, 50) scales to (200, 100) and
  // flips to (200, 1100).
  float sx = 1.f, sy = 1.f;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::Width()) / static_cast<float>(ww);
      sy = static_cast<float>(Screen::Height()) / static_cast<float>(wh);
    }
  }
  return Vec2(static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy);
}

// Takes a device index, which can change as devices come and go; the map is keyed by the instance
// id, which stays the same while the device is connected.
void Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // A controller can be opened twice, once by Init() and again by its added event. SDL counts the
  // opens, so this close gives back the extra one and leaves the stored handle usable.
  if (!Controllers().emplace(id, c).second) SDL_GameControllerClose(c);
}

}  // namespace

void SdlInput::Init() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

// The maps are static and outlive this call. Clearing them keeps closed handles from being found
// after a later Init(), and finger numbers start from 0 again.
void SdlInput::Shutdown() {
  for (auto& [id, c] : Controllers()) SDL_GameControllerClose(c);
  Controllers().clear();
  Fingers().clear();
}

void SdlInput::HandleEvent(const SDL_Event& e) {
  InputSystem& in = InputSystem::Get();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat sends further key-down events for a held key; only the real press and release
      // are queued.
      if (e.key.repeat) break;
      in.QueueKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
      // Only the position is scaled to drawable pixels. The relative motion stays in SDL's units,
      // with y negated so that up is positive.
      in.QueueMouseMotion(FromWindow(e.motion.windowID, e.motion.x, e.motion.y),
                          Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL numbers the middle button before the right one, while the engine uses 0 left, 1 right
      // and 2 middle. Other buttons become -1 and are dropped.
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      if (button >= 0)
        in.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, FromWindow(e.button.windowID, e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL:
      in.QueueScroll(static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions arrive as fractions of the window from its top-left corner, so they are
      // multiplied by the screen size directly: y = 0.25 on a 1200 pixel high screen becomes 900.
      const Vec2 p(e.tfinger.x * static_cast<float>(Screen::Width()),
                   (1.f - e.tfinger.y) * static_cast<float>(Screen::Height()));
      // Only a finger going down may get a number. A motion or lift of an unknown finger, such as
      // one still down when Shutdown() cleared the map, is ignored.
      const int finger = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (finger < 0) break;
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      in.QueueTouch(finger, phase, p);
      // The number is freed only after the Ended touch has been queued with it.
      if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; in the removed event below it is the
      // instance id that keys the map.
      Open(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = Controllers().find(e.cdevice.which);
      if (it != Controllers().end()) {
        SDL_GameControllerClose(it->second);
        Controllers().erase(it);
      }
      // Nothing stays held by a controller that is gone.
      for (KeyCode k = KeyCode::JoystickButton0; k <= KeyCode::JoystickButton11;
           k = static_cast<KeyCode>(static_cast<int>(k) + 1)) {
        in.QueueKey(k, false);
      }
      for (auto s : {InputSystem::Stick::LeftX, InputSystem::Stick::LeftY, InputSystem::Stick::RightX,
                     InputSystem::Stick::RightY}) {
        in.QueueStick(s, 0.f);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      in.QueueKey(FromControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The axis range is lopsided: -32768 / 32767 falls just below -1 and is clamped, while 32767
      // gives exactly 1.
      const float v = std::max(-1.f, static_cast<float>(e.caxis.value) / 32767.f);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          in.QueueStick(InputSystem::Stick::LeftX, v);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          in.QueueStick(InputSystem::Stick::LeftY, -v);
          break;  // SDL: down is +
        case SDL_CONTROLLER_AXIS_RIGHTX:
          in.QueueStick(InputSystem::Stick::RightX, v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          in.QueueStick(InputSystem::Stick::RightY, -v);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          // Triggers are analogue but are queued as buttons, down above half travel: a raw value
          // of 16384 counts as pressed, 16383 as released.
          in.QueueKey(KeyCode::JoystickButton10, v > 0.5f);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          in.QueueKey(KeyCode::JoystickButton11, v > 0.5f);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window has focus would otherwise stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.QueueReleaseAll();
      break;
    default:
      break;
  }
}

}  // namespace engine

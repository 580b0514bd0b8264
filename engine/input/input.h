#pragma once
// Input: what the player does this frame, sampled once at the start of the frame from SDL or
// from an InputInjector (tests, bots, replays). Screen positions are pixels with (0,0) at the
// bottom left, like Camera screen points.
//
// Virtual axes: "Horizontal"/"Vertical" (A/D, W/S, arrows, left stick, touch joystick; -1..1),
// "Mouse X"/"Mouse Y" (mouse delta * 0.1 per pixel, right stick, touch look pad).
// Actions (GetButton) are named and registered with their keys by whoever reads them; the
// engine itself registers "Jump" (Space) and "Sprint" (Shift), each also on a controller
// button, for the first-person controller.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Unknown names give 0 (with one warning per name).
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // pressed during this frame
  static bool GetKeyUp(KeyCode key);    // released during this frame
  static bool AnyKey();

  static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 MousePosition();
  static float MouseScrollDelta();

  // The primary pointer: the first touch when there is one, else the mouse's left button.
  static bool GetPointer();
  static bool GetPointerDown();
  static bool GetPointerUp();
  static Vec2 PointerPosition();

  static int TouchCount();
  static Touch GetTouch(int index);

  // Named actions over their bound keys (false for an unknown action).
  static bool GetButton(std::string_view action);
  static bool GetButtonDown(std::string_view action);
  static bool GetButtonUp(std::string_view action);
  // The default keys of `action` for every run of the process (see InputSystem).
  static void RegisterAction(std::string action, std::vector<KeyCode> keys);
  // Rebinds `action` for the current engine only.
  static void SetButtonBinding(const std::string& action, std::vector<KeyCode> keys);
  static const std::vector<KeyCode>& ButtonBinding(std::string_view action);
};

}  // namespace engine

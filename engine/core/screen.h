#pragma once
// Size of the drawable surface in pixels. Headless runs keep 1920x1080 unless told
// otherwise; the window updates it on resize.
namespace engine {

// Pixels along each edge of the drawable that the UI keeps clear: a phone's notch, its rounded
// corners, a home bar. Zero on a desktop.
struct SafeInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

class Screen {
 public:
  static int Width();
  static int Height();
  static float Aspect() { return Height() > 0 ? static_cast<float>(Width()) / static_cast<float>(Height()) : 1.f; }
  static void SetSize(int width, int height);
  // The safe area: the drawable minus these insets (each clamped so at least a third of the
  // screen stays usable).
  static SafeInsets Insets();
  static void SetInsets(const SafeInsets& insets);
  // Display refresh rate in Hz (0 when unknown).
  static int RefreshRate();
  static void SetRefreshRate(int hz);
};

// The mouse cursor. Locked: hidden and held in the window, with motion still reported as
// look deltas (first-person play). The window applies the request once per frame; headless
// runs only keep the flag.
class Cursor {
 public:
  static void SetLocked(bool locked);
  static bool Locked();
  // What the window applies: the lock as requested, except while game time is held. Whatever
  // holds it covers the game (a full-screen ad, the no-internet screen) and has a button to
  // press, so the pointer is free until it goes, and the lock comes back as the game left it.
  static bool LockApplies();
};

}  // namespace engine

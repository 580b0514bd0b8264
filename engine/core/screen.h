#pragma once
// Size of the drawable surface in pixels. Headless runs keep 1920x1080 unless told
// otherwise; the window updates it on resize.
namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  static float Aspect() { return Height() > 0 ? static_cast<float>(Width()) / static_cast<float>(Height()) : 1.f; }
  static void SetSize(int width, int height);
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
};

}  // namespace engine

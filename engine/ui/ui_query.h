#pragma once
// UiQuery: find UI elements by object path and operate them through the real pointer
// routing (so a blocked or disabled element does not react, just as for a player). For
// tests and the bot.
#include <string>

#include "engine/core/math.h"

namespace engine {

class SceneObject;
class RectNode;

class UiQuery {
 public:
  static SceneObject* Find(const std::string& path);
  // Active in hierarchy, with a rectangle, and not faded out by a CanvasGroup.
  static bool IsVisible(const std::string& path);
  // Down and up at the element's centre. True when the element received the click.
  static bool Click(const std::string& path);
  // Down at the centre (true when the element took it); Release ends it where it started.
  static bool Press(const std::string& path);
  static void Release();
  // Press at `from`, move in `steps` steps to `to`, release; points are 0..1 of the
  // element's rectangle. True when the element took the press.
  static bool Drag(const std::string& path, Vec2 from, Vec2 to, int steps = 4);
  // The text of a Text on the object or below it ("" when none).
  static std::string TextOf(const std::string& path);
  // Screen point at 0..1 of the element's rectangle.
  static bool ScreenPoint(const std::string& path, Vec2 normalized, Vec2& out);
};

}  // namespace engine

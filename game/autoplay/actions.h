#pragma once
// The scripted player's moves. Each makes an Action for a Step; Script (script.h) wraps them
// with names and time limits.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/autoplay/pilot.h"
#include "game/autoplay/step.h"

namespace game::autoplay {

struct WalkOptions {
  float stopRadius = 1.f;      // done within this horizontal distance of the target
  float stuckSeconds = 0.75f;  // no progress for this long counts as stuck
  int maxRecoveries = 3;       // back off and re-plan this often before giving up
};

// Walks to the target along a navmesh path (the scene's NavMesh, built from its static
// colliders when there is none yet; straight at it when nothing is walkable), steering with
// "Mouse X" and walking with "Horizontal"/"Vertical" relative to the current heading.
std::unique_ptr<Action> WalkTo(Target target, WalkOptions options = {});

// Turns the view with "Mouse X"/"Mouse Y" until the centre ray hits the target's collider or
// the view is within `toleranceDegrees` of its aim point.
std::unique_ptr<Action> LookAt(Target target, float toleranceDegrees = 1.5f);

// On-screen UI through the pointer: down at the element's centre, up there again. The
// element must be visible and on top under that point; the step waits for that.
std::unique_ptr<Action> Press(std::string path);
// Down, held for `seconds`, then up.
std::unique_ptr<Action> Hold(std::string path, float seconds);
// Down and kept down (let go by Release or at the end of the run).
std::unique_ptr<Action> HoldDown(std::string path);
std::unique_ptr<Action> Release();
// Down at `from`, moved to `to` over `seconds`, up; points are 0..1 of the element's rect.
std::unique_ptr<Action> Drag(std::string path, engine::Vec2 from, engine::Vec2 to, float seconds = 0.3f);

// One finger on the screen (points in 0..1 of the screen, bottom left origin): down at
// `from`, slid to `to` over `seconds`, kept there for `holdSeconds`, then lifted. Drives the
// touch-controls rig: the joystick on the left half, the look pad on the right.
std::unique_ptr<Action> Swipe(int finger, engine::Vec2 from, engine::Vec2 to, float seconds, float holdSeconds);
// A finger tap on the UI element at `path` (down at its centre, up there the next frame). The
// element must be visible and on top; the step waits for that and for the UI to see the tap.
std::unique_ptr<Action> Tap(std::string path);

// A desktop action ("Interact", "Throw", "Bag", "Drop", "Pause"...): its first bound key,
// pressed for one frame, or held for `seconds`.
std::unique_ptr<Action> Key(std::string action);
std::unique_ptr<Action> KeyHold(std::string action, float seconds);

// Waits; the predicate is asked once per frame. `whyNot` (optional) says what is missing
// when the time runs out.
std::unique_ptr<Action> WaitUntil(std::function<bool(Pilot&)> predicate,
                                  std::function<std::string(Pilot&)> whyNot = {});
std::unique_ptr<Action> Wait(float seconds);

}  // namespace game::autoplay

#pragma once
// Pilot: the scripted player's hands and eyes. Actions read the scene through it and act only
// through the input a person has: the movement and look axes, keys, and the primary pointer
// (the mouse's left button), all via engine::InputInjector, so everything they do goes
// through the same controller and UI routing as a person's play.
//
// Look input is a per-frame delta like a mouse's: Turn() holds for the next frame only.
// Movement holds until changed. Whatever the pilot holds is let go by ReleaseAll().
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"

namespace engine {
class Camera;
class Collider;
class Engine;
class FirstPersonController;
class SceneObject;
}  // namespace engine

namespace game::autoplay {

// Where an action goes or looks: a world point, a scene object by name or path
// ("Laptop", "Warehouse/LaptopDesk/Laptop"), or one object itself (for objects made while
// the run plays, which share names: the spawned trash, the bags). A held object that is
// destroyed reads as missing.
struct Target {
  static Target Point(const engine::Vec3& p) { return Target{p, {}, {}}; }
  static Target Object(std::string path) { return Target{{}, std::move(path), {}}; }
  static Target Of(engine::SceneObject& o) { return Target{{}, o.Name(), &o}; }

  std::optional<engine::Vec3> point;
  std::string object;
  engine::Ref<engine::SceneObject> held;

  bool IsObject() const { return !object.empty() || held; }

  std::string Describe() const;
};

class Pilot {
 public:
  explicit Pilot(engine::Engine& engine);

  engine::Engine& Engine() const { return *engine_; }

  // --- what the player sees --------------------------------------------------------------
  // The controlled player: the active scene's FirstPersonController on the object tagged
  // "Player", else its first one. Null when there is none.
  engine::FirstPersonController* Player() const;
  // The player's camera, else the main camera.
  engine::Camera* Eye() const;
  engine::SceneObject* Find(const std::string& path) const;
  // The object, null for a point target or when it is missing.
  engine::SceneObject* Resolve(const Target& t) const;
  // Where the target stands (an object's position), or nothing when it is missing.
  std::optional<engine::Vec3> Position(const Target& t) const;
  // Where to look at the target: the centre of its first solid collider (on it or below it),
  // else its position.
  std::optional<engine::Vec3> AimPoint(const Target& t) const;
  // Solid colliders on the target object or below it.
  static std::vector<engine::Collider*> CollidersOf(const engine::SceneObject& o);
  // The object the centre ray of the eye hits first (the player's own colliders and triggers
  // are passed through), or null.
  engine::SceneObject* CentreRayHit(float maxDistance = 100.f) const;
  // The centre ray hits a collider of `o` or of one of its children.
  bool CentreRayHits(const engine::SceneObject& o, float maxDistance = 100.f) const;
  // Heading of the eye in degrees (0 = looking down -Z, growing to the left) and pitch (up +).
  float Yaw() const;
  float Pitch() const;
  // Degrees of look per unit of "Mouse X"/"Mouse Y" (the controller's own setting).
  float LookSensitivity() const;

  // --- what the player does --------------------------------------------------------------
  // "Horizontal"/"Vertical" (-1..1), held until changed; (0, 0) lets go of them.
  void Move(float horizontal, float vertical);
  // Look axes for the next frame only ("Mouse X", "Mouse Y").
  void Look(float mouseX, float mouseY);
  // Turns the view by the given degrees next frame, through the look axes at the controller's
  // sensitivity (yaw to the left +, pitch up +).
  void TurnBy(float yawDegrees, float pitchDegrees);
  void PressKey(engine::KeyCode key);
  void ReleaseKey(engine::KeyCode key);
  void PointerDown(const engine::Vec2& screenPoint);
  void PointerMove(const engine::Vec2& screenPoint);
  void PointerUp(const engine::Vec2& screenPoint);
  bool PointerHeld() const { return pointerHeld_; }
  engine::Vec2 PointerPosition() const { return pointerAt_; }
  // Fingers on the screen, as a touch screen reports them (the touch-controls rig and, for
  // the first finger down, the UI's pointer).
  void TouchDown(int finger, const engine::Vec2& screenPoint);
  void TouchMove(int finger, const engine::Vec2& screenPoint);
  void TouchUp(int finger, const engine::Vec2& screenPoint);
  // Lets go of every axis, key, finger and the pointer the pilot holds.
  void ReleaseAll();

  // --- clock (unscaled seconds) --------------------------------------------------------------
  float DeltaTime() const;
  float StepTime() const { return stepTime_; }

  // The Autopilot's frame bracket: look input is cleared unless an action sets it again.
  void BeginTick(float stepTime);
  void EndTick();

 private:
  engine::Engine* engine_;
  // Found once, then kept while it stays the active tagged player (asked many times a frame).
  mutable engine::Ref<engine::FirstPersonController> player_;
  engine::InputInjector input_;
  float stepTime_ = 0.f;
  engine::Vec2 look_{0.f};
  bool lookHeld_ = false;
  bool moveHeld_ = false;
  bool pointerHeld_ = false;
  engine::Vec2 pointerAt_{0.f};
  std::vector<engine::KeyCode> keys_;
  std::vector<std::pair<int, engine::Vec2>> fingers_;  // down, with where each is
};

}  // namespace game::autoplay

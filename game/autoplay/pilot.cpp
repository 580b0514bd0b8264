/*
 * Turns the wishes of scripted actions into injected input and answers their questions about the
 * scene by lookup, collider and ray. Movement, keys, pointer and fingers go to the injector at
 * once, while look input collects in look_ and is sent by EndTick. A frame therefore has to run
 * BeginTick, the actions, then EndTick. What is held is also recorded here, so that ReleaseAll
 * knows what to let go of.
 */
#include "game/autoplay/pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/player/first_person_controller.h"
#include "game/autoplay/readout.h"

namespace game::autoplay {
namespace {

// Starts at `o` itself, so an object counts as being under itself. A null `o` gives false, which
// is how CentreRayHits answers when the ray hit nothing.
bool IsUnder(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

std::string Target::Describe() const {
  if (!object.empty()) return "'" + object + "'";
  return point ? Where(*point) : "nothing";
}

Pilot::Pilot(engine::Engine& engine) : engine_(&engine) {}

engine::FirstPersonController* Pilot::Player() const {
  // The kept controller is tested again on each call: one that has gone, become inactive or lost
  // its tag falls through to a new search.
  if (engine::FirstPersonController* kept = player_.Get();
      kept && kept->Owner().ActiveInHierarchy() && kept->Owner().CompareTag("Player"))
    return kept;
  engine::SceneManager& scenes = engine_->Scenes();
  engine::FirstPersonController* found = nullptr;
  if (engine::SceneObject* tagged = scenes.Active().FindWithTag("Player"))
    found = tagged->GetComponent<engine::FirstPersonController>();
  if (!found) found = scenes.FindObjectOfType<engine::FirstPersonController>();
  // Only the tagged one is kept: an untagged fallback is looked for again next time.
  player_ = found && found->Owner().CompareTag("Player") ? found : nullptr;
  return found;
}

engine::Camera* Pilot::Eye() const {
  // A player camera that is switched off is passed over, so the view follows the main camera while
  // another one has taken over.
  if (engine::FirstPersonController* p = Player())
    if (engine::Camera* c = p->GetCamera(); c && c->Owner().ActiveInHierarchy()) return c;
  return engine::Camera::Main();
}

engine::SceneObject* Pilot::Find(const std::string& path) const {
  return engine_->Scenes().Find(path);
}

engine::SceneObject* Pilot::Resolve(const Target& t) const {
  if (t.held) return t.held.Get();
  return t.object.empty() ? nullptr : Find(t.object);
}

std::optional<engine::Vec3> Pilot::Position(const Target& t) const {
  if (!t.IsObject()) return t.point;
  if (engine::SceneObject* o = Resolve(t)) return o->node().Position();
  return std::nullopt;
}

std::vector<engine::Collider*> Pilot::CollidersOf(const engine::SceneObject& o) {
  std::vector<engine::Collider*> out;
  for (engine::Collider* c : o.GetComponentsInChildren<engine::Collider>())
    if (c->IsActiveAndEnabled() && !c->IsTrigger()) out.push_back(c);
  return out;
}

std::optional<engine::Vec3> Pilot::AimPoint(const Target& t) const {
  if (!t.IsObject()) return t.point;
  engine::SceneObject* o = Resolve(t);
  if (!o) return std::nullopt;
  std::vector<engine::Collider*> colliders = CollidersOf(*o);
  if (colliders.empty()) return o->node().Position();
  engine::Collider* c = colliders.front();
  // The collider's centre is given in the space of its own node, which may be a child of the
  // target, so that node has to do the transform.
  return c->node().TransformPoint(c->Center());
}

engine::SceneObject* Pilot::CentreRayHit(float maxDistance) const {
  engine::Camera* eye = Eye();
  if (!eye) return nullptr;
  // The middle of the screen in pixels: a 1280 by 720 screen gives (640, 360).
  const engine::Vec2 centre(static_cast<float>(engine::Screen::Width()) * 0.5f,
                            static_cast<float>(engine::Screen::Height()) * 0.5f);
  const engine::Ray ray = eye->ScreenPointToRay(centre);
  engine::FirstPersonController* player = Player();
  auto hit = engine::PhysicsWorld::Get().Raycast(ray.origin, ray.direction, maxDistance,
                                                 engine::LayerMask::kDefaultRaycastLayers, true,
                                                 player ? player->OwnerPtr() : nullptr);
  return hit && hit->collider ? hit->collider->OwnerPtr() : nullptr;
}

bool Pilot::CentreRayHits(const engine::SceneObject& o, float maxDistance) const {
  return IsUnder(CentreRayHit(maxDistance), &o);
}

float Pilot::Yaw() const {
  engine::Camera* eye = Eye();
  if (!eye) return 0.f;
  const engine::Vec3 f = eye->Forward();
  // The heading wraps at 360, so a caller that subtracts two headings has to wrap the difference:
  // from 350 to 10 is a turn of 20, not -340.
  return engine::Repeat360(engine::YawDegrees(f));
}

float Pilot::Pitch() const {
  engine::Camera* eye = Eye();
  if (!eye) return 0.f;
  return engine::PitchDegrees(eye->Forward());
}

float Pilot::LookSensitivity() const {
  engine::FirstPersonController* p = Player();
  const float s = p ? p->lookSensitivity : 1.f;
  // TurnBy divides by this, so a zero, tiny or non-finite setting is replaced by 1. A negative
  // setting is kept, and its sign carries through the division.
  return std::isfinite(s) && std::fabs(s) > 1e-4f ? s : 1.f;
}

void Pilot::Move(float horizontal, float vertical) {
  horizontal = std::clamp(horizontal, -1.f, 1.f);
  vertical = std::clamp(vertical, -1.f, 1.f);
  // Standing still clears the axes instead of setting them to zero, and does so once per hold.
  // When one value is not zero both axes are set, so Move(0, 1) after Move(1, 1) also brings
  // "Horizontal" back to 0.
  if (horizontal == 0.f && vertical == 0.f) {
    if (moveHeld_) {
      input_.ClearAxis("Horizontal");
      input_.ClearAxis("Vertical");
    }
    moveHeld_ = false;
    return;
  }
  input_.SetAxis("Horizontal", horizontal);
  input_.SetAxis("Vertical", vertical);
  moveHeld_ = true;
}

void Pilot::Look(float mouseX, float mouseY) {
  look_ = engine::Vec2(mouseX, mouseY);
}

void Pilot::TurnBy(float yawDegrees, float pitchDegrees) {
  // The controller turns by -"Mouse X" * sensitivity in yaw and +"Mouse Y" * sensitivity in
  // pitch.
  const float s = LookSensitivity();
  // At sensitivity 2, TurnBy(10, 4) asks for "Mouse X" -5 and "Mouse Y" 2. Look() assigns, so a
  // second call in the same tick replaces the first and does not add to it.
  Look(-yawDegrees / s, pitchDegrees / s);
}

void Pilot::PressKey(engine::KeyCode key) {
  // A key is listed once however often it is pressed, so ReleaseAll lets go of it once.
  if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
  input_.PressKey(key);
}

void Pilot::ReleaseKey(engine::KeyCode key) {
  keys_.erase(std::remove(keys_.begin(), keys_.end(), key), keys_.end());
  input_.ReleaseKey(key);
}

void Pilot::PointerDown(const engine::Vec2& p) {
  pointerHeld_ = true;
  // The last position is kept so that ReleaseAll can lift the pointer where it was.
  pointerAt_ = p;
  input_.PointerDown(p);
}

void Pilot::PointerMove(const engine::Vec2& p) {
  pointerAt_ = p;
  input_.PointerMove(p);
}

void Pilot::PointerUp(const engine::Vec2& p) {
  pointerHeld_ = false;
  pointerAt_ = p;
  input_.PointerUp(p);
}

void Pilot::TouchDown(int finger, const engine::Vec2& p) {
  TouchUp(finger, p);  // a finger already down lifts first, as on a real screen
  fingers_.emplace_back(finger, p);
  input_.TouchDown(finger, p);
}

void Pilot::TouchMove(int finger, const engine::Vec2& p) {
  for (auto& [f, at] : fingers_) {
    // A move for a finger that is not down matches nothing and sends nothing.
    if (f != finger) continue;
    at = p;
    input_.TouchMove(finger, p);
  }
}

void Pilot::TouchUp(int finger, const engine::Vec2& p) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == finger; });
  // Lifting a finger that is not down does nothing, which lets TouchDown call this first for a new
  // finger too.
  if (it == fingers_.end()) return;
  fingers_.erase(it);
  input_.TouchUp(finger, p);
}

void Pilot::ReleaseAll() {
  Move(0.f, 0.f);
  // Clearing look_ and running EndTick here takes the look axes off now, without waiting for the
  // next frame's bracket.
  look_ = engine::Vec2(0.f);
  EndTick();
  // The keys, like the fingers below, are walked in a copy, because releasing one erases it from
  // the member list.
  std::vector<engine::KeyCode> keys = keys_;
  for (engine::KeyCode k : keys) ReleaseKey(k);
  if (pointerHeld_) PointerUp(pointerAt_);
  const auto fingers = fingers_;
  for (const auto& [f, at] : fingers) TouchUp(f, at);
}

float Pilot::DeltaTime() const {
  return engine_->Clock().unscaledDeltaTime;
}

void Pilot::BeginTick(float stepTime) {
  stepTime_ = stepTime;
  look_ = engine::Vec2(0.f);
}

void Pilot::EndTick() {
  // A look of (5, 0) followed by two idle ticks sets the axes, clears them, then leaves them
  // alone: lookHeld_ remembers whether the previous tick set them.
  const bool want = look_.x != 0.f || look_.y != 0.f;
  if (want) {
    input_.SetAxis("Mouse X", look_.x);
    input_.SetAxis("Mouse Y", look_.y);
  } else if (lookHeld_) {
    input_.ClearAxis("Mouse X");
    input_.ClearAxis("Mouse Y");
  }
  lookHeld_ = want;
}

}  // namespace game::autoplay

#pragma once
// The order of one frame (Engine::Frame):
//
//  1. Input is sampled (or injected): Subsystem::BeginFrame.
//  2. Physics: 0..n fixed steps of Time::FixedDeltaTime() game time, at most
//     TimeState::maxFixedStepsPerFrame per frame. Each step: FixedUpdate of every started
//     component, then Subsystem::FixedStep (the physics world steps and sends the
//     collision/trigger enter/exit callbacks from diffing contact pairs).
//  3. Start of components that have not started (also ones created by earlier Starts),
//     then Update.
//  4. Timed sequences resume; tweens advance; Subsystem::AfterUpdate.
//  5. LateUpdate; deferred destroys; a pending scene load; the settings store hands this
//     frame's changes to its writer; Subsystem::EndFrame (rendering).
//
// Scene load: the builder makes every object; then Awake and OnEnable of each component in
// creation order (components on inactive objects wait until first activated); Start of all
// of them comes in step 3 of the next frame, before any Update.
// Instantiate at run time: Awake/OnEnable inside Instantiate, Start before the first Update.

namespace engine {

class Scene;

// Engine-side services that take part in the frame (physics, input, audio, rendering...).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterUpdate() {}
  virtual void EndFrame() {}
  virtual void OnSceneUnloading(Scene&) {}
  // After the new scene's Awake/OnEnable.
  virtual void OnSceneLoaded(Scene&) {}
  // Before the components hear of it (Engine::SendApplicationPause).
  virtual void OnApplicationPause(bool /*paused*/) {}
};

}  // namespace engine

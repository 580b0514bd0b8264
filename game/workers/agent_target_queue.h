#pragma once
// AgentTargetQueue: feeds the navigation agent on its object one target point after another
// (first in, first out) and runs each point's own logic (IDestination) when it is queued,
// while it is walked to and when it is reached. With nothing queued, an agent that is not
// marked available goes back to `restPos`.
//
// A point someone else stands on counts as reached once the agent has come as close as it
// can and stood there for a moment.
//
// A point already at the back of the queue is not queued again, and neither is the point the
// agent has just reached and still stands at: callers that ask for the same point every frame
// (the worker waiting for a truck) would otherwise grow the queue, and the point's own tweens,
// without end.
#include <deque>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_agent.h"

class IDestination;

class AgentTargetQueue : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;  // the point steered to now, or none
  engine::Ref<engine::SceneObject> restPos;  // where an idle agent goes
  engine::Ref<engine::SceneObject> prevPoint;  // the last point reached
  engine::Ref<engine::NavAgent> ai;            // taken from the own object when enabled
  std::deque<engine::Ref<engine::SceneObject>> targets;

  // False when the point was not queued (none given, or a repeat of the one at the back).
  bool AddTarget(engine::SceneObject* point);
  void RemoveTarget();
  // Stops the agent where it stands (its destination becomes its own position).
  void GotoRest();
  size_t QueuedCount() const { return targets.size(); }

  void OnEnable() override;
  void Update() override;
  const char* TypeName() const override { return "AgentTargetQueue"; }

  // The point's IDestination, if it has one.
  static IDestination* DestinationOf(engine::SceneObject* point);

 private:
  // Asks the agent for `to` unless that is what it was last asked and still heads for: the
  // agent snaps a destination onto the mesh, so its own destination rarely equals the point.
  void Steer(const engine::Vec3& to);
  // True once the agent has stood still close to its target for a moment: the point is
  // taken (the player stands on it), and waiting would never end.
  bool Blocked(const engine::NavAgent& agent);

  engine::Vec3 askedFor_{0.f};  // the position last asked for
  engine::Vec3 snapped_{0.f};   // the agent's destination right after that request
  bool asked_ = false;
  float blockedFor_ = 0.f;
  float closest_ = 1e9f;  // the nearest the agent came to its destination lately
};

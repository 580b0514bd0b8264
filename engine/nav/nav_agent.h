#pragma once
// NavAgent: walks its object across the navmesh (a DetourCrowd agent) and writes its position
// to the node every fixed step. The node is at the agent's feet.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class NavAgent : public Behaviour {
 public:
  float radius = 0.4f;
  float height = 1.8f;
  float acceleration = 8.f;
  float stoppingDistance = 0.1f;
  // How hard it keeps its distance from every agent within its query range (a few metres); 0
  // leaves that to the avoidance of oncoming agents, so it can walk up to a point beside one
  // that stands (a worker next to the player).
  float separationWeight = 2.f;
  // Free for the game to mark the agent as taken by a task.
  bool isAvailable = true;
  // Not walked by the crowd: the agent follows its node (moved by something else, such as the
  // player's controller) so that the walking agents see it, and steer round it. Off the mesh
  // it is simply left out until it is back on it.
  bool followNode = false;

  // False (with a warning) when the target is not near the mesh or there is no mesh.
  bool SetDestination(const Vec3& target);
  bool HasDestination() const { return hasDestination_; }
  Vec3 Destination() const { return destination_; }
  void ResetPath();
  // Along the current path corners to the destination (0 without one).
  float RemainingDistance() const;
  // Has a destination and is within the stopping distance of it.
  bool HasReached() const;
  bool IsStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  float MaxSpeed() const { return maxSpeed_; }
  void SetMaxSpeed(float speed);
  Vec3 Velocity() const;
  bool IsOnNavMesh() const;
  // Moves the agent (and node) without walking.
  bool Warp(const Vec3& position);

  void OnEnable() override;
  void OnDisable() override;
  const char* TypeName() const override { return "NavAgent"; }

 private:
  friend class NavMesh;
  // What the crowd is given for the agent. A mesh still baking takes the agents in as they
  // stood when its geometry was taken, as a build at that moment would have.
  struct Standing {
    Vec3 position{0.f};
    float radius, height, acceleration, separationWeight, maxSpeed;
    bool followNode;
  };
  Standing Now() const;
  void AddToCrowd();
  void AddToCrowd(const Standing& as);
  void RemoveFromCrowd();
  void RequestMove();
  void AfterCrowdUpdate();
  void BeforeCrowdUpdate(float dt);

  float maxSpeed_ = 3.5f;
  int index_ = -1;
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;
  bool pathPending_ = false;  // a move was asked for and the crowd has not planned it yet
  Vec3 destination_{0.f};
  Vec3 followed_{0.f};  // where a following agent's node was at the last step
};

}  // namespace engine

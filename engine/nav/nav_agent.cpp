/*
 * Links a scene node to an agent in the Detour crowd. NavMesh adds and removes agents as the mesh
 * is built or changed, and calls BeforeCrowdUpdate() and AfterCrowdUpdate() around each crowd
 * step. A walking agent's position goes from the crowd to the node; with followNode it goes the
 * other way. index_ is the crowd slot, or -1 outside the crowd, and the destination is kept here
 * so that it outlives the slot.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCrowd.h>
#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"

namespace engine {
namespace {

// Half sizes of the search box, so a point may be up to 2 m away along x and z and 4 m in height.
const float kSearchExtents[3] = {2.f, 4.f, 2.f};
constexpr float kFollowMaxSpeed = 20.f;  // m/s; a following agent's own speed is its node's
constexpr float kFollowJump = 2.f;       // m in one step: a teleport, placed afresh

// A template because it reads the same fields from a live NavAgent and from a Standing snapshot.
// The ranges grow with the radius: 0.4 m gives a 4.8 m neighbour query and 12 m for path
// optimization.
template <class Agent>
dtCrowdAgentParams ParamsFor(const Agent& a, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = maxSpeed;
  p.collisionQueryRange = a.radius * 12.f;
  p.pathOptimizationRange = a.radius * 30.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE;
  if (a.separationWeight > 0.f) p.updateFlags |= DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = a.separationWeight;
  return p;
}

}  // namespace

void NavAgent::OnEnable() {
  NavMesh::Get().Register(this);
}

void NavAgent::OnDisable() {
  if (NavMesh* n = NavMesh::Find()) n->Unregister(this);
}

// The values must follow the order in which Standing declares its fields.
NavAgent::Standing NavAgent::Now() const {
  return {node().Position(), radius, height, acceleration, separationWeight, maxSpeed_, followNode};
}

bool NavAgent::IsOnNavMesh() const {
  if (NavMesh* nav = NavMesh::Find()) nav->Crowd();  // a mesh still baking takes it in
  return index_ >= 0;
}

void NavAgent::AddToCrowd() {
  AddToCrowd(Now());
}

// Crowd() may finish a pending bake, which can itself add this agent. index_ is therefore tested
// after that call, or the agent could take two slots.
void NavAgent::AddToCrowd(const Standing& as) {
  NavMesh* nav = NavMesh::Find();
  if (!nav || !nav->Crowd() || index_ >= 0) return;
  const Vec3 p = as.position;
  if (!IsFinite(p)) {
    Log::Warning("NavAgent on '" + Name() + "': refused non-finite position");
    return;
  }
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  nav->Query()->findNearestPoly(&p.x, kSearchExtents, &filter, &ref, nearest);
  if (!ref) {
    if (!as.followNode) Log::Warning("NavAgent on '" + Name() + "' is not near the navmesh");
    return;
  }
  dtCrowdAgentParams params = ParamsFor(as, as.maxSpeed);
  if (as.followNode) {
    // Seen by the others, moved by nobody but its node.
    params.updateFlags = 0;
    params.maxSpeed = kFollowMaxSpeed;
    params.maxAcceleration = 1000.f;
    // The node's own position is stored, not the point snapped to the mesh, because
    // BeforeCrowdUpdate() compares it with the next node position.
    followed_ = p;
  }
  index_ = nav->Crowd()->addAgent(nearest, &params);
  if (index_ < 0) {
    Log::Warning("NavAgent on '" + Name() + "': the crowd is full");
    return;
  }
  // Takes up an unfinished walk again, for example after a tile rebuild took the agent out of the
  // crowd and put it back.
  if (hasDestination_ && !arrived_ && !stopped_) RequestMove();
}

void NavAgent::RemoveFromCrowd() {
  NavMesh* nav = NavMesh::Find();
  if (nav && nav->Crowd() && index_ >= 0) nav->Crowd()->removeAgent(index_);
  index_ = -1;
}

void NavAgent::RequestMove() {
  NavMesh* nav = NavMesh::Find();
  if (!nav || !nav->Crowd() || index_ < 0) return;
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  // The polygon is looked up for each request, since a reference kept from earlier may belong to a
  // tile that has been replaced.
  nav->Query()->findNearestPoly(&destination_.x, kSearchExtents, &filter, &ref, nearest);
  if (ref) {
    nav->Crowd()->requestMoveTarget(index_, ref, nearest);
    // The crowd's corners still describe the old path until its next update.
    pathPending_ = true;
  }
}

// A refused target leaves the previous destination in force. An accepted one is stored even when
// the agent is outside the crowd or stopped; AddToCrowd() or SetStopped(false) requests the move
// later.
bool NavAgent::SetDestination(const Vec3& target) {
  if (!IsFinite(target)) {
    Log::Warning("NavAgent on '" + Name() + "': refused non-finite destination");
    return false;
  }
  NavMesh* nav = NavMesh::Find();
  Vec3 onMesh;
  if (!nav || !nav->SamplePosition(target, kSearchExtents[0], onMesh)) {
    Log::Warning("NavAgent on '" + Name() + "': destination is not on the navmesh");
    return false;
  }
  destination_ = onMesh;
  hasDestination_ = true;
  arrived_ = false;
  if (!stopped_) RequestMove();
  return true;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  NavMesh* nav = NavMesh::Find();
  if (nav && nav->Crowd() && index_ >= 0) nav->Crowd()->resetMoveTarget(index_);
}

float NavAgent::RemainingDistance() const {
  if (!hasDestination_) return 0.f;
  NavMesh* nav = NavMesh::Find();
  const Vec3 pos = node().Position();
  // Without usable corners the straight line is the answer, which is never longer than the real
  // path.
  if (!nav || !nav->Crowd() || index_ < 0 || arrived_ || pathPending_) return glm::length(destination_ - pos);
  const dtCrowdAgent* ag = nav->Crowd()->getAgent(index_);
  float total = 0.f;
  Vec3 last = pos;
  // From (0, 0, 0) with corners (3, 0, 0) and (3, 0, 4) the sum is 3 + 4 = 7. If the last corner
  // is not the path's end and the destination is (3, 0, 10), another 6 is added.
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
    total += glm::length(c - last);
    last = c;
  }
  // Corners cover only the next few turns; the rest is at least the straight line.
  const bool complete = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!complete) total += glm::length(destination_ - last);
  return total;
}

bool NavAgent::HasReached() const {
  // The 0.01 m floor lets an agent with a stopping distance of 0 arrive despite rounding.
  return hasDestination_ && (arrived_ || RemainingDistance() <= std::max(stoppingDistance, 0.01f));
}

// Stopping drops only the crowd's target; the destination stays, so the walk can resume.
void NavAgent::SetStopped(bool stopped) {
  if (stopped == stopped_) return;
  stopped_ = stopped;
  NavMesh* nav = NavMesh::Find();
  if (!nav || !nav->Crowd() || index_ < 0) return;
  if (stopped) {
    nav->Crowd()->resetMoveTarget(index_);
  } else if (hasDestination_ && !arrived_) {
    RequestMove();
  }
}

void NavAgent::SetMaxSpeed(float speed) {
  if (!std::isfinite(speed) || speed < 0.f) {
    Log::Warning("NavAgent on '" + Name() + "': refused max speed " + std::to_string(speed));
    return;
  }
  maxSpeed_ = speed;
  NavMesh* nav = NavMesh::Find();
  if (nav && nav->Crowd() && index_ >= 0) {
    // The crowd replaces the whole parameter block, so the other values are filled in again along
    // with the speed.
    const dtCrowdAgentParams params = ParamsFor(*this, maxSpeed_);
    nav->Crowd()->updateAgentParameters(index_, &params);
  }
}

Vec3 NavAgent::Velocity() const {
  NavMesh* nav = NavMesh::Find();
  if (!nav || !nav->Crowd() || index_ < 0) return Vec3(0.f);
  const dtCrowdAgent* ag = nav->Crowd()->getAgent(index_);
  return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

// Leaves the crowd and joins it again at the new place, keeping any destination. The node has
// moved even when the result is false because there is no mesh nearby or the crowd is full; only a
// non-finite position changes nothing.
bool NavAgent::Warp(const Vec3& position) {
  if (!IsFinite(position)) {
    Log::Warning("NavAgent on '" + Name() + "': refused non-finite warp");
    return false;
  }
  RemoveFromCrowd();
  node().SetPosition(position);
  if (NavMesh* nav = NavMesh::Find(); nav && !nav->EnsureBuilt()) return false;  // building adds it
  AddToCrowd();
  return index_ >= 0;
}

void NavAgent::BeforeCrowdUpdate(float dt) {
  if (!followNode) return;
  NavMesh* nav = NavMesh::Find();
  if (!nav || !nav->Crowd()) return;
  const Vec3 p = node().Position();
  if (!IsFinite(p)) return;
  // A long jump would turn into a huge velocity, so the agent is placed afresh instead.
  if (index_ >= 0 && glm::length(p - followed_) > kFollowJump) RemoveFromCrowd();
  if (index_ < 0) {
    // An agent off the mesh tries again at each step, and AddToCrowd() gives no warning for a
    // following one.
    AddToCrowd();
    return;
  }
  dtCrowdAgent* ag = nav->Crowd()->getEditableAgent(index_);
  if (!ag || !ag->active) return;
  // Moves along the mesh surface towards the node, so the agent's position stays on the mesh even
  // if the node is beside it.
  ag->corridor.movePosition(&p.x, nav->Query(), nav->Crowd()->getFilter(ag->params.queryFilterType));
  dtVcopy(ag->npos, ag->corridor.getPos());
  // Moving 0.1 m in a 0.02 s step gives 5 m/s, which the other agents use to steer round it. A
  // nonzero vel or dvel also keeps CrowdAtRest() from skipping the update.
  const Vec3 v = dt > 0.f ? (p - followed_) / dt : Vec3(0.f);
  dtVcopy(ag->vel, &v.x);
  dtVcopy(ag->nvel, &v.x);
  dtVcopy(ag->dvel, &v.x);
  followed_ = p;
}

void NavAgent::AfterCrowdUpdate() {
  NavMesh* nav = NavMesh::Find();
  if (!nav || !nav->Crowd() || index_ < 0 || followNode) return;
  const dtCrowdAgent* ag = nav->Crowd()->getAgent(index_);
  if (!ag->active) return;
  node().SetPosition(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]));
  // Once planning is over the corners belong to the new path. Clearing the flag before the arrival
  // test lets RemainingDistance() use them in this same step.
  if (ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING && ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
      ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    pathPending_ = false;
  // arrived_ stays set until SetDestination() or ResetPath(), so an agent pushed away afterwards
  // does not walk back. Dropping the target also lets CrowdAtRest() count it as idle.
  if (hasDestination_ && !arrived_ && !stopped_ && RemainingDistance() <= std::max(stoppingDistance, 0.01f)) {
    // Arrived: stop here instead of creeping onto the exact point.
    arrived_ = true;
    nav->Crowd()->resetMoveTarget(index_);
  }
}

}  // namespace engine

/*
 * Keeps a queue of points and walks the agent to the front one. AddTarget appends; each Update
 * drops destroyed points, steers to the front, runs its per-frame logic and, on arrival, calls
 * RemoveTarget, which takes it off the queue and executes it. A point therefore stays in `targets`
 * for the whole walk, with `target` naming the same point. Steer remembers its last request so
 * that it can be called every frame.
 */
#include "game/workers/agent_target_queue.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/workers/i_destination.h"

namespace {
// Compared with squared distances, which saves the root: 1e-10 means 0.00001 m.
constexpr float kSameDestinationSq = 1e-10f;
constexpr float kStillThereSq = 0.5f * 0.5f;  // m, horizontally
constexpr float kCloseEnough = 1.2f;          // m from a point someone else stands on
constexpr float kProgress = 0.05f;            // m nearer that counts as getting there
constexpr float kBlockedSeconds = 0.6f;

float DistanceSq(const engine::Vec3& a, const engine::Vec3& b) {
  const engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

IDestination* AgentTargetQueue::DestinationOf(engine::SceneObject* point) {
  return point ? point->GetComponent<IDestination>() : nullptr;
}

void AgentTargetQueue::OnEnable() {
  ai = Owner().GetComponent<engine::NavAgent>();
}

bool AgentTargetQueue::AddTarget(engine::SceneObject* point) {
  if (!point) return false;
  // Only the back is compared, so A, B, A can be queued but A, A cannot.
  if (!targets.empty() && targets.back().Get() == point) return false;
  if (targets.empty() && !target && prevPoint.Get() == point) {
    // Reached and still standing there: nothing to walk to, nothing to run again.
    engine::NavAgent* agent = ai.Get();
    engine::Vec3 d = point->node().Position() - Owner().node().Position();
    d.y = 0.f;
    // Height is ignored. At 0.4 m from the point 0.16 is below 0.25 and the repeat is refused; at
    // 0.6 m 0.36 is not, and the point is queued again.
    if (agent && agent->HasReached() && DistanceSq(d, engine::Vec3(0.f)) < kStillThereSq) return false;
  }
  targets.emplace_back(point);
  // Runs at queueing time, possibly long before the agent sets off for this point.
  if (IDestination* d = DestinationOf(point)) d->ExecuteWhenTargetSet(&Owner());
  return true;
}

void AgentTargetQueue::Steer(const engine::Vec3& to) {
  engine::NavAgent* agent = ai.Get();
  if (!agent) return;
  // Asked already, still heading there, and not "arrived" somewhere else (moved meanwhile).
  if (asked_ && agent->HasDestination() && DistanceSq(askedFor_, to) < kSameDestinationSq &&
      DistanceSq(agent->Destination(), snapped_) < kSameDestinationSq &&
      !(agent->HasReached() && DistanceSq(agent->node().Position(), snapped_) > kStillThereSq))
    return;
  // A refused request leaves the remembered one untouched, so the next call tries again.
  if (!agent->SetDestination(to)) return;
  asked_ = true;
  askedFor_ = to;
  snapped_ = agent->Destination();
}

void AgentTargetQueue::Update() {
  engine::NavAgent* agent = ai.Get();
  if (!agent) return;
  // Points destroyed while queued can neither be walked to nor run.
  while (!targets.empty() && !targets.front()) targets.pop_front();
  if (!targets.empty()) {
    // Taken anew each frame, so a point that moves is followed.
    target = targets.front();
    Steer(target->node().Position());
  }
  if (engine::SceneObject* t = target.Get())
    if (IDestination* d = DestinationOf(t)) d->CheckOnUpdate(&Owner());
  // Comes after CheckOnUpdate because that may change the agent's destination, as TruckPoint does.
  // Blocked is asked last and its timer runs only while the agent is neither stopped nor there.
  if (agent->IsStopped() || agent->HasReached() || Blocked(*agent)) RemoveTarget();
}

bool AgentTargetQueue::Blocked(const engine::NavAgent& agent) {
  // Someone stands on the point: close to it, and no nearer for a moment, counts as there.
  if (!agent.HasDestination()) return false;
  engine::Vec3 d = agent.Destination() - agent.node().Position();
  d.y = 0.f;
  const float left = std::sqrt(DistanceSq(d, engine::Vec3(0.f)));
  // Progress is measured from the last recorded distance, not from the last frame. From 1.0 m,
  // 0.98 and 0.96 let the timer run on, and 0.94 records a new nearest distance and restarts it.
  if (left > kCloseEnough || left < closest_ - kProgress) {
    closest_ = left;
    blockedFor_ = 0.f;
    return false;
  }
  blockedFor_ += engine::Time::DeltaTime();
  if (blockedFor_ < kBlockedSeconds) return false;
  blockedFor_ = 0.f;
  // Set to 2.2 m, beyond the 1.2 m limit, so the first close frame of the next approach counts as
  // progress and starts the timer from zero.
  closest_ = kCloseEnough + 1.f;
  return true;
}

void AgentTargetQueue::RemoveTarget() {
  engine::NavAgent* agent = ai.Get();
  if (!targets.empty()) {
    engine::Ref<engine::SceneObject> front = targets.front();
    // Popped and cleared before Execute, so the point's logic meets a queue without it and may add
    // new targets. prevPoint must be taken before `target` is cleared; AddTarget uses it to refuse
    // a repeat.
    targets.pop_front();
    if (IDestination* d = DestinationOf(front.Get())) {
      prevPoint = target;
      target = nullptr;
      d->Execute(&Owner());
    } else {
      engine::Log::Warning(std::string("Factory Execution Failed ") + (target ? target->Name() : std::string()));
      target = nullptr;
    }
    return;
  }
  // Nothing is queued, so this can run every frame; Steer drops the repeated requests.
  if (agent && !agent->isAvailable)
    if (engine::SceneObject* rest = restPos.Get()) Steer(rest->node().Position());
}

void AgentTargetQueue::GotoRest() {
  engine::NavAgent* agent = ai.Get();
  // Goes round Steer, so the agent's destination no longer matches the remembered one. The queue
  // is untouched, and a later Update can steer to the front point again.
  if (agent && target) agent->SetDestination(Owner().node().Position());
}

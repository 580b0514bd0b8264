/*
 * Builds a walking figure from simple meshes and makes a sorting worker out of one.
 * BuildHumanFigure makes the body with its collider and navigation agent and gives the limb joints
 * to the animator. BuildSortingWorker then makes the walk points, places a figure at the rest
 * point and adds the queue, the states and the worker to its root. The states and the worker point
 * at each other, so both are created before either is wired.
 */
#include "game/workers/worker_template.h"

#include "engine/nav/nav_agent.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/workers/agent_target_queue.h"
#include "game/workers/destination_points.h"
#include "game/workers/human_animator.h"
#include "game/workers/sorting_worker.h"
#include "game/workers/sorting_worker_states.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;
using namespace palette;
namespace meshes = engine::meshes;

namespace {

// Goes with the leg length: legs 0.82 long put the boots' centres at 0.08, and with a radius of
// 0.092 they just reach the floor.
constexpr float kHipHeight = 0.9f;
constexpr float kShoulderHeight = 1.45f;
constexpr float kWalkSpeed = 2.2f;  // m/s: an unhurried walk

// A joint at `at` under `parent` with its limb hanging from it (a capsule `length` long).
SceneObject* Limb(engine::Scene& s, const std::string& name, SceneObject* parent, const Vec3& at, float radius,
                  float length, engine::Vec4 color, engine::Vec4 endColor) {
  // The joint is the pivot and the meshes hang below it, so turning it swings the whole limb from
  // the shoulder or hip. For an arm 0.6 long the capsule's centre is at -0.3 and the hand at -0.6.
  SceneObject* joint = s.CreateObject(name, parent);
  joint->node().SetLocalPosition(at);
  engine::MakeMeshObject(s, "Limb", meshes::Capsule(radius, length, 10), color, {0.f, -length * 0.5f, 0.f},
                         &joint->node());
  engine::MakeMeshObject(s, "End", meshes::Sphere(radius * 1.15f, 10, 6), endColor, {0.f, -length, 0.f},
                         &joint->node());
  return joint;
}

SceneObject* Point(engine::Scene& s, const std::string& name, SceneObject* parent, const Placement& at) {
  return kit::Group(s, name, parent, at);
}

}  // namespace

HumanFigure BuildHumanFigure(engine::Scene& s, SceneObject* parent, const std::string& name, const Placement& at,
                             engine::Vec4 clothes) {
  HumanFigure f;
  SceneObject* root = f.root = kit::Group(s, name, parent, at);
  SceneObject* torso = s.CreateObject("Torso", root);
  // Heights under the torso count from the hips: the chest at 0.3 is 1.2 above the floor, the head
  // at 0.8 is 1.7.
  torso->node().SetLocalPosition({0.f, kHipHeight, 0.f});
  engine::MakeMeshObject(s, "Chest", meshes::RoundedBox({0.44f, 0.6f, 0.26f}, 0.08f), clothes, {0.f, 0.3f, 0.f},
                         &torso->node());
  // Wider and deeper than the chest by 0.02, so it stands out 0.01 on each side and its faces do
  // not coincide with the chest's.
  engine::MakeMeshObject(s, "Vest", meshes::RoundedBox({0.46f, 0.34f, 0.28f}, 0.06f), kHiVis, {0.f, 0.38f, 0.f},
                         &torso->node());
  engine::MakeMeshObject(s, "Head", meshes::Sphere(0.13f, 14, 10), kSkin, {0.f, 0.8f, 0.f}, &torso->node());
  engine::MakeMeshObject(s, "Cap", meshes::Cylinder(0.135f, 0.07f, 14), kSafetyOrange, {0.f, 0.9f, 0.f},
                         &torso->node());
  // From the floor to the torso's own space: 1.45 - 0.9 = 0.55.
  const float shoulderY = kShoulderHeight - kHipHeight;
  SceneObject* leftArm = Limb(s, "ArmLeft", torso, {-0.29f, shoulderY, 0.f}, 0.06f, 0.6f, clothes, kSkin);
  SceneObject* rightArm = Limb(s, "ArmRight", torso, {0.29f, shoulderY, 0.f}, 0.06f, 0.6f, clothes, kSkin);
  // Legs hang from the root and arms from the torso, so a leaning torso takes the arms, head and
  // hands along and leaves the legs standing.
  SceneObject* leftLeg = Limb(s, "LegLeft", root, {-0.12f, kHipHeight, 0.f}, 0.08f, 0.82f, clothes, kBoots);
  SceneObject* rightLeg = Limb(s, "LegRight", root, {0.12f, kHipHeight, 0.f}, 0.08f, 0.82f, clothes, kBoots);
  // Held in front of the chest, where both arms meet in the carrying pose.
  f.hands = kit::Group(s, "Hands", torso, {{0.f, 0.25f, -0.5f}});

  // Others bump into the figure, and it is never pushed over: a kinematic capsule that follows it.
  auto* capsule = root->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.8f);
  // Half the height, so the capsule spans 0 to 1.8 and stands on the floor.
  capsule->SetCenter({0.f, 0.9f, 0.f});
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);

  auto* agent = root->AddComponent<engine::NavAgent>();
  // A little more than the collider's 0.3, so the agent counts as 0.05 wider on each side than the
  // body that others bump into.
  agent->radius = 0.35f;
  agent->height = 1.8f;
  agent->stoppingDistance = 0.15f;
  agent->separationWeight = 0.f;  // steps round whoever comes its way, yet walks up beside them
  agent->SetMaxSpeed(kWalkSpeed);
  auto* animator = f.animator = root->AddComponent<HumanAnimator>();
  animator->torso = torso;
  animator->leftArm = leftArm;
  animator->rightArm = rightArm;
  animator->leftLeg = leftLeg;
  animator->rightLeg = rightLeg;
  animator->agent = agent;
  return f;
}

SortingWorkerRefs BuildSortingWorker(engine::Scene& s, SceneObject* parent, const Placement& rest,
                                     const Placement& conveyor, const Vec3& dropAbove) {
  SortingWorkerRefs refs;
  // Beside the figure and not under it: as its children the targets would move along with the
  // worker.
  SceneObject* points = kit::Group(s, "WorkerPoints", parent, {});
  refs.restPoint = Point(s, "WorkerRest", points, rest);
  refs.restPoint->AddComponent<RestPoint>();
  refs.conveyorPoint = Point(s, "WorkerConveyor", points, conveyor);
  refs.conveyorPoint->AddComponent<ConveyorPoint>();
  SceneObject* sorting = Point(s, "WorkerSorting", points, conveyor);
  // No walk target, so it gets no destination component; the states only read its position.
  refs.dropPoint = Point(s, "WorkerDrop", points, {dropAbove, 0.f});

  HumanFigure f = BuildHumanFigure(s, parent, "SortingWorker", rest, kOveralls);
  refs.root = f.root;
  // The worker is never free for a task: with nothing queued it goes back to rest.
  f.root->GetComponent<engine::NavAgent>()->isAvailable = false;
  auto* queue = f.root->AddComponent<AgentTargetQueue>();
  // The same point as restPosition below; if they differed, the queue and GotoRest would send the
  // worker to different places.
  queue->restPos = refs.restPoint;
  auto* states = refs.states = f.root->AddComponent<SortingWorkerStates>();
  auto* worker = refs.worker = f.root->AddComponent<SortingWorker>();
  // Awake can find the queue, the worker and the animator on its own, but has no such fallback for
  // the points and the hands.
  states->restPosition = refs.restPoint;
  states->conveyorPosition = refs.conveyorPoint;
  states->sortingPosition = sorting;
  states->trashPickPoint = f.hands;
  states->conveyorDropPoint = refs.dropPoint;
  states->agentQueue = queue;
  states->_sortingWorker = worker;
  states->_animator = f.animator;
  worker->sortingWorkerStates = states;
  return refs;
}

}  // namespace game

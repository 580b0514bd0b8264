#pragma once
// PhysicsWorld: the physics Subsystem of one engine. It owns one Bullet world for the loaded
// scene (rebuilt from scratch, in creation order, whenever a scene loads), keeps the Bullet
// objects in step with the components, steps it at the fixed rate, writes poses back and
// sends the contact callbacks. Bullet types stay out of this header.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/frame.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;
namespace detail {
struct PhysicsObject;
}

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine's world, created on first use.
  static PhysicsWorld& Get();
  static PhysicsWorld* Find();

  void FixedStep(float dt) override;
  void OnSceneUnloading(Scene& scene) override;
  void OnSceneLoaded(Scene& scene) override;

  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // `ignore`: an object whose colliders the ray passes through (the caster itself).
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    uint32_t layerMask, bool ignoreTriggers,
                                    const SceneObject* ignore = nullptr);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                    uint32_t layerMask, bool ignoreTriggers);
  // Sweeps a capsule (segment point1-point2 between the cap centres) and returns the first
  // solid it would touch. Triggers and `ignore`'s own colliders are skipped.
  std::optional<RaycastHit> CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                        const Vec3& direction, float maxDistance, uint32_t layerMask,
                                        const SceneObject* ignore);
  // One solid collision object reaching into a box, as queries see it.
  struct BoxEntry {
    const void* object = nullptr;
    const void* shape = nullptr;
    int shapeRevision = 0;  // a compound's children changed
    int layer = 0;
    int flags = 0;
    float pose[12] = {};
    float bounds[6] = {};
    bool operator==(const BoxEntry&) const = default;
  };
  // Every solid collider (triggers and `ignore`'s own aside) whose bounds reach the axis-aligned
  // box, with its pose and bounds, in a fixed order. While two snapshots are equal, a query
  // that stays inside the box answers alike: a body standing still need not ask again.
  void SnapshotBox(const Vec3& min, const Vec3& max, uint32_t layerMask, const SceneObject* ignore,
                   std::vector<BoxEntry>& out, bool ignoreTriggers = true);
  // A box overlap asked again and again (a load area's contents each frame): the last answer,
  // kept while the query and everything the box's bounds reach stay as they were.
  // What a query asked again and again keeps: its last parameters (with the world and its
  // revision) and what its bounds reached then.
  template <class Key>
  struct WatchedQuery {
    bool valid = false;
    bool watched = false;  // `snapshot` holds what was in reach at the last answer
    Key key{};
    std::vector<BoxEntry> snapshot, scratch;
  };
  struct BoxQuery {
    const PhysicsWorld* world = nullptr;
    uint64_t revision = 0;
    Vec3 center{0.f}, halfExtents{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    uint32_t layerMask = 0;
    bool ignoreTriggers = false;
    bool operator==(const BoxQuery&) const = default;
  };
  struct BoxOverlapCache : WatchedQuery<BoxQuery> {
    std::vector<Collider*> hits;
  };
  // A ray cast again and again (the player's aim each frame), kept the same way.
  struct RayQuery {
    const PhysicsWorld* world = nullptr;
    uint64_t revision = 0;
    Vec3 origin{0.f}, direction{0.f};
    float maxDistance = 0.f;
    uint32_t layerMask = 0;
    bool ignoreTriggers = false;
    const SceneObject* ignore = nullptr;
    bool operator==(const RayQuery&) const = default;
  };
  struct RaycastCache : WatchedQuery<RayQuery> {
    std::optional<RaycastHit> hit;
  };
  // The same answer as Raycast, from `cache` when nothing the ray's bounds reach changed.
  const std::optional<RaycastHit>& Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, bool ignoreTriggers,
                                           const SceneObject* ignore, RaycastCache& cache);
  // The same answer as OverlapBox, from `cache` when nothing in reach changed.
  const std::vector<Collider*>& OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& rotation, uint32_t layerMask,
                                           bool ignoreTriggers, BoxOverlapCache& cache);
  // True when the capsule overlaps a solid collider (other than `ignore`'s) by more than `skin`.
  bool CheckCapsule(const Vec3& point1, const Vec3& point2, float radius, uint32_t layerMask,
                    const SceneObject* ignore);

  // Pose to draw a dynamic body at: between its last two steps by Time's fixed-step alpha.
  bool InterpolatedPose(const SceneObject& object, Vec3& position, Quat& rotation) const;

  // Static solid colliders in creation order (level geometry for navigation).
  std::vector<Collider*> StaticColliders();

  // Brings Bullet in line with pending component changes (done before every step and query).
  void Flush();
  // A fresh Bullet world with every registered object re-added in creation order.
  void Rebuild();
  size_t ObjectCount() const;
  // Sleeping bodies currently out of Bullet's per-step work (they still collide and are found
  // by queries; anything that wakes them puts them back).
  size_t ParkedCount() const;
  uint64_t StepCount() const;
  // Changes whenever an object's Bullet objects are made again or taken out (a collider added,
  // removed, resized, moved to another layer).
  uint64_t Revision() const;
  btDiscreteDynamicsWorld* BulletWorld() const;

  // Component registration (called from the components' OnEnable/OnDisable).
  void Attach(Collider* c);
  void Detach(Collider* c);
  void Attach(Rigidbody* rb);
  void Detach(Rigidbody* rb);
  void Attach(WheelCollider* w);
  void Detach(WheelCollider* w);
  void MarkDirty(detail::PhysicsObject* record);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

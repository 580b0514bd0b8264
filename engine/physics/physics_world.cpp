#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {
namespace detail {

Collider* PhysicsObject::ColliderAt(const btCollisionObject* o, int childIndex) const {
  const int ownIndex = o->getUserIndex();
  if (ownIndex >= 0)
    return ownIndex < static_cast<int>(own.size()) ? own[static_cast<size_t>(ownIndex)].collider : nullptr;
  if (compound) {
    return childIndex >= 0 && childIndex < static_cast<int>(bodyColliders.size())
               ? bodyColliders[static_cast<size_t>(childIndex)]
               : nullptr;
  }
  return bodyColliders.empty() ? nullptr : bodyColliders.front();
}

}  // namespace detail

using detail::BodyKind;
using detail::PhysicsObject;
using detail::RecordOf;

namespace {

// Solid contacts count as touching within this distance (resting contacts hover around 0).
constexpr float kContactOffset = 0.01f;
// A body whose points all moved slower than its sleep threshold for this long sleeps, whatever
// the bodies it touches do.
constexpr float kRestSeconds = 0.5f;
// A body flying faster than this (m/s) hits what it meets: a throw, a fall.
constexpr float kHitSpeed = 1.f;
constexpr float kMaxRayDistance = 1e5f;

bool IsTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

std::string Describe(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

namespace detail {

// Wheels see what their chassis collides with, never the chassis itself or triggers.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(btCollisionWorld* world, const PhysicsObject* self, const PhysicsWorld* physics)
      : world_(world), self_(self), physics_(physics) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
      const PhysicsObject* self = nullptr;
      const PhysicsWorld* physics = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsObject* r = RecordOf(o);
        if (!r || r == self || IsTriggerObject(o)) return false;
        return physics->LayersCollide(self->layer, r->layer);
      }
    } cb(from, to);
    cb.self = self_;
    cb.physics = physics_;
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btCollisionWorld* world_;
  const PhysicsObject* self_;
  const PhysicsWorld* physics_;
};

}  // namespace detail

namespace detail {

// Keeps manifolds it was told to hide out of the list the step walks, without destroying
// them (their points and warm-start impulses come back with them).
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void Detach(btPersistentManifold* m) {
    const int i = m->m_index1a;
    const int last = m_manifoldsPtr.size() - 1;
    m_manifoldsPtr.swap(i, last);
    m_manifoldsPtr[i]->m_index1a = i;
    m_manifoldsPtr.pop_back();
  }
  void Attach(btPersistentManifold* m) {
    m->m_index1a = m_manifoldsPtr.size();
    m_manifoldsPtr.push_back(m);
  }
};

// Bullet runs several loops over every collision object each step, asleep or not: bounds,
// kinematic state, island building (union-find init, tags, sorting, activation store), the
// per-body integration lists, and every broadphase pair and manifold. A sleeping body is taken
// out of all of them ("parked"):
// - out of the object array and the non-static list, flagged static so the island code never
//   merges it; its broadphase proxy stays, so queries and new pairs with moving objects see it;
// - its pairs with other frozen objects (parked bodies, static solids at rest) leave the pair
//   cache, their collision algorithms and manifolds kept aside ("stashed") untouched; they
//   return as they were as soon as either side thaws.
// Before the islands are built, every parked body that Bullet's island logic could wake (it
// shares a pair with an unparked body, directly or through other parked ones) is put back with
// its pairs, so the islands, wake-ups and contacts are the ones Bullet computes with everything
// in place.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(Dispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dispatcher_(dispatcher) {}
  ~DynamicsWorld() override { DropStash(); }

  static bool IsParked(const btCollisionObject* o) { return o->getWorldArrayIndex() < 0; }
  // Pairs between two frozen objects need no collision detection until one of them thaws.
  static bool Frozen(const btCollisionObject* o) {
    if (IsParked(o)) return true;
    return o->isStaticObject() && o->hasContactResponse() && !o->isActive();
  }

  void Park(PhysicsObject& r) {
    btRigidBody* body = r.body.get();
    if (r.parked || !body) return;
    m_nonStaticRigidBodies.remove(body);
    const int index = body->getWorldArrayIndex();
    if (index >= 0 && index < m_collisionObjects.size() && m_collisionObjects[index] == body) {
      const int last = m_collisionObjects.size() - 1;
      m_collisionObjects.swap(index, last);
      m_collisionObjects.pop_back();
      if (index < last) m_collisionObjects[index]->setWorldArrayIndex(index);
    } else {
      m_collisionObjects.remove(body);
    }
    body->setWorldArrayIndex(-1);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // As for any fixed object: a manifold with an awake body belongs to that body's island
    // (a stale tag would file it under an island that no longer exists).
    body->setIslandTag(-1);
    body->setCompanionId(-1);
    r.parked = true;
    if (r.rigidbody) r.rigidbody->Apply();  // massless: fixed for the awake bodies it touches
    r.poseHeld = false;
    ++parked_;
    stashPending_ = true;
  }

  void Unpark(PhysicsObject& r) {
    btRigidBody* body = r.body.get();
    if (!r.parked || !body) return;
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    body->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(body);
    m_nonStaticRigidBodies.push_back(body);
    r.parked = false;
    if (r.rigidbody) r.rigidbody->Apply();  // its mass back
    if (!(body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) body->setGravity(m_gravity);
    --parked_;
    Thaw(body);
  }

  // Puts back the stashed pairs of `o` (it is about to move, change or leave the world).
  void Thaw(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || stash_.empty()) return;
    for (size_t i = 0; i < stash_.size();) {
      if (stash_[i].proxy0 != proxy && stash_[i].proxy1 != proxy) {
        ++i;
        continue;
      }
      Restore(stash_[i]);
      stash_[i] = std::move(stash_.back());
      stash_.pop_back();
    }
  }

  // Hides the pairs between frozen objects; run after the bodies that fell asleep parked.
  void StashFrozenPairs() {
    if (!stashPending_) return;
    stashPending_ = false;
    struct Callback : btOverlapCallback {
      DynamicsWorld* world = nullptr;
      bool processOverlap(btBroadphasePair& pair) override {
        if (!Frozen(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
            !Frozen(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
          return false;
        StashedPair s{pair.m_pProxy0, pair.m_pProxy1, pair.m_algorithm, {}};
        if (s.algorithm) {
          btManifoldArray manifolds;
          s.algorithm->getAllContactManifolds(manifolds);
          for (int i = 0; i < manifolds.size(); ++i) {
            world->dispatcher_->Detach(manifolds[i]);
            s.manifolds.push_back(manifolds[i]);
          }
        }
        pair.m_algorithm = nullptr;  // kept: the cache must not destroy it
        world->stash_.push_back(std::move(s));
        return true;
      }
    } callback;
    callback.world = this;
    getPairCache()->processAllOverlappingPairs(&callback, dispatcher_);
  }
  void MarkStashPending() { stashPending_ = true; }

  // Destroys every stashed pair (the world is being emptied).
  void DropStash() {
    for (StashedPair& s : stash_) Destroy(s);
    stash_.clear();
  }

  // Sleeping dynamic bodies that share a pair, live or stashed, with `o`.
  void SleepersTouching(const btCollisionObject* o, std::vector<PhysicsObject*>& out) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    auto consider = [&](const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
      if (a != proxy && b != proxy) return;
      auto* other = static_cast<btCollisionObject*>((a == proxy ? b : a)->m_clientObject);
      PhysicsObject* r = RecordOf(other);
      if (r && r->kind == BodyKind::Dynamic && r->body.get() == other && !other->isActive()) out.push_back(r);
    };
    btOverlappingPairCache* cache = getPairCache();
    const int n = cache->getNumOverlappingPairs();
    const btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
    for (int i = 0; i < n; ++i) consider(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
    for (const StashedPair& st : stash_) consider(st.proxy0, st.proxy1);
  }

  int ParkedCount() const { return parked_; }
  size_t StashedCount() const { return stash_.size(); }

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }

  void calculateSimulationIslands() override {
    if (parked_ > 0) UnparkIslandMembers();
    btDiscreteDynamicsWorld::calculateSimulationIslands();
  }

 private:
  struct StashedPair {
    btBroadphaseProxy* proxy0;
    btBroadphaseProxy* proxy1;
    btCollisionAlgorithm* algorithm;
    std::vector<btPersistentManifold*> manifolds;
  };

  void Restore(StashedPair& s) {
    for (btPersistentManifold* m : s.manifolds) dispatcher_->Attach(m);
    btOverlappingPairCache* cache = getPairCache();
    btBroadphasePair* pair = cache->findPair(s.proxy0, s.proxy1);
    if (!pair) pair = cache->addOverlappingPair(s.proxy0, s.proxy1);
    if (pair && !pair->m_algorithm) {
      pair->m_algorithm = s.algorithm;
    } else {
      Destroy(s);  // the broadphase made a new pair meanwhile, or none is wanted any more
    }
    s.algorithm = nullptr;
  }

  void Destroy(StashedPair& s) {
    if (!s.algorithm) return;
    for (btPersistentManifold* m : s.manifolds) {
      if (m->m_index1a >= dispatcher_->getNumManifolds() ||
          dispatcher_->getManifoldByIndexInternal(m->m_index1a) != m)
        dispatcher_->Attach(m);  // its algorithm releases it from the list
    }
    s.algorithm->~btCollisionAlgorithm();
    dispatcher_->freeCollisionAlgorithm(s.algorithm);
    s.algorithm = nullptr;
  }

  enum class Reach { None, Alone, WithPile };

  // What `o` (not parked) does to a parked body it shares a pair with. Resting bodies sleep
  // on their own (WriteBack), so an awake neighbour is no reason to wake: one that barely
  // moves meets a parked body as fixed. One that moves wakes that body alone; a hit, a body
  // game code moved or pushed, or one such a wake put back wakes every parked body resting
  // against it too (the island Bullet would wake). An awake kinematic solid and a body that
  // never sleeps wake what they touch, as in Bullet.
  static Reach ReachOf(const btCollisionObject* o) {
    if (o->isKinematicObject())
      return o->hasContactResponse() && o->getActivationState() != ISLAND_SLEEPING ? Reach::Alone : Reach::None;
    if (!o->mergesSimulationIslands()) return Reach::None;
    const auto* body = btRigidBody::upcast(o);
    const PhysicsObject* r = RecordOf(o);
    if (!body || !r) return Reach::WithPile;
    if (r->carrier || r->stirred) return Reach::WithPile;
    if (body->getActivationState() == DISABLE_DEACTIVATION) return Reach::Alone;
    if (!body->isActive()) return Reach::None;
    const float linear = body->getLinearVelocity().length();
    const float angular = body->getAngularVelocity().length();
    if (linear > kHitSpeed) return Reach::WithPile;
    if (linear > 2.f * body->getLinearSleepingThreshold() || angular > 2.f * body->getAngularSleepingThreshold())
      return Reach::Alone;
    return Reach::None;
  }

  // Repeats over the pairs until no parked body is reached by an unparked one; in a quiet
  // step that is one pass that unparks nothing.
  void UnparkIslandMembers() {
    btOverlappingPairCache* cache = getPairCache();
    std::vector<std::pair<PhysicsObject*, bool>> reached;
    do {
      reached.clear();
      const int n = cache->getNumOverlappingPairs();
      btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
      for (int i = 0; i < n; ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const bool p0 = IsParked(o0), p1 = IsParked(o1);
        if (p0 == p1) continue;
        const Reach reach = ReachOf(p0 ? o1 : o0);
        if (reach == Reach::None) continue;
        if (PhysicsObject* r = RecordOf(p0 ? o0 : o1)) reached.emplace_back(r, reach == Reach::WithPile);
      }
      // Unparking restores pairs into the cache: not while walking it.
      for (auto& [r, pile] : reached) {
        Unpark(*r);
        r->carrier = r->carrier || pile;
        // Woken alone: one step to answer the push, keeping its rest time, so it is asleep
        // again after it unless the push set it moving (Bullet would restart its rest).
        if (!r->carrier && r->body->getActivationState() == ISLAND_SLEEPING)
          r->body->setActivationState(WANTS_DEACTIVATION);
      }
    } while (!reached.empty() && parked_ > 0);
  }

  Dispatcher* dispatcher_;
  std::vector<StashedPair> stash_;
  int parked_ = 0;
  bool stashPending_ = false;
};

void Wake(PhysicsObject& r, bool byGame) {
  if (!r.body) return;
  if (r.parked && r.dynamicsWorld) r.dynamicsWorld->Unpark(r);
  r.body->activate(true);
  r.stirred = r.stirred || byGame;
}

}  // namespace detail

struct PhysicsWorld::Impl {
  // Layer matrix and body kinds decide which pairs exist at all: static-static and
  // kinematic-static solids never pair; triggers pair with anything that moves.
  struct Filter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  struct TouchPair {
    int a = 0, b = 0;  // collider instance ids, a < b
    Ref<Collider> ca, cb;
    // Records outlive their pairs: a collider's pairs are ended before it detaches.
    PhysicsObject* ra = nullptr;
    PhysicsObject* rb = nullptr;
    bool trigger = false;
    bool operator<(const TouchPair& o) const { return a != o.a ? a < o.a : b < o.b; }
  };
  struct Found {
    int a, b;
    Collider* ca;
    Collider* cb;
    PhysicsObject* ra;
    PhysicsObject* rb;
    bool trigger;
    int manifold;
    bool swapped;  // manifold body0 is cb's side
  };
  struct Event {
    bool enter;
    bool trigger;
    int a, b;
    Ref<Collider> ca, cb;
    std::vector<ContactPoint> contacts;  // from ca's point of view
    Vec3 relativeVelocity{0.f};          // ca's side minus cb's
  };

  explicit Impl(PhysicsWorld* owner) : self(owner) {
    std::fill(std::begin(matrix), std::end(matrix), 0xffffffffu);
    filter.impl = this;
    CreateWorld();
  }

  ~Impl() {
    world->DropStash();
    for (auto& r : objects) {
      if (r) RemoveFromWorld(*r);
    }
    DestroyWorld();
  }

  void CreateWorld() {
    // Bullet's default pools (4096 manifolds and algorithms, some 4 MB) are laid out at once,
    // which is most of a world's creation; past the smaller pools it allocates as it goes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<detail::Dispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<detail::DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    config.get());
    world->setGravity(ToBt(gravity));
    // Sleeping bodies do not move: keep their bounds instead of recomputing them every step.
    world->setForceUpdateAllAabbs(false);
    world->getPairCache()->setOverlapFilterCallback(&filter);
  }

  void DestroyWorld() {
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
  }

  bool LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (matrix[a] >> b) & 1u;
  }

  bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const PhysicsObject* r0 = RecordOf(o0);
    const PhysicsObject* r1 = RecordOf(o1);
    if (!r0 || !r1) return true;
    if (r0 == r1) return false;
    if (detail::DynamicsWorld::Frozen(o0) && detail::DynamicsWorld::Frozen(o1)) return false;
    if (!LayersCollide(r0->layer, r1->layer)) return false;
    if (IsTriggerObject(o0) || IsTriggerObject(o1))
      return r0->kind != BodyKind::Static || r1->kind != BodyKind::Static;
    return r0->kind == BodyKind::Dynamic || r1->kind == BodyKind::Dynamic;
  }

  PhysicsObject& Acquire(SceneObject* o) {
    auto it = byOwner.find(o);
    if (it != byOwner.end()) {
      ++it->second->refs;
      return *it->second;
    }
    auto rec = std::make_unique<PhysicsObject>();
    rec->owner = o;
    rec->ownerRef = o;
    rec->order = nextOrder++;
    rec->refs = 1;
    rec->layer = o->Layer();
    PhysicsObject* raw = rec.get();
    objects.push_back(std::move(rec));
    byOwner[o] = raw;
    return *raw;
  }

  void Release(PhysicsObject& r) {
    if (--r.refs > 0) {
      MarkDirty(r);
      return;
    }
    Remove(r);
    settle.erase(std::remove(settle.begin(), settle.end(), &r), settle.end());
    byOwner.erase(r.owner);
    for (auto& slot : objects) {
      if (slot.get() == &r) {
        slot.reset();
        ++holes;
        break;
      }
    }
    if (holes > 64 && holes * 2 > objects.size()) {
      objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
      holes = 0;
    }
  }

  void MarkDirty(PhysicsObject& r) {
    r.dirty = true;
    anyDirty = true;
  }

  void RemoveFromWorld(PhysicsObject& r) {
    ++revision;
    if (r.parked) world->Unpark(r);  // back in the lists Bullet's removal looks in
    for (auto& co : r.own) {
      if (co.object) world->Thaw(co.object.get());
    }
    if (r.vehicle) vehicles.erase(std::remove(vehicles.begin(), vehicles.end(), &r), vehicles.end());
    if (r.vehicle) world->removeVehicle(r.vehicle.get());
    if (r.body) world->removeRigidBody(r.body.get());
    for (auto& co : r.own) {
      if (co.object) world->removeCollisionObject(co.object.get());
    }
    r.vehicle.reset();
    r.raycaster.reset();
    r.body.reset();
    r.compound.reset();
    r.bodyShapes.clear();
    r.bodyColliders.clear();
    r.own.clear();
  }

  static btTransform LocalFrame(const Collider* c, const Vec3& scale) {
    return btTransform(ToBt(c->ShapeRotation()), ToBt(c->Center() * scale));
  }

  void Build(PhysicsObject& r) {
    ++revision;
    r.dirty = false;
    SceneObject* o = r.owner;
    const Node& node = o->node();
    const Vec3 nodePos = node.Position();
    const Quat nodeRot = node.Rotation();
    const bool nodeOk = IsFinite(nodePos) && IsFinite(nodeRot) && glm::length(nodeRot) > 1e-6f;

    const bool hadBody = r.body != nullptr;
    const bool wasDynamic = hadBody && r.kind == BodyKind::Dynamic;
    btTransform pose = btTransform::getIdentity();
    if (hadBody && (r.nodeVersion == node.WorldVersion() || !nodeOk)) {
      pose = r.body->getWorldTransform();  // the body is where the node was last written
    } else if (nodeOk) {
      pose = ToBt(nodePos, glm::normalize(nodeRot));
    } else {
      WarnBadPose(r);
    }
    btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
    if (wasDynamic) {
      linVel = r.body->getLinearVelocity();
      angVel = r.body->getAngularVelocity();
    }

    // Whatever slept against the old body would hang where it was held up.
    std::vector<PhysicsObject*> resting;
    if (wasDynamic) world->SleepersTouching(r.body.get(), resting);
    RemoveFromWorld(r);
    r.layer = o->Layer();
    Rigidbody* rb = r.rigidbody;
    r.kind = !rb ? BodyKind::Static : (rb->isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic);
    Vec3 scale = glm::abs(node.LossyScale());
    if (!IsFinite(scale)) scale = Vec3(1.f);

    std::vector<Collider*> solids, triggers;
    for (Collider* c : r.colliders) {
      if (c->IsMesh() && rb && !c->IsTrigger()) {
        Log::Warning("MeshCollider on '" + o->Name() + "' is ignored: meshes are static geometry only");
        continue;
      }
      (c->IsTrigger() ? triggers : solids).push_back(c);
    }

    if (rb) {
      btCollisionShape* shape = nullptr;
      const bool single = solids.size() == 1 && solids[0]->Center() == Vec3(0.f) &&
                          solids[0]->ShapeRotation() == QuatIdentity();
      if (single) {
        r.bodyShapes.push_back(solids[0]->CreateShape(scale));
        shape = r.bodyShapes.back().get();
        r.bodyColliders.push_back(solids[0]);
      } else if (solids.empty()) {
        r.bodyShapes.push_back(std::make_unique<btEmptyShape>());
        shape = r.bodyShapes.back().get();
      } else {
        r.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (Collider* c : solids) {
          r.bodyShapes.push_back(c->CreateShape(scale));
          r.compound->addChildShape(LocalFrame(c, scale), r.bodyShapes.back().get());
          r.bodyColliders.push_back(c);
        }
        shape = r.compound.get();
      }
      const bool dynamic = r.kind == BodyKind::Dynamic;
      const btScalar mass = dynamic ? rb->mass_ : 0.f;
      btVector3 inertia(0, 0, 0);
      if (dynamic && !solids.empty()) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = pose;
      r.body = std::make_unique<btRigidBody>(info);
      btVector3 centre;
      btScalar radius = 0.f;
      shape->getBoundingSphere(centre, radius);
      r.radius = static_cast<float>(centre.length() + radius);
      btRigidBody* b = r.body.get();
      r.dynamicsWorld = world.get();
      b->setUserPointer(&r);
      b->setUserIndex(-1);
      if (!dynamic) {
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
      }
      world->addRigidBody(b);
      b->setInterpolationWorldTransform(pose);
      rb->Apply();
      if (dynamic) {
        if (wasDynamic) {
          b->setLinearVelocity(linVel);
          b->setAngularVelocity(angVel);
        } else {
          b->setLinearVelocity(ToBt(rb->velocity_));
          b->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
        b->activate(true);
      }
      rb->velocity_ = Vec3(0.f);
      rb->angularVelocity_ = Vec3(0.f);
    } else {
      for (Collider* c : solids) {
        detail::ColliderObject co;
        co.collider = c;
        co.shape = c->CreateShape(scale);
        co.local = LocalFrame(c, scale);
        co.object = std::make_unique<btCollisionObject>();
        AddOwnObject(r, co, pose, false);
        r.own.push_back(std::move(co));
      }
    }
    for (Collider* c : triggers) {
      detail::ColliderObject co;
      co.collider = c;
      co.shape = c->CreateShape(scale);
      co.local = LocalFrame(c, scale);
      co.object = std::make_unique<btGhostObject>();
      AddOwnObject(r, co, pose, true);
      r.own.push_back(std::move(co));
    }
    // Own objects index themselves through their user index.
    for (size_t i = 0; i < r.own.size(); ++i) r.own[i].object->setUserIndex(static_cast<int>(i));

    if (rb && r.kind == BodyKind::Dynamic && !r.wheels.empty()) BuildVehicle(r, pose);

    r.nodeVersion = node.WorldVersion();
    r.previous = r.current = pose;
    r.interpolate = r.kind == BodyKind::Dynamic;
    WakeAll(resting);
  }

  static void WakeAll(const std::vector<PhysicsObject*>& records) {
    for (PhysicsObject* p : records) detail::Wake(*p, false);
  }

  // Takes a record's objects out for good, waking the bodies that slept against its body.
  void Remove(PhysicsObject& r) {
    std::vector<PhysicsObject*> resting;
    if (r.body && r.kind == BodyKind::Dynamic) world->SleepersTouching(r.body.get(), resting);
    RemoveFromWorld(r);
    WakeAll(resting);
  }

  void AddOwnObject(PhysicsObject& r, detail::ColliderObject& co, const btTransform& pose, bool trigger) {
    btCollisionObject* obj = co.object.get();
    obj->setCollisionShape(co.shape.get());
    obj->setWorldTransform(pose * co.local);
    obj->setUserPointer(&r);
    int flags = obj->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= r.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                        : btCollisionObject::CF_KINEMATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Static things sleep so resting bodies next to them cost nothing; moving triggers stay
    // awake so they still meet static geometry.
    // A new static object is awake for its first step so that it meets bodies already
    // asleep inside it (a re-enabled trigger sees what rests in it).
    obj->setActivationState(r.kind == BodyKind::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (r.kind == BodyKind::Static) MarkFresh(r);
    world->addCollisionObject(obj);
  }

  void BuildVehicle(PhysicsObject& r, const btTransform& pose) {
    r.raycaster = std::make_unique<detail::VehicleRaycaster>(world.get(), &r, self);
    btRaycastVehicle::btVehicleTuning tuning;
    r.vehicle = std::make_unique<detail::RestingVehicle>(tuning, r.body.get(), r.raycaster.get());
    r.vehicle->setCoordinateSystem(0, 1, 2);
    r.body->setActivationState(DISABLE_DEACTIVATION);
    world->addVehicle(r.vehicle.get());
    auto at =
        std::lower_bound(vehicles.begin(), vehicles.end(), &r,
                         [](const PhysicsObject* a, const PhysicsObject* b) { return a->order < b->order; });
    vehicles.insert(at, &r);
    const btTransform inv = pose.inverse();
    r.wheelSpin.assign(r.wheels.size(), 0.f);
    for (size_t i = 0; i < r.wheels.size(); ++i) {
      WheelCollider* w = r.wheels[i];
      const btVector3 local = inv * ToBt(w->node().Position());
      // Axle +X with up +Y makes Bullet's rolling direction our forward (-Z).
      r.vehicle->addWheel(local, btVector3(0, -1, 0), btVector3(1, 0, 0), w->suspensionDistance, w->radius,
                          tuning, false);
      w->wheelIndex_ = static_cast<int>(i);
    }
  }

  // A vehicle sleeps on its own rule (see RestingVehicle): Bullet's would read the suspension's
  // push as motion, and its islands never see the wheels' support.
  void RestVehicle(PhysicsObject& r, float dt) {
    detail::RestingVehicle& v = *r.vehicle;
    btRigidBody* b = r.body.get();
    if (r.parked || !b->isActive()) {
      v.stillSeconds = 0.f;
      return;
    }
    const bool driven = std::any_of(r.wheels.begin(), r.wheels.end(),
                                    [](const WheelCollider* w) { return w->IsActiveAndEnabled() && w->motorTorque != 0.f; });
    const bool still = !driven && v.movedLinear.length() < b->getLinearSleepingThreshold() &&
                       v.movedAngular.length() < b->getAngularSleepingThreshold();
    v.stillSeconds = still ? v.stillSeconds + dt : 0.f;
    if (v.stillSeconds <= kRestSeconds || gDisableDeactivation) return;
    v.stillSeconds = 0.f;
    // The velocity stays: on waking, it meets the next step's gravity as it would have.
    b->forceActivationState(ISLAND_SLEEPING);
  }

  void UpdateVehicleControls(PhysicsObject& r, float dt) {
    btRigidBody* b = r.body.get();
    const bool driven = std::any_of(r.wheels.begin(), r.wheels.end(),
                                    [](const WheelCollider* w) { return w->IsActiveAndEnabled() && w->motorTorque != 0.f; });
    if (driven && !b->isActive()) detail::Wake(r);
    // Awake, Bullet's own sleep test stays off it (RestVehicle decides).
    if (b->isActive()) b->setActivationState(DISABLE_DEACTIVATION);
    const float mass = std::max(r.rigidbody->mass_, 1e-3f);
    for (size_t i = 0; i < r.wheels.size(); ++i) {
      WheelCollider* w = r.wheels[i];
      const int idx = static_cast<int>(i);
      btWheelInfo& info = r.vehicle->getWheelInfo(idx);
      const float values[] = {w->motorTorque,      w->brakeTorque,        w->steerAngle,
                              w->radius,           w->suspensionDistance, w->suspensionSpring,
                              w->suspensionDamper, w->frictionSlip};
      bool finite = true;
      for (float v : values) finite = finite && std::isfinite(v);
      if (!finite || w->radius <= 0.f) {
        Log::Warning("WheelCollider on '" + w->Owner().Name() + "': refused non-finite or invalid settings");
        w->motorTorque = w->brakeTorque = w->steerAngle = 0.f;
        if (!std::isfinite(w->radius) || w->radius <= 0.f) w->radius = 0.4f;
        if (!std::isfinite(w->suspensionDistance)) w->suspensionDistance = 0.3f;
        if (!std::isfinite(w->suspensionSpring)) w->suspensionSpring = 35000.f;
        if (!std::isfinite(w->suspensionDamper)) w->suspensionDamper = 4500.f;
        if (!std::isfinite(w->frictionSlip)) w->frictionSlip = 1.5f;
      }
      const bool on = w->IsActiveAndEnabled();
      r.vehicle->applyEngineForce(on ? w->motorTorque / w->radius : 0.f, idx);
      r.vehicle->setBrake(on ? std::max(0.f, w->brakeTorque) / w->radius * dt : 0.f, idx);
      r.vehicle->setSteeringValue(on ? -glm::radians(w->steerAngle) : 0.f, idx);
      info.m_wheelsRadius = w->radius;
      info.m_suspensionRestLength1 = w->suspensionDistance;
      info.m_maxSuspensionTravelCm = w->suspensionDistance * 100.f;
      // Bullet's suspension constants are per unit of chassis mass.
      info.m_suspensionStiffness = w->suspensionSpring / mass;
      info.m_wheelsDampingCompression = w->suspensionDamper / mass;
      info.m_wheelsDampingRelaxation = w->suspensionDamper / mass;
      info.m_frictionSlip = w->frictionSlip;
      info.m_maxSuspensionForce = mass * 200.f;
    }
  }

  void WarnBadPose(PhysicsObject& r) {
    if (r.badPoseWarned) return;
    r.badPoseWarned = true;
    Log::Warning("Physics: refused non-finite pose of '" + r.owner->Name() + "'");
  }

  void Flush() {
    if (!anyDirty) return;
    anyDirty = false;
    for (size_t i = 0; i < objects.size(); ++i) {
      PhysicsObject* r = objects[i].get();
      if (r && r->dirty) Build(*r);
    }
  }

  void CheckLayers() {
    // Nothing to look for while no object anywhere changed its layer since the last look
    // (objects added since were built with the layer they have).
    const uint64_t changes = SceneObject::LayerChanges();
    if (changes == layersCheckedAt) return;
    layersCheckedAt = changes;
    for (auto& up : objects) {
      if (up && up->owner->Layer() != up->layer) MarkDirty(*up);
    }
  }

  // One pass before the step: layer changes (rebuilt at once), then poses the game set.
  void SyncFromNodes() {
    for (auto& up : objects) {
      if (!up) continue;
      PhysicsObject& r = *up;
      if (r.owner->Layer() != r.layer) Build(r);
      if (r.kind == BodyKind::Dynamic) {
        r.wasActive = !r.parked && r.body->isActive();  // parked bodies are asleep
        if (r.wasActive) r.lastVelocity = r.body->getLinearVelocity();
      }
      r.steppedAwake = r.kind == BodyKind::Kinematic || r.wasActive || r.fresh;
      const Node& node = r.owner->node();
      const uint64_t version = node.WorldVersion();
      if (version == r.nodeVersion) continue;
      r.nodeVersion = version;
      const Vec3 p = node.Position();
      const Quat q = node.Rotation();
      if (!IsFinite(p) || !IsFinite(q) || glm::length(q) < 1e-6f) {
        WarnBadPose(r);
        continue;
      }
      r.badPoseWarned = false;
      const btTransform t = ToBt(p, glm::normalize(q));
      if (r.body) {
        btRigidBody* b = r.body.get();
        b->setWorldTransform(t);
        if (r.kind == BodyKind::Dynamic) {
          // Teleported by game code: no interpolation across the jump.
          b->setInterpolationWorldTransform(t);
          detail::Wake(r);
          r.previous = r.current = t;
          r.wasActive = r.steppedAwake = true;
        }
        world->updateSingleAabb(b);
      }
      if (r.kind == BodyKind::Static && !r.own.empty()) {
        // Moved static geometry must meet bodies asleep against it (awake before its bounds
        // change, so the broadphase pairs it with them).
        for (auto& co : r.own) {
          co.object->setActivationState(ACTIVE_TAG);
          world->Thaw(co.object.get());
        }
        MarkFresh(r);
        r.steppedAwake = true;
      }
      for (auto& co : r.own) {
        co.object->setWorldTransform(t * co.local);
        world->updateSingleAabb(co.object.get());
      }
    }
  }

  void MarkFresh(PhysicsObject& r) {
    r.fresh = true;
    if (std::find(settle.begin(), settle.end(), &r) == settle.end()) settle.push_back(&r);
  }

  void WriteBack() {
    for (auto& up : objects) {
      if (!up || up->kind != BodyKind::Dynamic) continue;
      PhysicsObject& r = *up;
      r.stirred = r.carrier = false;
      if (r.parked) {  // asleep throughout (whatever wakes it unparks it first)
        if (!r.poseHeld) {
          r.previous = r.current;
          r.poseHeld = true;
        }
        continue;
      }
      btRigidBody* b = r.body.get();
      // At rest long enough while its island is still awake (something it touches barely
      // moves): asleep on its own, so a pile falls asleep body by body (see ReachOf).
      if (b->isActive() && b->getActivationState() != DISABLE_DEACTIVATION && !gDisableDeactivation &&
          b->getDeactivationTime() > kRestSeconds) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
      }
      const bool active = b->isActive();
      if (!active) world->Park(r);
      if (!active && !r.wasActive) {  // asleep throughout: cannot have moved
        r.previous = r.current;
        continue;
      }
      const btTransform& t = b->getWorldTransform();
      if (!active && t == r.current) {
        r.previous = r.current;
        continue;
      }
      r.previous = r.current;
      r.current = t;
      Node& node = r.owner->node();
      node.SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()));
      r.nodeVersion = node.WorldVersion();
      for (auto& co : r.own) {
        co.object->setWorldTransform(t * co.local);
        co.object->setActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
      }
    }
  }

  // ---- contacts ------------------------------------------------------------------------

  void CollectTouching(std::vector<Found>& found) {
    found.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      PhysicsObject* r0 = RecordOf(o0);
      PhysicsObject* r1 = RecordOf(o1);
      if (!r0 || !r1) continue;
      if (!r0->steppedAwake && !r1->steppedAwake) continue;  // not updated: carried over as it was
      const bool trigger = IsTriggerObject(o0) || IsTriggerObject(o1);
      const float threshold = trigger ? 0.f : kContactOffset;
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > threshold) continue;
        Collider* c0 = r0->ColliderAt(o0, pt.m_index0);
        Collider* c1 = r1->ColliderAt(o1, pt.m_index1);
        if (!c0 || !c1) break;
        const int id0 = c0->InstanceId(), id1 = c1->InstanceId();
        if (id0 < id1) {
          found.push_back({id0, id1, c0, c1, r0, r1, trigger, i, false});
        } else {
          found.push_back({id1, id0, c1, c0, r1, r0, trigger, i, true});
        }
        break;  // every point of one manifold belongs to the same collider pair
      }
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
      if (x.a != y.a) return x.a < y.a;
      if (x.b != y.b) return x.b < y.b;
      return x.manifold < y.manifold;
    });
  }

  static Vec3 VelocityOf(const Collider* c) {
    const PhysicsObject* r = c->record_;
    if (!r || !r->body) return Vec3(0.f);
    return ToGlm(r->kind == BodyKind::Dynamic ? r->lastVelocity : r->body->getLinearVelocity());
  }

  void FillContacts(Event& ev, const std::vector<Found>& found, size_t first, size_t last) {
    for (size_t k = first; k < last; ++k) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(found[k].manifold);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (!found[k].trigger && pt.getDistance() > kContactOffset) continue;
        ContactPoint cp;
        // Bullet's normal points from body1 to body0; ours from the other side to ca's.
        const bool caIsBody0 = !found[k].swapped;
        cp.normal = ToGlm(pt.m_normalWorldOnB) * (caIsBody0 ? 1.f : -1.f);
        cp.point = ToGlm(caIsBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
        cp.separation = pt.getDistance();
        cp.thisCollider = found[k].ca;
        cp.otherCollider = found[k].cb;
        ev.contacts.push_back(cp);
      }
    }
  }

  // Pairs between objects that were all asleep during the step kept their (unchanged)
  // manifolds; only the rest are re-read and diffed. Resting piles cost next to nothing.
  void DiffContacts() {
    CollectTouching(found);
    std::vector<TouchPair> next;
    next.reserve(touching.size() + 8);
    std::vector<Event> events;
    size_t i = 0, j = 0;
    while (i < touching.size() || j < found.size()) {
      const bool takeOld =
          j >= found.size() ||
          (i < touching.size() &&
           (touching[i].a != found[j].a ? touching[i].a < found[j].a : touching[i].b < found[j].b));
      const bool same = i < touching.size() && j < found.size() && touching[i].a == found[j].a &&
                        touching[i].b == found[j].b;
      if (takeOld && !same && !touching[i].ra->steppedAwake && !touching[i].rb->steppedAwake) {
        next.push_back(std::move(touching[i++]));  // frozen: left out of `found`, unchanged
        continue;
      }
      if (same || !takeOld) {
        size_t end = j + 1;
        while (end < found.size() && found[end].a == found[j].a && found[end].b == found[j].b) ++end;
        if (same) {
          next.push_back(touching[i]);
          ++i;
        } else {
          const Found& f = found[j];
          next.push_back({f.a, f.b, f.ca, f.cb, f.ra, f.rb, f.trigger});
          if (!suppress) {
            Event ev{true, f.trigger, f.a, f.b, f.ca, f.cb, {}, Vec3(0.f)};
            if (!f.trigger) {
              FillContacts(ev, found, j, end);
              ev.relativeVelocity = VelocityOf(f.ca) - VelocityOf(f.cb);
            }
            events.push_back(std::move(ev));
          }
        }
        j = end;
      } else {
        const TouchPair& old = touching[i];
        if (!suppress) events.push_back({false, old.trigger, old.a, old.b, old.ca, old.cb, {}, Vec3(0.f)});
        ++i;
      }
    }
    touching.swap(next);
    // Exits before enters, each in pair order.
    std::stable_partition(events.begin(), events.end(), [](const Event& e) { return !e.enter; });
    for (Event& ev : events) Dispatch(ev);
  }

  bool StillTouching(int a, int b) const {
    TouchPair key;
    key.a = a;
    key.b = b;
    return std::binary_search(touching.begin(), touching.end(), key);
  }

  void Dispatch(Event& ev) {
    if (ev.enter && !StillTouching(ev.a, ev.b)) return;  // ended by an earlier callback
    Collider* ca = ev.ca.Get();
    Collider* cb = ev.cb.Get();
    if (!ca || !cb) return;
    if (!ev.enter) {
      Vec3 rel = VelocityOf(ca) - VelocityOf(cb);
      ev.relativeVelocity = rel;
    }
    SendTo(ev, *ca, *cb, false);
    ca = ev.ca.Get();
    cb = ev.cb.Get();
    if (!ca || !cb) return;
    if (ev.enter && !StillTouching(ev.a, ev.b)) return;
    SendTo(ev, *cb, *ca, true);
  }

  static void SendTo(const Event& ev, Collider& self, Collider& other, bool mirrored) {
    SceneObject& obj = self.Owner();
    if (obj.IsDestroying()) return;
    std::vector<Ref<Component>> targets;
    targets.reserve(obj.Components().size());
    for (auto& c : obj.Components()) targets.emplace_back(c.get());
    if (ev.trigger) {
      for (auto& t : targets) {
        Component* c = t.Get();
        if (!c || c->IsDestroying()) continue;
        if (ev.enter) {
          c->OnTriggerEnter(other);
        } else {
          c->OnTriggerExit(other);
        }
      }
      return;
    }
    Collision col;
    col.collider = &other;
    col.rigidbody = other.AttachedRigidbody();
    col.object = &other.Owner();
    col.relativeVelocity = mirrored ? -ev.relativeVelocity : ev.relativeVelocity;
    col.contacts = ev.contacts;
    if (mirrored) {
      for (ContactPoint& cp : col.contacts) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
    }
    for (auto& t : targets) {
      Component* c = t.Get();
      if (!c || c->IsDestroying()) continue;
      if (ev.enter) {
        c->OnCollisionEnter(col);
      } else {
        c->OnCollisionExit(col);
      }
    }
  }

  // A collider going away ends its contacts at once, with exits to both sides.
  void EndContacts(Collider* c) {
    const int id = c->InstanceId();
    std::vector<Event> events;
    std::vector<TouchPair> keep;
    keep.reserve(touching.size());
    for (TouchPair& p : touching) {
      if (p.a == id || p.b == id) {
        if (!suppress) events.push_back({false, p.trigger, p.a, p.b, p.ca, p.cb, {}, Vec3(0.f)});
      } else {
        keep.push_back(p);
      }
    }
    if (keep.size() == touching.size()) return;
    touching = std::move(keep);
    for (Event& ev : events) Dispatch(ev);
  }

  PhysicsWorld* self;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<detail::Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<detail::DynamicsWorld> world;
  Filter filter;
  std::vector<std::unique_ptr<PhysicsObject>> objects;             // registration order, null = removed
  std::unordered_map<const SceneObject*, PhysicsObject*> byOwner;  // lookup only, never iterated
  size_t holes = 0;
  uint64_t nextOrder = 1;
  bool anyDirty = false;
  bool suppress = false;
  uint32_t matrix[32];
  Vec3 gravity{0.f, -9.81f, 0.f};
  std::vector<TouchPair> touching;  // sorted by (a, b)
  std::vector<Found> found;
  std::vector<PhysicsObject*> settle;    // static records whose objects sleep after the next step
  std::vector<PhysicsObject*> vehicles;  // records with a raycast vehicle, in creation order
  uint64_t steps = 0;
  uint64_t revision = 0;
  uint64_t layersCheckedAt = ~uint64_t{0};  // SceneObject::LayerChanges() at the last CheckLayers  // bumped whenever a record's Bullet objects are made or taken out
};

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
  Engine& e = Engine::Current();
  if (PhysicsWorld* w = e.GetSubsystem<PhysicsWorld>()) return *w;
  return *e.AddSubsystem(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* PhysicsWorld::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *impl_;
  m.Flush();
  m.SyncFromNodes();
  for (PhysicsObject* r : m.vehicles) m.UpdateVehicleControls(*r, dt);
  m.world->stepSimulation(dt, 0, dt);
  ++m.steps;
  for (PhysicsObject* r : m.vehicles) m.RestVehicle(*r, dt);
  // Fresh static objects have met what rests against them: asleep from now on.
  std::vector<PhysicsObject*> settled;
  settled.swap(m.settle);
  for (PhysicsObject* r : settled) {
    r->fresh = false;
    if (r->kind != BodyKind::Static) continue;
    for (auto& co : r->own) co.object->setActivationState(ISLAND_SLEEPING);
    m.world->MarkStashPending();
  }
  m.WriteBack();
  for (PhysicsObject* r : m.vehicles) {
    for (size_t i = 0; i < r->wheels.size(); ++i) {
      r->wheelSpin[i] = r->vehicle->getWheelInfo(static_cast<int>(i)).m_rotation;
    }
  }
  m.DiffContacts();
  // After the contact diff: it still reads the manifolds of bodies that fell asleep this step.
  m.world->StashFrozenPairs();
}

void PhysicsWorld::OnSceneUnloading(Scene&) {
  // The old scene's objects are about to go: no exit callbacks into a dying scene.
  impl_->suppress = true;
  impl_->touching.clear();
}

void PhysicsWorld::OnSceneLoaded(Scene&) {
  impl_->suppress = false;
  Rebuild();
}

void PhysicsWorld::Rebuild() {
  Impl& m = *impl_;
  m.world->DropStash();
  for (auto& r : m.objects) {
    if (!r) continue;
    if (r->body && r->kind == BodyKind::Dynamic && r->rigidbody) {
      r->rigidbody->velocity_ = ToGlm(r->body->getLinearVelocity());
      r->rigidbody->angularVelocity_ = ToGlm(r->body->getAngularVelocity());
    }
    m.RemoveFromWorld(*r);
  }
  m.DestroyWorld();
  m.CreateWorld();
  m.touching.clear();
  for (auto& r : m.objects) {
    if (r) m.MarkDirty(*r);
  }
  m.Flush();
}

void PhysicsWorld::Flush() {
  impl_->Flush();
}
size_t PhysicsWorld::ObjectCount() const {
  return impl_->byOwner.size();
}
size_t PhysicsWorld::ParkedCount() const {
  return static_cast<size_t>(impl_->world->ParkedCount());
}
uint64_t PhysicsWorld::StepCount() const {
  return impl_->steps;
}
uint64_t PhysicsWorld::Revision() const {
  return impl_->revision;
}
btDiscreteDynamicsWorld* PhysicsWorld::BulletWorld() const {
  return impl_->world.get();
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->gravity;
}
void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!IsFinite(gravity)) {
    Log::Warning("Physics: refused non-finite gravity " + Describe(gravity));
    return;
  }
  impl_->gravity = gravity;
  impl_->world->setGravity(ToBt(gravity));
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("Physics: layer out of range 0-31 (" + std::to_string(a) + ", " + std::to_string(b) + ")");
    return;
  }
  Impl& m = *impl_;
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    m.matrix[a] |= 1u << b;
    m.matrix[b] |= 1u << a;
  } else {
    m.matrix[a] &= ~(1u << b);
    m.matrix[b] &= ~(1u << a);
  }
  // Re-adding re-evaluates the pairs of the affected objects.
  for (auto& r : m.objects) {
    if (r && (r->layer == a || r->layer == b)) m.MarkDirty(*r);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->LayersCollide(a, b);
}

// ---- queries ------------------------------------------------------------------------------

namespace {

struct QueryFilter {
  uint32_t mask = LayerMask::kEverything;
  bool ignoreTriggers = false;
  const PhysicsObject* ignore = nullptr;
  bool Accepts(const btCollisionObject* o) const {
    const PhysicsObject* r = RecordOf(o);
    if (!r || r == ignore) return false;
    if (!LayerMask::Contains(mask, r->layer)) return false;
    return !(ignoreTriggers && IsTriggerObject(o));
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
  QueryFilter filter;
  int childIndex = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  QueryFilter filter;
  int childIndex = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Collects colliders that truly overlap the query object (negative or zero distance).
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const btCollisionObject* query = nullptr;
  float maxDistance = 0.f;
  std::vector<Collider*> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > maxDistance) return 0;
    const bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsQuery ? index1 : index0;
    if (const PhysicsObject* r = RecordOf(other)) {
      if (Collider* c = r->ColliderAt(other, index)) hits.push_back(c);
    }
    return 0;
  }
};

btQuaternion SegmentRotation(const Vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-6f) return btQuaternion::getIdentity();
  const Vec3 d = axis / len;
  const btVector3 up(0, 1, 0);
  const btVector3 to = ToBt(d);
  if (up.dot(to) > 0.99999f) return btQuaternion::getIdentity();
  if (up.dot(to) < -0.99999f) return btQuaternion(btVector3(1, 0, 0), SIMD_PI);
  return shortestArcQuat(up, to);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool ignoreTriggers,
                                                const SceneObject* ignore) {
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Warning("Physics.Raycast: refused non-finite ray " + Describe(origin) + " -> " +
                 Describe(direction));
    return std::nullopt;
  }
  const float len = glm::length(direction);
  if (len < 1e-8f || maxDistance <= 0.f) return std::nullopt;
  Impl& m = *impl_;
  m.CheckLayers();
  m.Flush();
  const float dist = std::min(maxDistance, kMaxRayDistance);
  const Vec3 dir = direction / len;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  RayCallback cb(from, to);
  cb.filter.mask = layerMask;
  cb.filter.ignoreTriggers = ignoreTriggers;
  if (ignore) {
    auto it = m.byOwner.find(ignore);
    if (it != m.byOwner.end()) cb.filter.ignore = it->second;
  }
  m.world->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const PhysicsObject* r = RecordOf(cb.m_collisionObject);
  RaycastHit hit;
  hit.collider = r->ColliderAt(cb.m_collisionObject, cb.childIndex);
  hit.rigidbody = r->rigidbody;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * dist;
  if (!hit.collider) return std::nullopt;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& rotation, uint32_t layerMask,
                                                bool ignoreTriggers) {
  if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(rotation) || glm::length(rotation) < 1e-6f) {
    Log::Warning("Physics.OverlapBox: refused non-finite box at " + Describe(center));
    return {};
  }
  Impl& m = *impl_;
  m.CheckLayers();
  m.Flush();
  btBoxShape box(ToBt(glm::abs(halfExtents)));
  box.setMargin(0.f);  // the exact box: nothing within a margin counts as inside
  btCollisionObject query;
  query.setCollisionShape(&box);
  query.setWorldTransform(ToBt(center, glm::normalize(rotation)));
  OverlapCallback cb;
  cb.filter.mask = layerMask;
  cb.filter.ignoreTriggers = ignoreTriggers;
  cb.query = &query;
  m.world->contactTest(&query, cb);
  std::vector<Collider*>& hits = cb.hits;
  std::sort(hits.begin(), hits.end(),
            [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  return hits;
}

namespace {
// After a query was answered afresh: what it asked and what was in reach become the cache's.
template <class Key>
void Remember(PhysicsWorld::WatchedQuery<Key>& cache, const Key& key, bool sameQuery) {
  cache.snapshot.swap(cache.scratch);
  cache.watched = sameQuery;
  cache.valid = true;
  cache.key = key;
}
}  // namespace

const std::optional<RaycastHit>& PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction,
                                                       float maxDistance, uint32_t layerMask,
                                                       bool ignoreTriggers, const SceneObject* ignore,
                                                       RaycastCache& cache) {
  Impl& m = *impl_;
  m.CheckLayers();
  m.Flush();
  const RayQuery key{this, m.revision, origin, direction, maxDistance, layerMask, ignoreTriggers, ignore};
  const bool sameQuery = cache.valid && cache.key == key;
  // A ray that moves each frame (a walking player's aim) is cast without watching its
  // surroundings; one asked alike twice running is watched from then on.
  cache.scratch.clear();
  const float len = glm::length(direction);
  if (sameQuery && IsFinite(origin) && IsFinite(direction) && len >= 1e-8f && maxDistance > 0.f) {
    // The segment Bullet walks, and a hair around it for rounding.
    const Vec3 end = origin + direction / len * std::min(maxDistance, kMaxRayDistance);
    const Vec3 pad{1e-3f};
    SnapshotBox(glm::min(origin, end) - pad, glm::max(origin, end) + pad, layerMask, ignore,
                cache.scratch, ignoreTriggers);
    if (cache.watched && cache.scratch == cache.snapshot) return cache.hit;
  }
  cache.hit = Raycast(origin, direction, maxDistance, layerMask, ignoreTriggers, ignore);
  Remember(cache, key, sameQuery);
  return cache.hit;
}

const std::vector<Collider*>& PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                       const Quat& rotation, uint32_t layerMask,
                                                       bool ignoreTriggers, BoxOverlapCache& cache) {
  Impl& m = *impl_;
  m.CheckLayers();
  m.Flush();
  const Vec3 half = glm::abs(halfExtents);
  const BoxQuery key{this, m.revision, center, half, rotation, layerMask, ignoreTriggers};
  const bool sameQuery = cache.valid && cache.key == key;
  // What the box's bounds reach, as the broadphase sees it: the narrow phase answers alike
  // while none of it moved, changed shape or left, and nothing new came in.
  // A box that moves (a truck driving off) is not watched until it stands still again.
  cache.scratch.clear();
  if (sameQuery && IsFinite(center) && IsFinite(half) && IsFinite(rotation) &&
      glm::length(rotation) > 1e-6f) {
    Vec3 reach{0.f};
    const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
    for (int col = 0; col < 3; ++col) reach += glm::abs(r[col]) * half[col];
    SnapshotBox(center - reach, center + reach, layerMask, nullptr, cache.scratch, ignoreTriggers);
    if (cache.watched && cache.scratch == cache.snapshot) return cache.hits;
  }
  cache.hits = OverlapBox(center, halfExtents, rotation, layerMask, ignoreTriggers);
  Remember(cache, key, sameQuery);
  return cache.hits;
}

namespace {
struct SnapshotCallback : btBroadphaseAabbCallback {
  QueryFilter filter;
  std::vector<PhysicsWorld::BoxEntry>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.Accepts(o)) return true;
    PhysicsWorld::BoxEntry e;
    e.object = o;
    const btCollisionShape* shape = o->getCollisionShape();
    e.shape = shape;
    if (shape && shape->isCompound()) e.shapeRevision = static_cast<const btCompoundShape*>(shape)->getUpdateRevision();
    e.layer = RecordOf(o)->layer;
    e.flags = o->getCollisionFlags();
    const btTransform& t = o->getWorldTransform();
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) e.pose[row * 3 + col] = t.getBasis()[row][col];
    for (int i = 0; i < 3; ++i) {
      e.pose[9 + i] = t.getOrigin()[i];
      e.bounds[i] = proxy->m_aabbMin[i];
      e.bounds[3 + i] = proxy->m_aabbMax[i];
    }
    out->push_back(e);
    return true;
  }
};
}  // namespace

void PhysicsWorld::SnapshotBox(const Vec3& min, const Vec3& max, uint32_t layerMask, const SceneObject* ignore,
                               std::vector<BoxEntry>& out, bool ignoreTriggers) {
  out.clear();
  Impl& m = *impl_;
  m.Flush();
  SnapshotCallback cb;
  cb.filter.mask = layerMask;
  cb.filter.ignoreTriggers = ignoreTriggers;
  if (ignore) {
    auto it = m.byOwner.find(ignore);
    if (it != m.byOwner.end()) cb.filter.ignore = it->second;
  }
  cb.out = &out;
  m.world->getBroadphase()->aabbTest(ToBt(min), ToBt(max), cb);
  // The broadphase's tree reshapes itself as it goes: its order says nothing.
  std::sort(out.begin(), out.end(), [](const BoxEntry& a, const BoxEntry& b) {
    return std::less<const void*>()(a.object, b.object);
  });
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                                                    const Vec3& direction, float maxDistance,
                                                    uint32_t layerMask, const SceneObject* ignore) {
  if (!IsFinite(point1) || !IsFinite(point2) || !IsFinite(direction) || !std::isfinite(radius) ||
      !std::isfinite(maxDistance)) {
    Log::Warning("Physics.CapsuleCast: refused non-finite input at " + Describe(point1));
    return std::nullopt;
  }
  const float len = glm::length(direction);
  if (len < 1e-8f || maxDistance <= 0.f || radius <= 0.f) return std::nullopt;
  Impl& m = *impl_;
  m.Flush();
  const Vec3 dir = direction / len;
  btCapsuleShape capsule(radius, glm::length(point2 - point1));
  const btQuaternion rot = SegmentRotation(point2 - point1);
  const Vec3 mid = (point1 + point2) * 0.5f;
  const btTransform from(rot, ToBt(mid)), to(rot, ToBt(mid + dir * maxDistance));
  SweepCallback cb(from.getOrigin(), to.getOrigin());
  cb.filter.mask = layerMask;
  cb.filter.ignoreTriggers = true;
  if (ignore) {
    auto it = m.byOwner.find(ignore);
    if (it != m.byOwner.end()) cb.filter.ignore = it->second;
  }
  m.world->convexSweepTest(&capsule, from, to, cb, 0.f);
  if (!cb.hasHit()) return std::nullopt;
  const PhysicsObject* r = RecordOf(cb.m_hitCollisionObject);
  RaycastHit hit;
  hit.collider = r->ColliderAt(cb.m_hitCollisionObject, cb.childIndex);
  hit.rigidbody = r->rigidbody;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return hit;
}

bool PhysicsWorld::CheckCapsule(const Vec3& point1, const Vec3& point2, float radius, uint32_t layerMask,
                                const SceneObject* ignore) {
  if (!IsFinite(point1) || !IsFinite(point2) || !std::isfinite(radius) || radius <= 0.f) return false;
  Impl& m = *impl_;
  m.Flush();
  btCapsuleShape capsule(radius, glm::length(point2 - point1));
  btCollisionObject query;
  query.setCollisionShape(&capsule);
  query.setWorldTransform(btTransform(SegmentRotation(point2 - point1), ToBt((point1 + point2) * 0.5f)));
  OverlapCallback cb;
  cb.filter.mask = layerMask;
  cb.filter.ignoreTriggers = true;
  if (ignore) {
    auto it = m.byOwner.find(ignore);
    if (it != m.byOwner.end()) cb.filter.ignore = it->second;
  }
  cb.query = &query;
  cb.maxDistance = 0.f;
  m.world->contactTest(&query, cb);
  return !cb.hits.empty();
}

bool PhysicsWorld::InterpolatedPose(const SceneObject& object, Vec3& position, Quat& rotation) const {
  auto it = impl_->byOwner.find(&object);
  if (it == impl_->byOwner.end()) return false;
  const PhysicsObject& r = *it->second;
  if (!r.interpolate || !r.body || r.kind != BodyKind::Dynamic) return false;
  const float alpha = Time::State().fixedStepAlpha;
  const Vec3 p0 = ToGlm(r.previous.getOrigin()), p1 = ToGlm(r.current.getOrigin());
  const Quat q0 = ToGlm(r.previous.getRotation()), q1 = ToGlm(r.current.getRotation());
  position = p0 + (p1 - p0) * alpha;
  rotation = glm::normalize(glm::slerp(q0, q1, alpha));
  return true;
}

std::vector<Collider*> PhysicsWorld::StaticColliders() {
  impl_->Flush();
  std::vector<Collider*> out;
  for (auto& r : impl_->objects) {
    if (!r || r->kind != BodyKind::Static) continue;
    for (auto& co : r->own) {
      if (!co.collider->IsTrigger()) out.push_back(co.collider);
    }
  }
  return out;
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Attach(Collider* c) {
  PhysicsObject& r = impl_->Acquire(c->OwnerPtr());
  r.colliders.push_back(c);
  c->record_ = &r;
  impl_->MarkDirty(r);
}

void PhysicsWorld::Detach(Collider* c) {
  PhysicsObject* r = c->record_;
  if (!r) return;
  impl_->EndContacts(c);
  r = c->record_;  // an exit callback may have detached more
  if (!r) return;
  r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), c), r->colliders.end());
  c->record_ = nullptr;
  impl_->Release(*r);
}

void PhysicsWorld::Attach(Rigidbody* rb) {
  PhysicsObject& r = impl_->Acquire(rb->OwnerPtr());
  if (r.rigidbody && r.rigidbody != rb) {
    Log::Warning("'" + rb->Owner().Name() + "' has more than one Rigidbody; the extra one is ignored");
    impl_->Release(r);
    return;
  }
  r.rigidbody = rb;
  rb->record_ = &r;
  impl_->MarkDirty(r);
}

void PhysicsWorld::Detach(Rigidbody* rb) {
  PhysicsObject* r = rb->record_;
  if (!r) return;
  if (r->body && r->kind == BodyKind::Dynamic) {
    rb->velocity_ = ToGlm(r->body->getLinearVelocity());
    rb->angularVelocity_ = ToGlm(r->body->getAngularVelocity());
  }
  // Its colliders become static now; pairs that no longer exist end at the next step.
  r->rigidbody = nullptr;
  rb->record_ = nullptr;
  impl_->Remove(*r);
  r->kind = BodyKind::Static;
  impl_->Release(*r);
}

void PhysicsWorld::Attach(WheelCollider* w) {
  Rigidbody* rb = w->GetComponentInParent<Rigidbody>();
  if (!rb) {
    Log::Warning("WheelCollider on '" + w->Owner().Name() + "' needs a Rigidbody on itself or a parent");
    return;
  }
  PhysicsObject& r = impl_->Acquire(rb->OwnerPtr());
  r.wheels.push_back(w);
  w->record_ = &r;
  impl_->MarkDirty(r);
}

void PhysicsWorld::Detach(WheelCollider* w) {
  PhysicsObject* r = w->record_;
  if (!r) return;
  r->wheels.erase(std::remove(r->wheels.begin(), r->wheels.end(), w), r->wheels.end());
  w->record_ = nullptr;
  w->wheelIndex_ = -1;
  impl_->Release(*r);
}

void PhysicsWorld::MarkDirty(PhysicsObject* record) {
  if (record) impl_->MarkDirty(*record);
}

}  // namespace engine

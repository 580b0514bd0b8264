// Sleeping bodies are parked (out of Bullet's per-step work); none of that may show: they
// still collide, wake as before, answer queries and keep their contact callbacks.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Runs until every listed body sleeps (Bullet needs ~2 s of rest), at most `seconds`.
bool SettleAsleep(Engine& e, const std::vector<Rigidbody*>& bodies, float seconds = 6.f) {
  for (int f = 0; f < static_cast<int>(seconds / 0.02f); ++f) {
    e.Step(1);
    bool all = true;
    for (Rigidbody* rb : bodies) all = all && rb->IsSleeping();
    if (all) {
      e.Step(1);  // parked after the step it fell asleep in
      return true;
    }
  }
  return false;
}

SceneObject* Ball(Scene& s, const std::string& name, const Vec3& pos, float radius = 0.3f) {
  SceneObject* o = s.CreateObject(name);
  o->node().SetPosition(pos);
  o->AddComponent<SphereCollider>()->SetRadius(radius);
  o->AddComponent<Rigidbody>()->SetMass(2.f);
  return o;
}

// A stack of `n` unit boxes on the floor at x = 0, plus a lone box far away.
struct StackScene {
  std::vector<Rigidbody*> stack;
  Rigidbody* lone = nullptr;
  SceneObject* floor = nullptr;
  void Build(Scene& s, int n) {
    floor = Floor(s);
    for (int i = 0; i < n; ++i) {
      stack.push_back(DynamicBox(s, "S" + std::to_string(i), {0.f, 0.5f + static_cast<float>(i), 0.f})
                          ->GetComponent<Rigidbody>());
    }
    lone = DynamicBox(s, "Lone", {10.f, 0.5f, 10.f})->GetComponent<Rigidbody>();
  }
  std::vector<Rigidbody*> All() const {
    std::vector<Rigidbody*> v = stack;
    v.push_back(lone);
    return v;
  }
};

}  // namespace

TEST(Sleep, ASleepingStackIsParkedAndABallWakesItAndItToppleAndSettles) {
  Engine e(OneStepPerFrame());
  StackScene sc;
  SceneObject* ball = nullptr;
  e.Scenes().Register("T", [&](Scene& s) { sc.Build(s, 5); });
  e.Scenes().Load("T");
  ASSERT_TRUE(SettleAsleep(e, sc.All()));
  PhysicsWorld& w = PhysicsWorld::Get();
  EXPECT_EQ(w.ParkedCount(), 6u);
  // Only the floor is left in Bullet's object array, and no pair among frozen objects.
  EXPECT_EQ(w.BulletWorld()->getNumCollisionObjects(), 1);
  EXPECT_EQ(w.BulletWorld()->getPairCache()->getNumOverlappingPairs(), 0);
  for (Rigidbody* rb : sc.stack) EXPECT_NEAR(rb->Position().x, 0.f, 0.02f);

  // Parked boxes still hold the stack up: nothing sinks while they are parked.
  const float topY = sc.stack.back()->Position().y;
  e.Step(50);
  EXPECT_FLOAT_EQ(sc.stack.back()->Position().y, topY);

  // A heavy ball thrown at the top box, off centre.
  ball = Instantiate(Template{"Ball", [](Scene& s, Node*) { return Ball(s, "Ball", {-3.f, 4.6f, 0.2f}); }});
  Rigidbody* ballRb = ball->GetComponent<Rigidbody>();
  ballRb->SetVelocity({12.f, 0.f, 0.f});
  int wokeAt = -1;
  for (int f = 0; f < 60 && wokeAt < 0; ++f) {
    e.Step(1);
    if (!sc.stack.back()->IsSleeping()) wokeAt = f;
  }
  ASSERT_GE(wokeAt, 0) << "the top box never woke";
  // The whole stack is one island: every box wakes in the same step as the top one.
  for (Rigidbody* rb : sc.stack) EXPECT_FALSE(rb->IsSleeping()) << rb->Owner().Name();
  EXPECT_TRUE(sc.lone->IsSleeping());  // far away: untouched

  e.RunFor(8.f);
  EXPECT_GT(sc.stack.back()->Position().x, 0.5f);  // knocked off
  for (Rigidbody* rb : sc.stack) {
    EXPECT_GT(rb->Position().y, 0.45f) << rb->Owner().Name() << " sank into the floor";
    EXPECT_LT(rb->Speed(), 0.05f) << rb->Owner().Name() << " never came to rest";
  }
  EXPECT_TRUE(SettleAsleep(e, sc.All()));
  EXPECT_EQ(w.ParkedCount(), 6u + (ballRb->IsSleeping() ? 1u : 0u));
}

TEST(Sleep, QueriesSeeParkedBodies) {
  Engine e(OneStepPerFrame());
  StackScene sc;
  e.Scenes().Register("T", [&](Scene& s) { sc.Build(s, 2); });
  e.Scenes().Load("T");
  ASSERT_TRUE(SettleAsleep(e, sc.All()));
  ASSERT_EQ(PhysicsWorld::Get().ParkedCount(), 3u);

  auto hit = Physics::Raycast({0.f, 10.f, 0.f}, {0.f, -1.f, 0.f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->rigidbody, sc.stack[1]);
  EXPECT_NEAR(hit->point.y, 2.f, 0.02f);
  hit = Physics::Raycast({10.f, 0.5f, 0.f}, {0.f, 0.f, 1.f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->rigidbody, sc.lone);

  const auto inside = Physics::OverlapBox({0.f, 1.f, 0.f}, Vec3(0.2f));
  ASSERT_EQ(inside.size(), 2u);  // the box is right at the joint of the two
  EXPECT_EQ(inside[0]->AttachedRigidbody(), sc.stack[0]);
  EXPECT_EQ(inside[1]->AttachedRigidbody(), sc.stack[1]);
  // The character controller's sweeps and overlap checks see them too.
  PhysicsWorld& w = PhysicsWorld::Get();
  auto sweep = w.CapsuleCast({10.f, 0.5f, 6.f}, {10.f, 1.5f, 6.f}, 0.3f, {0.f, 0.f, 1.f}, 5.f,
                             LayerMask::kEverything, nullptr);
  ASSERT_TRUE(sweep.has_value());
  EXPECT_EQ(sweep->rigidbody, sc.lone);
  EXPECT_NEAR(sweep->distance, 3.2f, 0.05f);
  EXPECT_TRUE(w.CheckCapsule({0.f, 1.2f, 0.7f}, {0.f, 1.8f, 0.7f}, 0.3f, LayerMask::kEverything, nullptr));
  EXPECT_TRUE(sc.lone->IsSleeping());  // a query wakes nothing
  EXPECT_EQ(PhysicsWorld::Get().ParkedCount(), 3u);
}

TEST(Sleep, RigidbodyChangesWakeAParkedBodyAndItMoves) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> act;
    std::function<bool(const Vec3& before, const Vec3& after)> moved;
  };
  const std::vector<Case> cases = {
      {"SetVelocity",
       [](Rigidbody& rb) {
         rb.SetVelocity({2.f, 0.f, 0.f});
       },
       [](const Vec3& a, const Vec3& b) { return b.x > a.x + 0.3f; }},
      {"AddForce",
       [](Rigidbody& rb) {
         rb.AddForce({0.f, 0.f, 4.f}, ForceMode::Impulse);
       },
       [](const Vec3& a, const Vec3& b) { return b.z > a.z + 0.3f; }},
      {"SetAngularVelocity",
       [](Rigidbody& rb) {
         rb.SetAngularVelocity({0.f, 6.f, 0.f});
       },
       [](const Vec3&, const Vec3&) { return true; }},  // checked through the rotation below
      {"node teleport",
       [](Rigidbody& rb) {
         rb.Owner().node().SetPosition({0.f, 3.f, 0.f});
       },
       [](const Vec3&, const Vec3& b) { return std::abs(b.y - 0.5f) < 0.05f; }},  // fell back down
      {"kinematic switch",
       [](Rigidbody& rb) {
         rb.SetIsKinematic(true);
         rb.MovePosition({1.f, 2.f, 0.f});
       },
       [](const Vec3&, const Vec3& b) { return std::abs(b.x - 1.f) < 1e-4f && std::abs(b.y - 2.f) < 1e-4f; }},
      {"kinematic round trip",
       [](Rigidbody& rb) {
         rb.SetIsKinematic(true);
         rb.MovePosition({0.f, 2.f, 0.f});
         rb.SetIsKinematic(false);
       },
       [](const Vec3&, const Vec3& b) { return std::abs(b.y - 0.5f) < 0.05f; }},  // dropped and landed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(OneStepPerFrame());
    Rigidbody* rb = nullptr;
    e.Scenes().Register("T", [&](Scene& s) {
      Floor(s);
      rb = DynamicBox(s, "Box", {0.f, 0.5f, 0.f})->GetComponent<Rigidbody>();
    });
    e.Scenes().Load("T");
    ASSERT_TRUE(SettleAsleep(e, {rb}));
    ASSERT_EQ(PhysicsWorld::Get().ParkedCount(), 1u);
    const Vec3 before = rb->Position();
    const Quat rotBefore = rb->Rotation();
    c.act(*rb);
    e.Step(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_EQ(PhysicsWorld::Get().ParkedCount(), 0u);
    e.Step(60);
    EXPECT_TRUE(c.moved(before, rb->Position()))
        << rb->Position().x << " " << rb->Position().y << " " << rb->Position().z;
    if (std::string(c.name) == "SetAngularVelocity") {
      EXPECT_LT(std::abs(glm::dot(rotBefore, rb->Rotation())), 0.99f);
    }
    EXPECT_EQ(rb->Owner().node().Position(), rb->Position());
  }
}

TEST(Sleep, ContactCallbacksAreNeitherLostNorRepeatedAcrossParking) {
  Engine e(OneStepPerFrame());
  SceneObject *a = nullptr, *b = nullptr, *floor = nullptr, *zone = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    floor = Floor(s);
    floor->AddComponent<ContactLog>();
    a = DynamicBox(s, "A", {0.f, 0.5f, 0.f});
    b = DynamicBox(s, "B", {0.f, 1.5f, 0.f});
    zone = s.CreateObject("Zone");
    zone->node().SetPosition({0.f, 1.f, 0.f});
    auto* t = zone->AddComponent<BoxCollider>();
    t->SetSize(Vec3(3.f));
    t->SetIsTrigger(true);
    a->AddComponent<ContactLog>();
    b->AddComponent<ContactLog>();
  });
  e.Scenes().Load("T");
  Rigidbody* ra = a->GetComponent<Rigidbody>();
  Rigidbody* rb = b->GetComponent<Rigidbody>();
  ASSERT_TRUE(SettleAsleep(e, {ra, rb}));
  ASSERT_EQ(PhysicsWorld::Get().ParkedCount(), 2u);
  auto* logA = a->GetComponent<ContactLog>();
  auto* logB = b->GetComponent<ContactLog>();
  auto* logFloor = floor->GetComponent<ContactLog>();
  const std::vector<std::string> aEvents = {"enter:Floor", "enter:B", "trigger-enter:Zone"};
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(logA->events), sorted(aEvents));
  EXPECT_EQ(sorted(logB->events), sorted(std::vector<std::string>{"enter:A", "trigger-enter:Zone"}));

  // Parked for a while, woken by a nudge that keeps every contact: nothing new.
  e.Step(30);
  ra->SetVelocity({0.05f, 0.f, 0.f});
  e.Step(30);
  EXPECT_EQ(logA->events.size(), 3u);
  EXPECT_EQ(logB->events.size(), 2u);
  EXPECT_EQ(logFloor->events, std::vector<std::string>{"enter:A"});

  // Back to sleep, then the top box is lifted away while the bottom one stays parked.
  ASSERT_TRUE(SettleAsleep(e, {ra, rb}));
  b->node().SetPosition({5.f, 3.f, 0.f});
  e.Step(2);
  EXPECT_EQ(logA->Count("exit:B"), 1);
  EXPECT_EQ(logB->Count("exit:A"), 1);
  EXPECT_EQ(logB->Count("trigger-exit:Zone"), 1);
  EXPECT_TRUE(ra->IsSleeping());

  // Disabling the floor under the parked box ends that contact once; enabling it again
  // (fresh static geometry) meets the parked box once.
  e.RunFor(3.f);
  ASSERT_TRUE(ra->IsSleeping());
  auto* floorCollider = floor->GetComponent<BoxCollider>();
  floorCollider->SetEnabled(false);
  e.Step(1);
  floorCollider->SetEnabled(true);
  e.Step(3);
  EXPECT_EQ(logA->Count("exit:Floor"), 1);
  EXPECT_EQ(logA->Count("enter:Floor"), 2);
  EXPECT_EQ(logA->Count("trigger-exit:Zone"), 0);

  // Destroying the parked box: the floor and the trigger hear of it once.
  Destroy(a);
  e.Step(2);
  EXPECT_EQ(logFloor->Count("exit:A"), 2);
  EXPECT_EQ(logFloor->Count("enter:A"), 2);
}

TEST(Sleep, MovingStaticGeometryFromUnderAParkedBodyEndsTheContactOnce) {
  Engine e(OneStepPerFrame());
  SceneObject *box = nullptr, *shelf = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    shelf = StaticBox(s, "Shelf", {0.f, 1.f, 0.f}, {2.f, 0.2f, 2.f});
    box = DynamicBox(s, "Box", {0.f, 1.6f, 0.f});
    box->AddComponent<ContactLog>();
  });
  e.Scenes().Load("T");
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  ASSERT_TRUE(SettleAsleep(e, {rb}));
  ASSERT_EQ(PhysicsWorld::Get().ParkedCount(), 1u);
  auto* log = box->GetComponent<ContactLog>();
  ASSERT_EQ(log->events, std::vector<std::string>{"enter:Shelf"});
  shelf->node().SetPosition({0.f, 1.05f, 0.f});  // nudged, still under it
  e.Step(3);
  EXPECT_EQ(log->events, std::vector<std::string>{"enter:Shelf"});
  shelf->node().SetPosition({6.f, 1.f, 0.f});  // moved away
  e.Step(3);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Shelf", "exit:Shelf"}));
}

TEST(Sleep, ACompoundBodyParksWithItsContactsAndAHitWakesIt) {
  Engine e(OneStepPerFrame());
  SceneObject* bell = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    bell = s.CreateObject("Bell");
    bell->node().SetPosition({0.f, 0.25f, 0.f});
    for (float x : {-0.6f, 0.6f}) {
      auto* c = bell->AddComponent<BoxCollider>();
      c->SetSize(Vec3(0.5f));
      c->SetCenter({x, 0.f, 0.f});
    }
    bell->AddComponent<Rigidbody>();
    bell->AddComponent<ContactLog>();
  });
  e.Scenes().Load("T");
  Rigidbody* rb = bell->GetComponent<Rigidbody>();
  ASSERT_TRUE(SettleAsleep(e, {rb}));
  ASSERT_EQ(PhysicsWorld::Get().ParkedCount(), 1u);
  auto* log = bell->GetComponent<ContactLog>();
  const size_t enters = log->events.size();  // one per end of the bar
  EXPECT_EQ(enters, 2u);
  SceneObject* ball = Instantiate(Template{"Ball", [](Scene& s, Node*) {
                                             return Ball(s, "Ball", {-3.f, 0.3f, 0.f});
                                           }});
  ball->GetComponent<Rigidbody>()->SetVelocity({8.f, 0.f, 0.f});
  e.RunFor(3.f);
  EXPECT_GT(rb->Position().x, 0.2f);
  EXPECT_NEAR(rb->Position().y, 0.25f, 0.03f);
  // It may tip and bounce: whatever it did, every exit closes an enter and both ends rest on
  // the floor again.
  EXPECT_EQ(log->Count("enter:Floor") - log->Count("exit:Floor"), 2);
  const int ballTouching = log->Count("enter:Ball") - log->Count("exit:Ball");
  EXPECT_TRUE(ballTouching == 0 || ballTouching == 1) << ballTouching;
  EXPECT_GE(log->Count("enter:Ball"), 1);
}

namespace {

// Bit patterns of every dynamic pose after a run where a pile falls asleep (and parks) while
// other bodies keep moving, and a thrown box wakes part of it.
std::vector<uint32_t> RunSleepyPile(size_t* parkedMidway) {
  Engine e(OneStepPerFrame());
  std::vector<SceneObject*> boxes;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    for (int i = 0; i < 24; ++i) {
      SceneObject* b = DynamicBox(s, "P" + std::to_string(i),
                                  {static_cast<float>(i % 4) * 1.01f - 1.5f, 0.5f + static_cast<float>(i / 8),
                                   static_cast<float>((i / 4) % 2) * 1.01f},
                                  Vec3(1.f));
      boxes.push_back(b);
    }
    for (int i = 0; i < 6; ++i) {
      SceneObject* b =
          DynamicBox(s, "M" + std::to_string(i), {6.f, 1.f + 1.2f * static_cast<float>(i), 0.f}, Vec3(0.8f));
      b->GetComponent<Rigidbody>()->SetSleepThreshold(0.f);
      b->node().SetEulerAngles({static_cast<float>(i * 23), 10.f, 0.f});
      boxes.push_back(b);
    }
  });
  e.Scenes().Load("T");
  e.Step(200);
  *parkedMidway = PhysicsWorld::Get().ParkedCount();
  SceneObject* thrown =
      Instantiate(Template{"Throw", [](Scene& s, Node*) {
                             return DynamicBox(s, "Throw", {-6.f, 2.f, 0.3f}, Vec3(0.7f), 3.f);
                           }});
  thrown->GetComponent<Rigidbody>()->SetVelocity({14.f, 1.f, 0.f});
  boxes.push_back(thrown);
  for (int f = 0; f < 200; ++f) {
    if (f == 60) boxes[5]->GetComponent<Rigidbody>()->AddForce({0.f, 6.f, 0.f}, ForceMode::Impulse);
    e.Step(1);
  }
  return PoseBits(boxes);
}

}  // namespace

TEST(Sleep, ASceneWithParkedAndAwakeBodiesIsDeterministic) {
  size_t parkedA = 0, parkedB = 0;
  const auto a = RunSleepyPile(&parkedA);
  const auto b = RunSleepyPile(&parkedB);
  EXPECT_GT(parkedA, 10u);  // the pile did park
  EXPECT_EQ(parkedA, parkedB);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
}

// A carried item: a resting box is made kinematic with its collider off and held still in the
// air long enough to sleep, then let go (collider on, dynamic), dropped or pushed. It must
// fall (and fly when pushed), not hang where it was held.
class HeldStill : public ::testing::TestWithParam<float> {};

TEST_P(HeldStill, ABodyHeldStillWhileKinematicFallsWhenLetGo) {
  const float push = GetParam();
  Engine e(OneStepPerFrame());
  Rigidbody* rb = nullptr;
  Rigidbody* under = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    under = DynamicBox(s, "Under", {0.f, 0.5f, 0.f})->GetComponent<Rigidbody>();
    rb = DynamicBox(s, "Bag", {0.f, 1.5f, 0.f})->GetComponent<Rigidbody>();  // resting on another
  });
  e.Scenes().Load("T");
  ASSERT_TRUE(SettleAsleep(e, {rb, under}));
  Collider* collider = rb->GetComponent<Collider>();
  rb->SetIsKinematic(true);
  collider->SetEnabled(false);
  for (int f = 1; f <= 60; ++f) {  // carried away over a second, then held still for 5 s
    rb->node().SetPosition({0.f, 1.5f, 0.05f * static_cast<float>(f)});
    e.Step(1);
  }
  for (int f = 0; f < 250; ++f) e.Step(1);
  const float heldZ = rb->Position().z;
  collider->SetEnabled(true);
  rb->SetIsKinematic(false);
  if (push > 0.f) rb->AddForce({0.f, 0.f, -push});
  for (int f = 0; f < 100; ++f) e.Step(1);
  EXPECT_LT(rb->Position().y, 0.6f) << "it hangs where it was held";
  if (push > 0.f) {
    EXPECT_LT(rb->Position().z, heldZ - 1.f) << "the push did not move it";
  }
}

INSTANTIATE_TEST_SUITE_P(DroppedOrThrown, HeldStill, ::testing::Values(0.f, 200.f));

// A pile with one body in it that never sleeps (it barely moves, but Bullet would keep its
// whole island awake for it): the others fall asleep one by one, still hold their places,
// and a hit on the restless one wakes them all.
TEST(Sleep, APileSleepsAroundABodyThatNeverDoes) {
  Engine e(OneStepPerFrame());
  std::vector<Rigidbody*> pile;
  Rigidbody* restless = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    Floor(s);
    for (int i = 0; i < 4; ++i)  // a row of touching boxes, two more on top
      pile.push_back(DynamicBox(s, "Row" + std::to_string(i), {static_cast<float>(i) * 1.001f, 0.5f, 0.f})
                         ->GetComponent<Rigidbody>());
    for (int i = 0; i < 2; ++i)
      pile.push_back(DynamicBox(s, "Top" + std::to_string(i), {0.5f + 2.f * static_cast<float>(i), 1.5f, 0.f})
                         ->GetComponent<Rigidbody>());
    restless = DynamicBox(s, "Restless", {4.004f, 0.5f, 0.f})->GetComponent<Rigidbody>();
    restless->SetSleepThreshold(0.f);
  });
  e.Scenes().Load("T");
  ASSERT_TRUE(SettleAsleep(e, pile));
  EXPECT_FALSE(restless->IsSleeping());
  EXPECT_EQ(PhysicsWorld::Get().ParkedCount(), pile.size());
  std::vector<Vec3> rest;
  for (Rigidbody* rb : pile) rest.push_back(rb->Position());
  e.RunFor(5.f);
  for (size_t i = 0; i < pile.size(); ++i) {
    EXPECT_TRUE(pile[i]->IsSleeping()) << pile[i]->Owner().Name();
    EXPECT_LT(glm::length(pile[i]->Position() - rest[i]), 1e-3f) << pile[i]->Owner().Name();
  }
  // Shoved hard into the row: the row wakes and moves.
  restless->SetVelocity({-6.f, 0.f, 0.f});
  e.Step(1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(pile[static_cast<size_t>(i)]->IsSleeping()) << i;
  e.RunFor(1.f);
  EXPECT_LT(pile[0]->Position().x, rest[0].x - 0.05f);
}

// Taking away (its collider off, as a picked item is) or destroying the body a sleeping body
// rests on: the one on top falls instead of hanging in the air.
TEST(Sleep, ABodyRestingOnOneThatGoesFalls) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "collider off");
    Engine e(OneStepPerFrame());
    Rigidbody *under = nullptr, *top = nullptr;
    e.Scenes().Register("T", [&](Scene& s) {
      Floor(s);
      under = DynamicBox(s, "Under", {0.f, 0.5f, 0.f})->GetComponent<Rigidbody>();
      top = DynamicBox(s, "Top", {0.f, 1.5f, 0.f})->GetComponent<Rigidbody>();
    });
    e.Scenes().Load("T");
    ASSERT_TRUE(SettleAsleep(e, {under, top}));
    if (destroy) {
      Destroy(&under->Owner());
    } else {
      under->GetComponent<Collider>()->SetEnabled(false);
      under->SetUseGravity(false);
    }
    e.RunFor(1.5f);
    EXPECT_NEAR(top->Position().y, 0.5f, 0.05f) << "it hangs where the other held it up";
  }
}

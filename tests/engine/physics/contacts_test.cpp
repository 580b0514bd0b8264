/*
 * Checks which contact and trigger events reach the objects involved, how often and in what order.
 * Each scene callback builds its objects and attaches ContactLog components, which keep the events
 * as strings such as "enter:Floor"; the test then runs the engine and compares the logs. Comparing
 * whole lists makes a repeated, missing or misplaced event fail. The object pointers are filled in
 * by the callback, so they are usable only after Load.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "physics_fixture.h"

using namespace engine;
using namespace physics_test;

TEST(Contacts, EnterAndExitComeOnceEachOnBothObjects) {
  Engine e;
  SceneObject *box = nullptr, *floor = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    floor = Floor(s);
    floor->AddComponent<ContactLog>();
    box = DynamicBox(s, "Box", {0.f, 2.f, 0.f});
    box->AddComponent<ContactLog>();
  });
  e.Scenes().Load("T");
  e.RunFor(3.f);  // lands, may bounce a little, comes to rest
  auto* boxLog = box->GetComponent<ContactLog>();
  auto* floorLog = floor->GetComponent<ContactLog>();
  // The whole landing must count as one contact: a small bounce may not add an exit and a second
  // enter.
  EXPECT_EQ(boxLog->events, std::vector<std::string>{"enter:Floor"});
  EXPECT_EQ(floorLog->events, std::vector<std::string>{"enter:Box"});
  // Stops the test here if there is no enter, since the lines below index the first one.
  ASSERT_EQ(boxLog->enters.size(), 1u);
  const Collision& c = boxLog->enters[0];
  EXPECT_EQ(c.collider, floor->GetComponent<BoxCollider>());
  // The floor has no Rigidbody, so the box is told null, while the floor's own record names the
  // box's body.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);  // from the floor towards the box
  // The velocity is that of the approach, before the impact stops the box.
  EXPECT_LT(c.relativeVelocity.y, -3.f);            // it was falling at ~6 m/s
  EXPECT_EQ(floorLog->enters[0].rigidbody, box->GetComponent<Rigidbody>());
  // Each side gets the normal pointing towards itself, so the floor sees the opposite sign.
  EXPECT_NEAR(floorLog->enters[0].contacts[0].normal.y, -1.f, 1e-3f);

  // Lift it off: one exit each.
  box->node().SetPosition({0.f, 3.f, 0.f});
  // The move alone is not checked; the steps let physics notice that the boxes have parted. From
  // this height the box cannot land again in two steps.
  e.Step(2);
  EXPECT_EQ(boxLog->Count("exit:Floor"), 1);
  EXPECT_EQ(floorLog->Count("exit:Box"), 1);
}

TEST(Contacts, DisablingATouchingColliderEndsItsContactsOnce) {
  Engine e;
  SceneObject *box = nullptr, *floor = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    floor = Floor(s);
    floor->AddComponent<ContactLog>();
    // At this height the box already touches the floor, so the enter comes without a fall.
    box = DynamicBox(s, "Box", {0.f, 0.5f, 0.f});
    box->AddComponent<ContactLog>();
  });
  e.Scenes().Load("T");
  e.Step(10);
  auto* boxLog = box->GetComponent<ContactLog>();
  auto* floorLog = floor->GetComponent<ContactLog>();
  ASSERT_EQ(boxLog->events, std::vector<std::string>{"enter:Floor"});

  // The exits must arrive during this call: both logs are compared before the engine steps again.
  floor->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(boxLog->events, (std::vector<std::string>{"enter:Floor", "exit:Floor"}));
  EXPECT_EQ(floorLog->events, (std::vector<std::string>{"enter:Box", "exit:Box"}));
  e.Step(10);  // nothing more while it falls
  EXPECT_EQ(boxLog->events.size(), 2u);
  EXPECT_LT(box->node().Position().y, 0.4f);
}

TEST(Contacts, DestroyingATouchingObjectSendsTheOtherSideAnExit) {
  Engine e;
  SceneObject *box = nullptr, *floor = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    floor = Floor(s);
    floor->AddComponent<ContactLog>();
    box = DynamicBox(s, "Box", {0.f, 0.5f, 0.f});
  });
  e.Scenes().Load("T");
  e.Step(10);
  // The box carries no log, as it would go with the box. The floor's exit must still give the name
  // of the object destroyed.
  Destroy(box);
  e.Step(2);
  EXPECT_EQ(floor->GetComponent<ContactLog>()->events, (std::vector<std::string>{"enter:Box", "exit:Box"}));
}

TEST(Contacts, TriggersReportEnterAndExitOnBothSides) {
  Engine e;
  SceneObject *ball = nullptr, *zone = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    zone = StaticBox(s, "Zone", {0.f, 0.f, 0.f}, {2.f, 0.5f, 2.f});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>();
    ball = s.CreateObject("Ball");
    ball->node().SetPosition({0.f, 3.f, 0.f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<ContactLog>();
  });
  e.Scenes().Load("T");
  // The centre drops from 3 to about 0.5, which with a radius of 0.2 leaves the ball just above
  // the zone.
  e.RunFor(0.72f);  // about to be inside (falls ~2.5 m)
  e.RunFor(1.5f);   // fallen straight through
  // Nothing lies below the zone, so this depth shows that the trigger did not hold the ball up.
  EXPECT_LT(ball->node().Position().y, -2.f);
  EXPECT_EQ(zone->GetComponent<ContactLog>()->events,
            (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"}));
  EXPECT_EQ(ball->GetComponent<ContactLog>()->events,
            (std::vector<std::string>{"trigger-enter:Zone", "trigger-exit:Zone"}));
}

TEST(Contacts, DisablingATriggerWithABodyInsideSendsExit) {
  Engine e;
  SceneObject *box = nullptr, *zone = nullptr;
  e.Scenes().Register("T", [&](Scene& s) {
    // The floor keeps the box inside the zone, so only switching the zone off can cause an exit.
    Floor(s);
    zone = StaticBox(s, "Zone", {0.f, 1.f, 0.f}, {3.f, 2.f, 3.f});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>();
    box = DynamicBox(s, "Box", {0.f, 0.5f, 0.f});
  });
  e.Scenes().Load("T");
  e.RunFor(4.f);  // the box falls asleep inside: still inside, no extra events
  // Makes sure that the box really sleeps; otherwise the second enter below would not cover a
  // resting body.
  EXPECT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(zone->GetComponent<ContactLog>()->events, std::vector<std::string>{"trigger-enter:Box"});
  // There is no step between the two calls, so the pair must not cancel out: the exit is still
  // owed, and then a new enter.
  zone->SetActive(false);
  zone->SetActive(true);
  e.Step(3);
  // Disabled: exit. Re-enabled with the (sleeping) box inside: enter again.
  EXPECT_EQ(zone->GetComponent<ContactLog>()->events,
            (std::vector<std::string>{"trigger-enter:Box", "trigger-exit:Box", "trigger-enter:Box"}));
}

/*
 * Checks the listener list of an event against changes made while it is being invoked and against
 * owners that go away. Listeners are lambdas that count or log into locals, so the expectations
 * rest on what Invoke really called. Owners are scene objects or components, which is why some
 * tests also need a TestWorld.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "support/test_world.h"

using namespace engine;

TEST(EventTest, SameCallbackTwiceIsCalledTwice) {
  Event<int> ev;
  int sum = 0;
  auto add = [&](int v) { sum += v; };
  ev.AddListener(add);
  ev.AddListener(add);
  ev.Invoke(3);
  EXPECT_EQ(sum, 6);
}

TEST(EventTest, RemovalDuringInvokeSkipsRemovedAndAdditionsWaitForNextInvoke) {
  Event<> ev;
  std::vector<std::string> calls;
  // Captured by reference in the first listener, because the id exists only once the later
  // AddListener has returned.
  ListenerId second = 0;
  ev.AddListener([&] {
    calls.push_back("first");
    ev.RemoveListener(second);
    ev.AddListener([&] { calls.push_back("added"); });
  });
  second = ev.AddListener([&] { calls.push_back("second"); });
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  ev.Invoke();
  // One "added" is right: the listener from the first Invoke runs, while the one added during this
  // round waits again.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, ListenerMayRemoveItselfAndAllOthers) {
  Event<> ev;
  int a = 0, b = 0;
  ev.AddListener([&] {
    ++a;
    ev.RemoveAllListeners();
  });
  ev.AddListener([&] { ++b; });
  ev.Invoke();
  ev.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(ev.ListenerCount(), 0u);
}

TEST(EventTest, ListenersGoWithTheirDestroyedOwner) {
  testing_support::TestWorld world;
  SceneObject* o = nullptr;
  world.Load([&](Scene& s) { o = s.CreateObject("owner"); });
  struct Dummy : Component {};
  Dummy* owner = o->AddComponent<Dummy>();
  Event<> ev;
  int calls = 0;
  ev.AddListener(owner, [&] { ++calls; });
  ev.AddListener([&] { ++calls; });
  ev.Invoke();
  EXPECT_EQ(calls, 2);
  Destroy(o);
  // Destroy takes effect at the end of a frame, so one is stepped first. Only the ownerless
  // listener then adds to the count: 2 + 1 = 3.
  world.Step(1);
  ev.Invoke();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(ev.ListenerCount(), 1u);
}

TEST(EventTest, RemoveListenersByOwner) {
  Event<> ev;
  testing_support::TestWorld world;
  SceneObject* o = world.Scene().CreateObject("o");
  int calls = 0;
  ev.AddListener(o, [&] { ++calls; });
  ev.AddListener(o, [&] { ++calls; });
  ev.AddListener([&] { calls += 10; });
  ev.RemoveListeners(o);
  ev.Invoke();
  EXPECT_EQ(calls, 10);
}

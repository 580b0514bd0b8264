/*
 * Drives whole frames through a TestWorld and checks the order of component callbacks, the moment
 * objects really go, the change from one scene to another, and the behaviour of nodes and
 * application notices. Many tests build objects inside world.Load, step some frames and compare
 * either the shared log g_calls or a component's own counter. Recorder writes its tag and the
 * callback's name to that log, so order across objects can be compared as one list. Raw pointers
 * serve while an object lives; a Ref is used where a test must see that it has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/template.h"
#include "engine/core/time.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Shared by the recorders and Spawner, which puts their calls into one order. It outlives each
// test, so the fixture has to clear it.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ":Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ":OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ":Start"); }
  void Update() override {
    ++updates;
    g_calls.push_back(tag_ + ":Update");
  }
  void OnDisable() override { g_calls.push_back(tag_ + ":OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ":OnDestroy"); }
  int updates = 0;

 private:
  std::string tag_;
};

// Counts updates only; has no Awake/Start.
class Counter : public Behaviour {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

// Spawns a template from Update once.
class Spawner : public Behaviour {
 public:
  Template tmpl;
  SceneObject* spawned = nullptr;
  void Update() override {
    // The pointer doubles as a once-only flag: later frames find it set and log nothing, which
    // keeps the spawner out of their expected lists.
    if (!spawned) {
      g_calls.push_back("spawner:Update");
      spawned = Instantiate(tmpl);
      // Logged after the call returns, so that callbacks run inside Instantiate land between the
      // two spawner entries.
      g_calls.push_back("spawner:AfterInstantiate");
    }
  }
};

std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& suffix) {
  std::vector<std::string> out;
  for (auto& c : calls) {
    // The length check comes first because the subtraction would wrap round for a call shorter
    // than the suffix. "a:Update" against ":Update" compares from 8 - 7 = 1 and matches.
    if (c.size() >= suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(c);
  }
  return out;
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  TestWorld world;
};

TEST_F(LifecycleTest, SceneLoadAwakesAndEnablesEverythingBeforeAnyStart) {
  world.Load([](Scene& s) {
    auto* a = s.CreateObject("a");
    a->AddComponent<Recorder>("a");
    auto* b = s.CreateObject("b", a);
    b->AddComponent<Recorder>("b");
    s.CreateObject("c")->AddComponent<Recorder>("c");
  });
  // Awake/OnEnable ran during the load, in creation order; nothing started yet.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake",
                                               "c:OnEnable"}));
  // The first frame runs Start on all three objects before any Update, rather than Start and
  // Update object by object.
  world.Step(1);
  std::vector<std::string> expected{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "c:Awake", "c:OnEnable",
                                    "a:Start",  "b:Start",    "c:Start",  "a:Update",   "b:Update", "c:Update"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivation) {
  SceneObject* hidden = nullptr;
  world.Load([&](Scene& s) {
    hidden = s.CreateObject("hidden");
    hidden->AddComponent<Recorder>("h");
    // Switched off while the scene is still being built. That the log stays empty shows that
    // AddComponent does not call Awake at once here; it waits until the builder has set things up.
    hidden->SetActive(false);
  });
  world.Step(2);
  EXPECT_TRUE(g_calls.empty());
  hidden->SetActive(true);
  // Both callbacks run inside SetActive, with no frame in between; Start still waits for the next
  // step.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h:Awake", "h:OnEnable"}));
  world.Step(1);
  EXPECT_EQ(Only(g_calls, ":Start").size(), 1u);
  EXPECT_EQ(Only(g_calls, ":Update").size(), 1u);
}

TEST_F(LifecycleTest, RuntimeInstantiateAwakesInsideTheCallAndStartsBeforeFirstUpdate) {
  Spawner* spawner = nullptr;
  world.Load([&](Scene& s) {
    spawner = s.CreateObject("spawner")->AddComponent<Spawner>();
    // The builder hangs the copy under the parent it is given and returns its root. The inner
    // object lies below that root, so components deeper in the copy are covered too.
    spawner->tmpl = Template{"child", [](Scene& sc, Node* parent) {
                               auto* root = sc.CreateObject("spawned", parent);
                               root->AddComponent<Recorder>("t1");
                               sc.CreateObject("inner", root)->AddComponent<Recorder>("t2");
                               return root;
                             }};
  });
  world.Step(1);
  // Neither Start nor Update of the copy appears here: objects made during a frame's updates join
  // in from the next frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"spawner:Update", "t1:Awake", "t1:OnEnable", "t2:Awake",
                                               "t2:OnEnable", "spawner:AfterInstantiate"}));
  g_calls.clear();
  world.Step(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"t1:Start", "t2:Start", "t1:Update", "t2:Update"}));
}

TEST_F(LifecycleTest, DeactivationStopsUpdateAndReactivationResumes) {
  Counter* counter = nullptr;
  SceneObject* parent = nullptr;
  world.Load([&](Scene& s) {
    parent = s.CreateObject("parent");
    counter = s.CreateObject("child", parent)->AddComponent<Counter>();
  });
  world.Step(3);
  EXPECT_EQ(counter->updates, 3);
  parent->SetActive(false);  // deactivating an ancestor is enough
  EXPECT_FALSE(counter->IsActiveAndEnabled());
  world.Step(3);
  EXPECT_EQ(counter->updates, 3);
  parent->SetActive(true);
  world.Step(2);
  // 3 + 2 = 5: the three frames spent inactive are not made up afterwards.
  EXPECT_EQ(counter->updates, 5);
  // The component's own flag stops its updates just as an inactive ancestor does, though the
  // object itself stays active.
  counter->SetEnabled(false);
  world.Step(2);
  EXPECT_EQ(counter->updates, 5);
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenFirstEnabled) {
  Recorder* r = nullptr;
  world.Load([&](Scene& s) {
    r = s.CreateObject("o")->AddComponent<Recorder>("r");
    r->SetEnabled(false);
  });
  world.Step(2);
  EXPECT_TRUE(Only(g_calls, ":Start").empty());
  EXPECT_EQ(Only(g_calls, ":Awake").size(), 1u);  // Awake does not wait for the enabled flag
  r->SetEnabled(true);
  world.Step(1);
  EXPECT_EQ(Only(g_calls, ":Start").size(), 1u);
  // Start and the first Update share the frame after enabling, so one step gives one of each.
  EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndRefReadsNullAfter) {
  SceneObject* victim = nullptr;
  Recorder* rec = nullptr;
  Ref<SceneObject> objRef;
  Ref<Recorder> compRef;
  struct Killer : Behaviour {
    SceneObject* target = nullptr;
    bool seenAliveAfterDestroy = false;
    void Update() override {
      if (target) {
        Destroy(target);
        seenAliveAfterDestroy = target->GetScene() != nullptr;  // memory still valid this frame
        target = nullptr;
      }
    }
  };
  Killer* killer = nullptr;
  world.Load([&](Scene& s) {
    // Created before the victim because updates follow creation order; the other way round the
    // victim would get its Update before being destroyed.
    killer = s.CreateObject("killer")->AddComponent<Killer>();
    victim = s.CreateObject("victim");
    rec = victim->AddComponent<Recorder>("v");
    s.CreateObject("victimChild", victim)->AddComponent<Recorder>("vc");
  });
  objRef = victim;
  compRef = rec;
  // A frame without a target lets the victim start and update normally, and the log is cleared
  // after it. An Update found later can then only come from the frame of the Destroy.
  world.Step(1);
  g_calls.clear();
  killer->target = victim;
  world.Step(1);
  EXPECT_TRUE(killer->seenAliveAfterDestroy);
  // Killer updates first; the victim must not get its Update after being destroyed.
  EXPECT_TRUE(Only(g_calls, ":Update").empty());
  // Disable and destroy come in pairs, the parent's pair before the child's, though only the
  // parent was passed to Destroy.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"v:OnDisable", "v:OnDestroy", "vc:OnDisable", "vc:OnDestroy"}));
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(world.Scene().Find("victimChild"), nullptr);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsGameTime) {
  SceneObject* o = nullptr;
  world.Load([&](Scene& s) { o = s.CreateObject("o"); });
  Ref<SceneObject> ref(o);
  Destroy(o, 0.5f);
  // 0.4 s falls short of the 0.5 s delay, and 0.2 s more makes 0.6 s, past it. The margins keep
  // frame rounding from deciding the result.
  world.RunFor(0.4f);
  EXPECT_TRUE(ref);
  world.RunFor(0.2f);
  EXPECT_FALSE(ref);
}

// A delayed destroy counts game time, as every other game delay does: a slowed game stretches
// it, a paused one holds it, and real time passing alone never brings it due.
struct ScaledDestroyCase {
  const char* name;
  float timeScale;
  float delay;
  float aliveAfter;  // real seconds after which it must still stand
  float goneAfter;   // real seconds after which it must be gone (0: never, within 5 s)
};
void PrintTo(const ScaledDestroyCase& c, std::ostream* os) { *os << c.name; }

class DelayedDestroyTimeScaleTest : public ::testing::TestWithParam<ScaledDestroyCase> {
 protected:
  // The scale is set through a static call and not on this world, so it is put back here, even
  // when an expectation has failed.
  void TearDown() override { Time::SetTimeScale(1.f); }
  TestWorld world;
};

TEST_P(DelayedDestroyTimeScaleTest, FallsDueInGameTime) {
  const ScaledDestroyCase& c = GetParam();
  SceneObject* o = nullptr;
  world.Load([&](Scene& s) { o = s.CreateObject("o"); });
  Time::SetTimeScale(c.timeScale);
  Ref<SceneObject> ref(o);
  Destroy(o, c.delay);
  world.RunFor(c.aliveAfter);
  EXPECT_TRUE(ref) << "gone after " << c.aliveAfter << " s of real time";
  EXPECT_FALSE(o->IsDestroying()) << "a delayed destroy keeps the object running until it is due";
  if (c.goneAfter > 0.f) {
    // RunFor goes on from where the last one stopped, so only the difference is run: at half speed
    // 0.9 s, then 0.2 s more, to reach 1.1 s.
    world.RunFor(c.goneAfter - c.aliveAfter);
    EXPECT_FALSE(ref) << "still there after " << c.goneAfter << " s of real time";
  } else {
    world.RunFor(5.f);
    EXPECT_TRUE(ref) << "a paused game destroyed it";
  }
  // Back to normal speed, the rest of the delay runs out.
  Time::SetTimeScale(1.f);
  // After a pause the whole delay is still to run, so all of it plus a margin is given: 0.5 + 0.1
  // = 0.6 s. In the other cases the object has already gone.
  world.RunFor(c.delay + 0.1f);
  EXPECT_FALSE(ref);
}

// The times bracket delay / timeScale: 0.5 / 0.5 = 1 s lies between 0.9 and 1.1, and 1 / 2 = 0.5 s
// between 0.4 and 0.6. A scale of 0 has no such moment, so that case sets goneAfter to 0 and takes
// the other branch.
INSTANTIATE_TEST_SUITE_P(Scales, DelayedDestroyTimeScaleTest,
                         ::testing::Values(ScaledDestroyCase{"HalfSpeedTakesTwiceAsLong", 0.5f, 0.5f, 0.9f, 1.1f},
                                           ScaledDestroyCase{"DoubleSpeedTakesHalf", 2.f, 1.f, 0.4f, 0.6f},
                                           ScaledDestroyCase{"PausedNeverFallsDue", 0.f, 0.5f, 1.f, 0.f}),
                         [](const ::testing::TestParamInfo<ScaledDestroyCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LifecycleTest, DestroyComponentKeepsObject) {
  SceneObject* o = nullptr;
  Recorder* r = nullptr;
  world.Load([&](Scene& s) {
    o = s.CreateObject("o");
    r = o->AddComponent<Recorder>("r");
  });
  Ref<Recorder> ref(r);
  Destroy(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // gone for lookups at once
  world.Step(1);
  EXPECT_FALSE(ref);
  EXPECT_NE(world.Scene().Find("o"), nullptr);
  // Destroyed before its first frame, the recorder takes no part in the updates of the frame that
  // removes it.
  EXPECT_TRUE(Only(g_calls, ":Update").empty());
}

TEST_F(LifecycleTest, SceneLoadDestroysOldObjectsButKeepsPersistentOnes) {
  engine::Engine& e = world.Engine();
  // Registered first, since Load finds a scene by its name and refuses an unknown one.
  e.Scenes().Register("Other", [](Scene& s) { s.CreateObject("fresh")->AddComponent<Recorder>("fresh"); });
  SceneObject* keep = nullptr;
  Counter* keptCounter = nullptr;
  world.Load([&](Scene& s) {
    s.CreateObject("old")->AddComponent<Recorder>("old");
    keep = s.CreateObject("keep");
    keptCounter = keep->AddComponent<Counter>();
  });
  e.Scenes().DontDestroyOnLoad(keep);
  Ref<SceneObject> keepRef(keep);
  world.Step(1);
  // Called between frames, the load is complete when it returns, so the lookups below need no step
  // first.
  e.Scenes().Load("Other");
  EXPECT_TRUE(keepRef);
  EXPECT_EQ(e.Scenes().Find("old"), nullptr);
  EXPECT_NE(e.Scenes().Find("fresh"), nullptr);
  EXPECT_NE(e.Scenes().Find("keep"), nullptr);
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "old:OnDestroy"), g_calls.end());
  world.Step(1);
  // One update before the load and one after it: the kept component carries its count across
  // instead of starting afresh.
  EXPECT_EQ(keptCounter->updates, 2);
}

TEST_F(LifecycleTest, LoadRequestedInsideAFrameHappensAtItsEnd) {
  engine::Engine& e = world.Engine();
  e.Scenes().Register("Next", [](Scene& s) { s.CreateObject("next"); });
  struct Loader : Behaviour {
    bool ran = false;
    bool stillOldAfterCall = false;
    void Update() override {
      if (ran) return;
      ran = true;
      // Inside a frame this is only a request, so the old scene is still active on the next line.
      // Replacing it at once would destroy the loader in the middle of its own Update.
      Engine::Current().Scenes().Load("Next");
      stillOldAfterCall = Engine::Current().Scenes().ActiveName() == "Test";
    }
  };
  Loader* loader = nullptr;
  world.Load([&](Scene& s) { loader = s.CreateObject("loader")->AddComponent<Loader>(); });
  world.Step(1);
  EXPECT_EQ(e.Scenes().ActiveName(), "Next");
  EXPECT_NE(e.Scenes().Find("next"), nullptr);
  EXPECT_FALSE(world.Log().ContainsSubstring("error"));
}

TEST_F(LifecycleTest, UnknownSceneIsRefusedWithAnError) {
  EXPECT_FALSE(world.Engine().Scenes().Load("Nowhere"));
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error,
                                   "Scene 'Nowhere' couldn't be loaded because it has not been registered"));
}

TEST(NodeTest, WorldTransformsFollowParentsAndKeepWorldOnReparent) {
  TestWorld world;
  SceneObject *a = nullptr, *b = nullptr;
  world.Load([&](Scene& s) {
    a = s.CreateObject("a");
    b = s.CreateObject("b");
  });
  a->node().SetPosition({10, 0, 0});
  a->node().SetEulerAngles({0, 90, 0});
  b->node().SetPosition({10, 0, -5});
  // The true keeps the world position: b stays at (10, 0, -5) and its local position becomes (5,
  // 0, 0), since the parent's yaw of 90 turns local +X to world -Z. Moving the parent to the
  // origin then carries b to (0, 0, -5).
  b->node().SetParent(&a->node(), true);
  auto near = [](Vec3 x, Vec3 y) { return glm::length(x - y) < 1e-4f; };
  EXPECT_TRUE(near(b->node().Position(), {10, 0, -5}));
  // Yaw 90 turns local -Z (forward) to world -X.
  EXPECT_TRUE(near(a->node().Forward(), {-1, 0, 0}));
  a->node().SetPosition({0, 0, 0});
  EXPECT_TRUE(near(b->node().Position(), {0, 0, -5}));
  EXPECT_EQ(b->Path(), "a/b");
  EXPECT_EQ(world.Scene().Find("a/b"), b);
}

TEST(NodeTest, EulerAnglesAreReportedInZeroTo360) {
  // The input goes through a rotation and back, so what returns is the equivalent angle in range:
  // -90 + 360 = 270, -10 + 360 = 350, and 360 itself becomes 0.
  struct Case {
    Vec3 in, out;
  } cases[] = {{{0, -90, 0}, {0, 270, 0}}, {{30, 45, 0}, {30, 45, 0}}, {{-10, 0, 20}, {350, 0, 20}},
               {{0, 360, 0}, {0, 0, 0}}};
  for (auto& c : cases) {
    Vec3 e = ToEuler(FromEuler(c.in));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.out[i], 1e-3f) << i;
  }
}

TEST(NodeTest, SiblingOrderCanBeChanged) {
  TestWorld world;
  SceneObject* p = nullptr;
  world.Load([&](Scene& s) {
    p = s.CreateObject("p");
    s.CreateObject("x", p);
    s.CreateObject("y", p);
    s.CreateObject("z", p);
  });
  SceneObject* z = p->FindChild("z");
  // Creation order gives x, y and z the indices 0, 1 and 2. This call makes the order z, x, y; the
  // later one sends z back to index 2.
  z->node().SetAsFirstSibling();
  EXPECT_EQ(p->node().Child(0)->Object()->Name(), "z");
  EXPECT_EQ(z->node().SiblingIndex(), 0);
  z->node().SetAsLastSibling();
  EXPECT_EQ(z->node().SiblingIndex(), 2);
}

}  // namespace

namespace {
struct AppHooks : engine::Behaviour {
  int pauses = 0, resumes = 0, quits = 0;
  // The conditional picks the counter itself, not a copy of its value, so the increment lands on
  // pauses or resumes.
  void OnApplicationPause(bool p) override { (p ? pauses : resumes)++; }
  void OnApplicationQuit() override {
    ++quits;
    // Hooks may create objects while the notification is going round.
    engine::Engine::Current().Scenes().Active().CreateObject("made during quit")->AddComponent<AppHooks>();
  }
};
}  // namespace

TEST(ApplicationHooksTest, PauseResumeAndQuitReachActiveComponentsQuitOnlyOnce) {
  TestWorld world;
  AppHooks *on = nullptr, *off = nullptr;
  world.Load([&](Scene& s) {
    on = s.CreateObject("on")->AddComponent<AppHooks>();
    off = s.CreateObject("off")->AddComponent<AppHooks>();
    // Its object stays active; the component's own flag alone must keep the notices away.
    off->SetEnabled(false);
  });
  world.Engine().SendApplicationPause(true);
  world.Engine().SendApplicationPause(false);
  world.Engine().SendApplicationQuit();
  // A repeated quit must reach no component, so on->quits stays at 1.
  world.Engine().SendApplicationQuit();
  EXPECT_EQ(on->pauses, 1);
  EXPECT_EQ(on->resumes, 1);
  EXPECT_EQ(on->quits, 1);
  EXPECT_EQ(off->pauses + off->quits, 0);
}

/*
 * Checks the object pool through the calls a game makes: create a pool under a registered class
 * name, spawn from it at a node's position and rotation, and despawn back into it. The pool lists
 * belong to GenericPoolManager<T> itself and not to a test's world, so the fixture registers the
 * names and clears the lists before it loads a scene. Results are read from the returned pointers,
 * the objects in the scene, the pool list and the world's log.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/core/pool.h"
#include "support/test_world.h"

using namespace engine;
using namespace Tessary;
using testing_support::TestWorld;

namespace {

// Test scaffolding: three empty pooled kinds and a manager that spawns them at a node.
class Enemy : public Behaviour {};
class EnemyEG2 : public Behaviour {};
class EnemyEG3 : public Behaviour {};

class TestPoolManager : public Behaviour {
 public:
  // Not owned, and null until SetUp has made the node; SpawnAt uses it without a check, so it must
  // be set before the first spawn.
  Node* spawnPoint = nullptr;
  template <class T>
  T* SpawnAt(const std::string& name) {
    return GenericPoolManager<T>::Spawn(name, spawnPoint->Position(), spawnPoint->Rotation());
  }
  template <class T>
  void DespawnOf(T* t, const std::string& name) {
    GenericPoolManager<T>::Despawn(t, name);
  }
};

template <class T>
Template MakeTemplate(const std::string& name) {
  // The lambda copies the name because it can run long after MakeTemplate has returned: a pool
  // that is not pre-seeded calls it at the first spawn.
  return Template{name, [name](Scene& s, Node* parent) {
                    auto* o = s.CreateObject(name, parent);
                    o->AddComponent<T>();
                    return o;
                  }};
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CreatePool looks the class up by these strings; a name that is not registered is refused, as
    // Goblin is further down.
    RegisterPooledClass<Enemy>("Enemy");
    RegisterPooledClass<EnemyEG2>("EnemyEG2");
    RegisterPooledClass<EnemyEG3>("EnemyEG3");
    // The lists are static, so a pool left by an earlier test in the same process would make
    // CreatePool keep the old one.
    GenericPoolManager<Enemy>::ClearAllPools();
    GenericPoolManager<EnemyEG2>::ClearAllPools();
    GenericPoolManager<EnemyEG3>::ClearAllPools();
    world.Load([&](Scene& s) {
      auto* sp = s.CreateObject("spawnPoint");
      // A place and a turn away from the defaults, so a spawn that ignored them would fail the
      // position and angle checks.
      sp->node().SetPosition({1, 2, 3});
      sp->node().SetEulerAngles({0, 90, 0});
      manager = s.CreateObject("manager")->AddComponent<TestPoolManager>();
      manager->spawnPoint = &sp->node();
    });
  }
  // Inactive objects count too: one spawn from a pool of four still gives 4.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (auto* o : world.Scene().Objects()) n += o->Name() == name;
    return n;
  }
  TestWorld world;
  TestPoolManager* manager = nullptr;
};

TEST_F(PoolTest, FixedSizeSpawnsDistinctInstancesThenWarnsAndReusesDespawned) {
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Enemy", 3, true);
  std::set<Enemy*> seen;
  for (int i = 0; i < 3; ++i) {
    Enemy* e = manager->SpawnAt<Enemy>("Enemy");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Owner().ActiveSelf());
    EXPECT_NEAR(glm::length(e->node().Position() - Vec3(1, 2, 3)), 0.f, 1e-5f);
    EXPECT_NEAR(e->node().EulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(e->Owner().Parent()->Name(), "EnemyParentObject");
    seen.insert(e);
  }
  EXPECT_EQ(seen.size(), 3u);
  // All three instances are active and the pool does not grow, so the fourth spawn returns null
  // and leaves a warning.
  EXPECT_EQ(manager->SpawnAt<Enemy>("Enemy"), nullptr);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Warning,
                                   "No inactive objects in the pool for Enemy. Consider increasing pool size."));
  // Any of the three would do: once despawned it is the only inactive one, so the next spawn must
  // return the same pointer.
  Enemy* back = *seen.begin();
  manager->DespawnOf(back, "Enemy");
  EXPECT_FALSE(back->Owner().ActiveSelf());
  EXPECT_EQ(manager->SpawnAt<Enemy>("Enemy"), back);
}

TEST_F(PoolTest, WithoutPreseedInstancesAreMadeAtFirstSpawnAllAtOnce) {
  // The template names its objects EG2 while the pool is looked up as EnemyEG2, so counting EG2
  // counts instances alone.
  GenericPoolManager<EnemyEG2>::CreatePool(MakeTemplate<EnemyEG2>("EG2"), "EnemyEG2", 4, false);
  EXPECT_EQ(CountNamed("EG2"), 0);
  ASSERT_EQ(GenericPoolManager<EnemyEG2>::pools.size(), 1u);
  EXPECT_FALSE(GenericPoolManager<EnemyEG2>::pools[0].preSeeded);
  EXPECT_NE(manager->SpawnAt<EnemyEG2>("EnemyEG2"), nullptr);
  EXPECT_EQ(CountNamed("EG2"), 4);
  EXPECT_TRUE(GenericPoolManager<EnemyEG2>::pools[0].preSeeded);
}

TEST_F(PoolTest, CreatingTwiceKeepsTheFirstAndMakesNoSecondHolder) {
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Enemy", 2, true);
  // A different template name and size make any trace of the second call visible: the size would
  // be 5 instead of 2, or objects named Other would appear.
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Other"), "Enemy", 5, true);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Warning, "Pool already exists for the specified object type."));
  EXPECT_EQ(GenericPoolManager<Enemy>::pools.size(), 1u);
  EXPECT_EQ(GenericPoolManager<Enemy>::pools[0].poolSize, 2);
  EXPECT_EQ(CountNamed("EnemyParentObject"), 1);
  EXPECT_EQ(CountNamed("Other"), 0);
}

TEST_F(PoolTest, ClearAllPoolsForgetsThenANewPoolGetsNewHolderAndInstances) {
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Enemy", 2, true);
  Enemy* before = manager->SpawnAt<Enemy>("Enemy");
  GenericPoolManager<Enemy>::ClearAllPools();
  EXPECT_EQ(manager->SpawnAt<Enemy>("Enemy"), nullptr);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "Pool not created. Call CreatePool first."));
  EXPECT_EQ(CountNamed("Enemy"), 2);  // forgotten, not destroyed
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Enemy", 2, true);
  EXPECT_EQ(CountNamed("EnemyParentObject"), 2);
  Enemy* after = manager->SpawnAt<Enemy>("Enemy");
  ASSERT_NE(after, nullptr);
  // The old instance still exists in the scene, so a new one cannot share its address; two old and
  // two new make the 4 below.
  EXPECT_NE(after, before);
  EXPECT_EQ(CountNamed("Enemy"), 4);
}

TEST_F(PoolTest, UnknownNamesAndMissingPoolsAreReported) {
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Goblin", 2, true);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "Failed to get Type for script: Goblin"));
  EXPECT_TRUE(GenericPoolManager<Enemy>::pools.empty());
  // With one pool in the list, the spawn below gets past the "Pool not created" error and reaches
  // the search by class, which fails with its own message.
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Enemy", 1, true);
  // A pool list that exists but holds no pool for the class asked for.
  EXPECT_EQ(GenericPoolManager<Enemy>::Spawn("EnemyEG3", {}, QuatIdentity()), nullptr);
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error,
                                   "Pool not found for the specified object type. Call CreatePool first."));
}

TEST_F(PoolTest, SizeBelowOneSeedsNothing) {
  // Size 0 is accepted without a pool error; the spawn then finds nothing inactive and warns as a
  // used-up pool does.
  GenericPoolManager<Enemy>::CreatePool(MakeTemplate<Enemy>("Enemy"), "Enemy", 0, true);
  EXPECT_EQ(manager->SpawnAt<Enemy>("Enemy"), nullptr);
  EXPECT_TRUE(world.Log().ContainsSubstring("Consider increasing pool size."));
}

TEST_F(PoolTest, InitManagerMakesPoolsByNameAndSkipsUnknownOnes) {
  // The unknown Dragon stands between two good entries, so the EnemyEG2 pool exists only if the
  // loop goes on after the error. The component holds a pointer to this local, which must live
  // through the step that runs Start.
  ObjectPoolData data;
  data.poolConfigurations = {{"EnemyEG3", MakeTemplate<EnemyEG3>("EG3"), 2, true},
                             {"Dragon", MakeTemplate<Enemy>("D"), 1, true},
                             {"EnemyEG2", MakeTemplate<EnemyEG2>("EG2"), 1, false}};
  auto* init = world.Scene().CreateObject("init")->AddComponent<PoolInitManager>();
  init->enemyPoolData = &data;
  world.Step(1);  // Start runs before the first frame's updates
  EXPECT_TRUE(world.Log().Contains(LogLevel::Error, "Failed to get Type for script: Dragon"));
  EXPECT_EQ(GenericPoolManager<EnemyEG3>::pools.size(), 1u);
  EXPECT_EQ(CountNamed("EG3"), 2);
  EXPECT_EQ(GenericPoolManager<EnemyEG2>::pools.size(), 1u);
  EXPECT_EQ(CountNamed("EG2"), 0);
}

}  // namespace

/*
 * Checks how tasks are shared out among a small pool of customers who walk to them. The fixture
 * lays a floor, two spawn points, three task points and an assigner with room for two customers,
 * then builds the nav mesh and steps the world once. The tests take customers from the pool,
 * assign points to them and step the world until the points have counted the arrivals. The points
 * also note whether the assigner's queue was locked when they were queued.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "game/core/singleton_controller.h"
#include "game/workers/task_assigner.h"
#include "game/workers/worker_template.h"
#include "support/physics_blocks.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using testing_support::Block;
using testing_support::TestWorld;

namespace {

// A task point that notes who came and whether the queue's lock was held when it was queued.
class WatchedPoint : public CustomerDestination {
 public:
  TaskAssigner* assigner = nullptr;
  // Holds one entry for each time the point was queued, in that order.
  std::vector<bool> lockedWhenQueued;
  int arrivals = 0;
  void ExecuteWhenTargetSet(SceneObject* agent) override {
    // Read before the base class runs, so the entry shows the lock as the caller left it. Without
    // an assigner the entry is false.
    lockedWhenQueued.push_back(assigner && assigner->IsQueueLocked());
    CustomerDestination::ExecuteWhenTargetSet(agent);
  }
  void Execute(SceneObject* agent) override {
    ++arrivals;
    CustomerDestination::Execute(agent);
  }
};

// The assigner builds its pool from this template, so the figure carries the target queue and the
// Customer part that the tests look at.
engine::Template CustomerTemplate() {
  engine::Template t;
  t.name = "Customer";
  t.build = [](engine::Scene& s, engine::Node* parent) {
    game::HumanFigure f =
        game::BuildHumanFigure(s, parent ? parent->Object() : nullptr, "Customer", {}, {0.4f, 0.4f, 0.6f, 1.f});
    f.root->AddComponent<AgentTargetQueue>();
    f.root->AddComponent<Customer>();
    return f.root;
  };
  return t;
}

class TaskAssignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.customerPrefab = CustomerTemplate();
    data.maxAllowedCustomers = 2;
    // Starts at a stale count, so that the pool test can tell that the assigner sets it back to 0.
    data.currentCustomers = 7;
    world.Load([this](engine::Scene& s) {
      Block(s, "Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
      SceneObject* o = s.CreateObject("TaskAssigner");
      assigner = o->AddComponent<TaskAssigner>();
      assigner->taskData = &data;
      for (int i = 0; i < 2; ++i) {
        SceneObject* spawn = s.CreateObject("Spawn" + std::to_string(i));
        // Gives x = -6 and x = -3 at z = 6, across the floor from the task points, so a customer
        // has about 12 units to walk.
        spawn->node().SetPosition({-6.f + 3.f * static_cast<float>(i), 0.f, 6.f});
        assigner->customerSpawnPoints.emplace_back(spawn);
        // The same objects serve as end points, so there are exactly two for the end point test.
        assigner->endPoints.emplace_back(spawn);
      }
      for (int i = 0; i < 3; ++i) {
        SceneObject* p = s.CreateObject("Task" + std::to_string(i));
        p->node().SetPosition({-6.f + 6.f * static_cast<float>(i), 0.f, -6.f});
        points.push_back(p->AddComponent<WatchedPoint>());
        points.back()->assigner = assigner;
      }
    });
    // The floor has to exist before the mesh is built, and the mesh before the first step, so that
    // agents have ground to walk on.
    engine::NavMesh::Get().Build();
    world.Step();
  }
  // Compares positions on the floor only, since the heights of a figure and a point may differ.
  // Less than half a unit apart counts as there.
  static bool At(Customer* c, WatchedPoint* p) {
    Vec3 d = c->node().Position() - p->node().Position();
    d.y = 0.f;
    return glm::length(d) < 0.5f;
  }

  // Declared before the world, so it is destroyed after it: the assigner keeps a pointer to this
  // data.
  Kestrowe::TaskAssignerSO data;
  TestWorld world;
  TaskAssigner* assigner = nullptr;
  std::vector<WatchedPoint*> points;
};

TEST_F(TaskAssignerTest, ThePoolIsMadeAtOnceAndInactive) {
  EXPECT_EQ(data.currentCustomers, 0);
  EXPECT_EQ(Singleton_Controller::Instance()->TaskAssigner.Get(), assigner);
  ASSERT_EQ(assigner->_allCustomers.size(), 2u);
  for (auto& c : assigner->_allCustomers) EXPECT_FALSE(c->Owner().ActiveSelf());
  EXPECT_EQ(world.Log().Count("<color=green>NEW CUSTOMER ADDED</color>"), 2);
}

TEST_F(TaskAssignerTest, TwoCustomersWalkTwoTasksEachInOrderAndAreFreeAgain) {
  Customer* a = assigner->GetCustomer(0);
  Customer* b = assigner->GetCustomer(1);
  ASSERT_TRUE(a && b);
  EXPECT_FLOAT_EQ(a->AiComponent->MaxSpeed(), data.customersMaxSpeed);
  // GetCustomer takes from the pool, while CallCustomer offers the first customer without work. It
  // therefore gives a until a has a task, then b, then nobody.
  EXPECT_EQ(assigner->CallCustomer(), a);
  assigner->AssignTask(&points[0]->Owner(), a);
  assigner->AssignTask(&points[1]->Owner(), a);  // a's second, after the first is reached
  EXPECT_EQ(assigner->CallCustomer(), b);
  assigner->AssignTask(&points[2]->Owner(), b);
  EXPECT_EQ(assigner->CallCustomer(), nullptr);
  EXPECT_TRUE(world.Log().Contains("<color=orange>Assigned Task Task0 to Worker: Customer</color>"));

  bool firstBeforeSecond = false;
  // The cap of 1800 frames ends the loop if the second point is never reached, and the checks
  // below then fail.
  for (int frame = 0; frame < 1800 && points[1]->arrivals == 0; ++frame) {
    world.Step();
    // Needs a frame in which the first point has been reached and the second has not, which proves
    // the order and not just the two arrivals.
    if (points[0]->arrivals == 1 && points[1]->arrivals == 0) firstBeforeSecond = true;
  }
  EXPECT_TRUE(firstBeforeSecond);
  EXPECT_EQ(points[1]->arrivals, 1);
  EXPECT_TRUE(At(a, points[1])) << a->node().Position().x << " " << a->node().Position().z;
  world.RunFor(5.f);
  EXPECT_EQ(points[2]->arrivals, 1);
  EXPECT_TRUE(At(b, points[2]));
  // A customer whose tasks are done is free again.
  EXPECT_TRUE(a->AiComponent->isAvailable);
  EXPECT_TRUE(b->AiComponent->isAvailable);
  EXPECT_NE(assigner->CallCustomer(), nullptr);
}

// Shows that finishing a task makes a customer look in the queue: the second assignment names
// nobody, yet its point is reached and the queue ends empty.
TEST_F(TaskAssignerTest, ATaskQueuedWithNobodyFreeGoesToTheFirstCustomerToFinish) {
  Customer* a = assigner->GetCustomer(0);
  assigner->AssignTask(&points[0]->Owner(), a);
  // Nobody to take it now: it waits in the queue.
  assigner->AssignTask(&points[2]->Owner(), nullptr);
  EXPECT_EQ(assigner->QueuedTasks(), 1u);
  world.RunFor(12.f);
  EXPECT_EQ(points[0]->arrivals, 1);
  EXPECT_EQ(points[2]->arrivals, 1);
  EXPECT_EQ(assigner->QueuedTasks(), 0u);
}

TEST_F(TaskAssignerTest, NothingHappensWithoutACustomerOrATask) {
  Customer* a = assigner->GetCustomer(0);
  // The queue is empty here, so a free customer must stay free with no targets. The next call
  // covers a null customer.
  assigner->TryAssignTaskFromQueue(a);
  assigner->TryAssignTaskFromQueue(nullptr);
  EXPECT_TRUE(a->AiComponent->isAvailable);
  EXPECT_TRUE(a->adsComponent->targets.empty());
}

TEST_F(TaskAssignerTest, TheLockIsHeldOnlyAroundTheQueue) {
  Customer* a = assigner->GetCustomer(0);
  assigner->AssignTask(&points[0]->Owner(), a);
  // No step has run since AssignTask, so the point was told during that call itself.
  ASSERT_EQ(points[0]->lockedWhenQueued.size(), 1u);
  EXPECT_FALSE(points[0]->lockedWhenQueued[0]) << "the customer's queue ran under the task queue's lock";
  EXPECT_FALSE(assigner->IsQueueLocked());
}

TEST_F(TaskAssignerTest, ThePoolGivesNoMoreCustomersThanItHolds) {
  EXPECT_NE(assigner->GetCustomer(0), nullptr);
  EXPECT_NE(assigner->GetCustomer(1), nullptr);
  // Both customers are out by now, so index 0, which worked before, gives null just as index 5
  // beyond the pool does.
  EXPECT_EQ(assigner->GetCustomer(0), nullptr);
  EXPECT_EQ(assigner->GetCustomer(5), nullptr);
}

TEST_F(TaskAssignerTest, AnEndPointIsAnotherPointOrNone) {
  SceneObject* s0 = assigner->endPoints[0].Get();
  SceneObject* s1 = assigner->endPoints[1].Get();
  // Leaving out s0 leaves only s1. Twenty draws give a random choice the chance to return the
  // excluded point if it could.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(assigner->GetEndPoint(s0), s1);
  assigner->endPoints.pop_back();
  EXPECT_EQ(assigner->GetEndPoint(s0), nullptr) << "no other point: none, and no endless draw";
}

}  // namespace

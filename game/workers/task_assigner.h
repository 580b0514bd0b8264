#pragma once
// The task framework for walking characters: a TaskAssigner keeps a queue of task points and
// hands the next one to an idle customer, whose destination queue walks it there. Customers
// come from the object pool, made at once (inactive) when the task assigner is created.
// Nothing in the game assigns tasks yet; scenes and tests that place an assigner drive it.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/nav/nav_agent.h"
#include "game/workers/agent_target_queue.h"
#include "game/workers/human_animator.h"
#include "game/workers/i_destination.h"

namespace Kestrowe {

// Designer values of a task assigner. No logic reads the counters or the worker fields.
struct TaskAssignerSO {
  std::string fileNameToSaveData = "TaskAssigner";
  engine::Template workerPrefab;
  int workersMaxSpeed = 3;
  int maxWorkers = 0;
  int currentWorkers = 0;
  engine::Template customerPrefab;
  float customersMaxSpeed = 3.f;
  int maxAllowedCustomers = 0;  // the pool's size
  int totalCurrentCustomers = 0;
  int currentCustomers = 0;

  // A fresh customer pool of maxAllowedCustomers, made at once.
  void Initialize();
};

struct TaskAssignerData {
  int currentWorkers = 0;
  int totalCurrentCustomers = 0;
  int workersMaxSpeed = 0;
  int customersMaxSpeed = 0;
};

}  // namespace Kestrowe

class IHumanState {
 public:
  virtual ~IHumanState() = default;
  virtual void EnterState() = 0;
  virtual void UpdateState() = 0;
  virtual void ExitState() = 0;
};

class Human : public engine::Behaviour {
 public:
  engine::Ref<engine::NavAgent> AiComponent;
  engine::Ref<AgentTargetQueue> adsComponent;
  engine::Ref<HumanAnimator> animationComponent;
  int pointIndex = 0;
  std::vector<engine::Ref<engine::SceneObject>> handPostionForitem;

  // Takes its parts from its own object and marks itself free for a task.
  void Initialize();
  const char* TypeName() const override { return "Human"; }
};

class Customer : public Human {
 public:
  engine::Ref<engine::SceneObject> spawnPoint;

  void GotoEndPoint();
  void Awake() override;
  void OnEnable() override;
  const char* TypeName() const override { return "Customer"; }
};

class Worker : public Human {
 public:
  const char* TypeName() const override { return "Worker"; }
};

class TaskAssigner : public engine::Behaviour {
 public:
  Kestrowe::TaskAssignerSO* taskData = nullptr;  // the data asset; outlives the scene
  std::vector<engine::Ref<engine::SceneObject>> giveOrderPoints;
  std::vector<engine::Ref<engine::SceneObject>> customerSpawnPoints;
  std::vector<engine::Ref<engine::SceneObject>> endPoints;
  std::vector<engine::Ref<Customer>> _allCustomers;
  std::deque<engine::Ref<engine::SceneObject>> taskQueue;

  void AssignTask(engine::SceneObject* point, Customer* availableCustomer);
  void TryAssignTaskFromQueue(Customer* availableCustomer);
  Customer* GetCustomer(int index);
  Customer* CallCustomer();
  void AddCustomer(Customer* c);
  void AddOrderPoint(engine::SceneObject* p);
  // An end point other than `spawnPoint`, drawn at random; none when there is no other.
  engine::SceneObject* GetEndPoint(engine::SceneObject* spawnPoint);

  // The queue's lock is taken only around the queue itself, never while a customer's queue
  // or a point's own logic runs (they may come back here).
  bool IsQueueLocked() const { return locked_.load(); }
  size_t QueuedTasks();

  void Awake() override;
  const char* TypeName() const override { return "TaskAssigner"; }

 private:
  struct Guard {
    explicit Guard(TaskAssigner& t) : lock(t._queueLock), flag(t.locked_) { flag = true; }
    ~Guard() { flag = false; }
    std::lock_guard<std::mutex> lock;
    std::atomic<bool>& flag;
  };
  std::mutex _queueLock;
  std::atomic<bool> locked_{false};
};

// A task point: free again once the customer sent there has arrived.
class CustomerDestination : public engine::Behaviour, public IDestination {
 public:
  engine::Ref<Customer> _customer;
  void Awake() override { isAvailable = true; }
  void ExecuteWhenTargetSet(engine::SceneObject* agent) override;
  void Execute(engine::SceneObject* agent) override;
  void CheckOnUpdate(engine::SceneObject*) override {}
  void SetFree(engine::SceneObject*) override {}
  const char* TypeName() const override { return "CustomerDestination"; }
};

class FinalCustomerPoint : public engine::Behaviour, public IDestination {
 public:
  void ExecuteWhenTargetSet(engine::SceneObject*) override {}
  void Execute(engine::SceneObject*) override {}
  void CheckOnUpdate(engine::SceneObject*) override {}
  void SetFree(engine::SceneObject*) override {}
  const char* TypeName() const override { return "FinalCustomerPoint"; }
};

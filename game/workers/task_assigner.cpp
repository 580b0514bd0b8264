/*
 * Gives queued task points to pooled customers and sends customers to end points. A customer adds
 * itself on waking to the assigner held by Singleton_Controller; AssignTask queues a point and
 * hands the given customer the front of the queue, and CustomerDestination::Execute frees that
 * customer later and pulls the next task for it. The nav agent's isAvailable is the mark of a free
 * customer that CallCustomer looks for.
 */
#include "game/workers/task_assigner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/pool.h"
#include "game/core/singleton_controller.h"

namespace {
constexpr const char* kCustomerPool = "Customer";

TaskAssigner* SharedAssigner() {
  Singleton_Controller* c = Singleton_Controller::InstanceIfAny();
  return c ? c->TaskAssigner.Get() : nullptr;
}

// The static's initialiser runs once per process, so the class is registered a single time however
// often an assigner starts.
void EnsurePooledClass() {
  static const bool registered = [] {
    Tessary::RegisterPooledClass<Customer>(kCustomerPool);
    return true;
  }();
  (void)registered;
}
}  // namespace

void Kestrowe::TaskAssignerSO::Initialize() {
  EnsurePooledClass();
  // The data asset outlives the scene, so this can run again; clearing first keeps earlier
  // customers out of the new pool.
  Tessary::GenericPoolManager<Customer>::ClearAllPools();
  Tessary::GenericPoolManager<Customer>::CreatePool(customerPrefab, kCustomerPool, maxAllowedCustomers, true);
}

void Human::Initialize() {
  AiComponent = GetComponent<engine::NavAgent>();
  adsComponent = GetComponent<AgentTargetQueue>();
  animationComponent = GetComponent<HumanAnimator>();
  if (engine::NavAgent* a = AiComponent.Get()) a->isAvailable = true;
}

void Customer::Awake() {
  if (TaskAssigner* t = SharedAssigner()) t->AddCustomer(this);
}

void Customer::OnEnable() {
  // Done on enabling and not on waking, so a customer that comes out of the pool again is marked
  // free each time.
  Initialize();
}

void Customer::GotoEndPoint() {
  TaskAssigner* t = SharedAssigner();
  AgentTargetQueue* q = adsComponent.Get();
  if (!t || !q) return;
  if (engine::SceneObject* end = t->GetEndPoint(spawnPoint.Get())) q->AddTarget(end);
}

void TaskAssigner::Awake() {
  if (taskData) taskData->currentCustomers = 0;
  Singleton_Controller* c = Singleton_Controller::Instance();
  // Before Initialize makes the pool: a customer that wakes while no assigner is held here adds
  // itself to none. An assigner already held keeps its place.
  if (!c->TaskAssigner) c->TaskAssigner = this;
  if (taskData) taskData->Initialize();
}

size_t TaskAssigner::QueuedTasks() {
  Guard g(*this);
  return taskQueue.size();
}

void TaskAssigner::AssignTask(engine::SceneObject* point, Customer* availableCustomer) {
  {
    // The lock must end before the call below, which takes the same mutex; std::mutex is not
    // recursive.
    Guard g(*this);
    taskQueue.emplace_back(point);
  }
  // The customer gets the oldest task, not always the new one: with A waiting, assigning B sends
  // it to A. With a null customer the point just waits.
  TryAssignTaskFromQueue(availableCustomer);
}

void TaskAssigner::TryAssignTaskFromQueue(Customer* availableCustomer) {
  if (!availableCustomer) return;
  engine::Ref<engine::SceneObject> point;
  {
    // The check and the removal under one hold: nothing can empty the queue in between.
    Guard g(*this);
    while (!taskQueue.empty() && !taskQueue.front()) taskQueue.pop_front();
    if (taskQueue.empty()) return;
    point = taskQueue.front();
    taskQueue.pop_front();
  }
  // Marked busy before the target is added, since the point's own logic may run then and free the
  // customer; marking it afterwards would undo that.
  if (engine::NavAgent* a = availableCustomer->AiComponent.Get()) a->isAvailable = false;
  if (AgentTargetQueue* q = availableCustomer->adsComponent.Get()) q->AddTarget(point.Get());
  engine::Log::Info("<color=orange>Assigned Task " + point->Name() + " to Worker: " + availableCustomer->Name() +
                    "</color>");
}

Customer* TaskAssigner::GetCustomer(int index) {
  if (index < 0 || static_cast<size_t>(index) >= customerSpawnPoints.size()) return nullptr;
  engine::SceneObject* at = customerSpawnPoints[static_cast<size_t>(index)].Get();
  if (!at) return nullptr;
  Customer* c =
      Tessary::GenericPoolManager<Customer>::Spawn(kCustomerPool, at->node().Position(), at->node().Rotation());
  if (!c) return nullptr;
  if (engine::NavAgent* a = c->AiComponent.Get(); a && taskData) a->SetMaxSpeed(taskData->customersMaxSpeed);
  c->spawnPoint = at;
  return c;
}

Customer* TaskAssigner::CallCustomer() {
  // The first free customer in order of joining. It is not reserved: until a task is given to it,
  // the next call returns the same one.
  for (const engine::Ref<Customer>& ref : _allCustomers) {
    Customer* c = ref.Get();
    engine::NavAgent* a = c ? c->AiComponent.Get() : nullptr;
    if (a && a->isAvailable) return c;
  }
  return nullptr;
}

void TaskAssigner::AddCustomer(Customer* c) {
  _allCustomers.emplace_back(c);
  engine::Log::Info("<color=green>NEW CUSTOMER ADDED</color>");
}

void TaskAssigner::AddOrderPoint(engine::SceneObject* p) {
  giveOrderPoints.emplace_back(p);
  engine::Log::Info("<color=green>NEW CUSTOMER ADDED</color>");
}

engine::SceneObject* TaskAssigner::GetEndPoint(engine::SceneObject* spawnPoint) {
  // Draw among the others only: drawing again until one differs never ends when none does.
  std::vector<engine::SceneObject*> others;
  for (const engine::Ref<engine::SceneObject>& p : endPoints)
    if (p && p.Get() != spawnPoint) others.push_back(p.Get());
  if (others.empty()) return nullptr;
  // A point listed twice fills two places in the draw: with B, B and C left, B has two of the
  // three.
  return others[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(others.size())))];
}

void CustomerDestination::ExecuteWhenTargetSet(engine::SceneObject* agent) {
  _customer = agent ? agent->GetComponent<Customer>() : nullptr;
}

void CustomerDestination::Execute(engine::SceneObject*) {
  isAvailable = true;
  // The task is done: with nothing more queued the customer is free again and takes the next
  // waiting task, so the queue never stalls on customers that were used once.
  Customer* c = _customer.Get();
  AgentTargetQueue* q = c ? c->adsComponent.Get() : nullptr;
  // A customer with targets left stays busy and gets no new task yet.
  if (!c || !q || !q->targets.empty()) return;
  if (engine::NavAgent* a = c->AiComponent.Get()) a->isAvailable = true;
  if (TaskAssigner* t = SharedAssigner()) t->TryAssignTaskFromQueue(c);
}

// "sort-first-deal": the first trip, then the bags from the warehouse truck into the sorting
// machine, a turn of its key and the whole run sorted by pointer drags in the sorting view
// (one item into a wrong basket on purpose, one left to ride off the belt end and come back),
// and out of the sorting view again. Only a person's input: walking, looking, the interact
// and throw buttons, and the pointer.
#include "game/autoplay/sorting_scenarios.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/flow/area_detector.h"
#include "game/flow/game_manager.h"
#include "game/flow/truck_controller.h"
#include "game/items/material.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"
#include "game/processing/baskets.h"
#include "game/processing/sorting_box.h"
#include "game/processing/sorting_machine.h"

namespace game::autoplay {

using engine::Vec2;
using engine::Vec3;
using Quillmoor::InventoryItemType;
using Quillmoor::SortingMachine;
using Quillmoor::TrashableItem;

namespace {

constexpr const char* kIntake = "Warehouse/SortingMachine/Hopper/Intake";
constexpr const char* kStartKey = "Warehouse/SortingMachine/Hopper/StartKey";
constexpr const char* kSortCamera = "Warehouse/SortingMachine/SortingCamera";
constexpr const char* kResultOk = "SortingHUD/ResultPanel/OK";
constexpr const char* kExitSorting = "SortingHUD/ExitSorting";
constexpr int kThrowAttemptsPerBag = 8;
constexpr int kDragFrames = 12;     // pointer moves from the belt to the basket
constexpr int kMaxSortRounds = 1000;  // drags and short waits together
constexpr int kMissedDrags = 5;       // presses that grab nothing (another item in front) before giving up
// Two items waiting on the belt before the next drag, so right drops come back to back and
// chain; the last items of a run are taken as they come.
constexpr size_t kChainBatch = 2;

// Where the thrower stands in front of the hopper (metres out along the machine's +z), how
// long the charge is held and how high over the intake it aims, one per attempt: a bag that
// falls short or bounces off the hopper's face is thrown again, higher, from the next.
struct Throw {
  float out;
  float hold;
  float above;
};
constexpr std::array<Throw, kThrowAttemptsPerBag> kThrows = {{{3.5f, 1.3f, 1.f},
                                                              {3.5f, 1.4f, 2.f},
                                                              {3.f, 1.6f, 2.5f},
                                                              {4.f, 1.6f, 1.5f},
                                                              {3.5f, 1.6f, 2.f},
                                                              {3.f, 1.3f, 2.f},
                                                              {4.f, 1.3f, 1.f},
                                                              {3.5f, 1.1f, 1.5f}}};

SortingMachine* Machine(Pilot& p) {
  engine::SceneObject* o = p.Find(kIntake);
  return o ? o->GetComponent<SortingMachine>() : nullptr;
}

// What the run is checked against: the bags' contents before they went in, and where the
// scripted player sent the wrong drop.
struct SortPlan {
  std::array<int, 4> bagged{};  // by position in SortingMachine::kSpawnRotation
  int wrongRotation = -1;       // the material dropped into a wrong basket
  engine::Ref<engine::SceneObject> rider;  // left to ride off the belt end
  bool riderChosen = false;
  bool riderReturned = false;
  int rounds = 0;
  int missed = 0;
  bool wrongInFlight = false;  // the wrong drop is the drag under way
  bool oneWrong = true;        // drop the first item into a wrong basket on purpose
  // Every item into its own basket as it comes, none left to ride: a day's work, not a test
  // of the machine's refusals.
  bool clean = false;
};

int Bagged(const SortPlan& plan) {
  int n = 0;
  for (int b : plan.bagged) n += b;
  return n;
}

int RotationIndex(InventoryItemType t) {
  for (size_t i = 0; i < SortingMachine::kSpawnRotation.size(); ++i)
    if (SortingMachine::kSpawnRotation[i] == t) return static_cast<int>(i);
  return -1;
}

// --- carrying the bags -------------------------------------------------------------------

// What a bag holds, added to (or taken from) what the run expects in the machine.
void AddContents(SortPlan& plan, const engine::SceneObject* bag, int sign) {
  const Quillmoor::TrashBag* tb = bag ? bag->GetComponent<Quillmoor::TrashBag>() : nullptr;
  if (!tb || !tb->inventory) return;
  for (const auto& e : tb->inventory->items)
    if (e.item)
      if (int i = RotationIndex(e.item->InventoryItemType); i >= 0) plan.bagged[static_cast<size_t>(i)] += sign * e.quantity;
}
void PlanContents(SortPlan& plan, const engine::SceneObject* bag) { AddContents(plan, bag, 1); }
void UnplanContents(SortPlan& plan, const engine::SceneObject* bag) { AddContents(plan, bag, -1); }

bool InWarehouseTruck(const engine::SceneObject* bag) {
  Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
  Quillmoor::TruckController* load = gm ? gm->warehouseTruckContainer.Get() : nullptr;
  if (!bag || !load || !load->areaDetector) return false;
  for (Quillmoor::TrashBag* t : load->areaDetector->DetectObjectOfType<Quillmoor::TrashBag>())
    if (&t->Owner() == bag) return true;
  return false;
}

Planner CarryBags(const std::shared_ptr<SortPlan>& plan) {
  struct State {
    engine::Ref<engine::SceneObject> bag;
    int tries = 0;
    int fed = 0;
    // Bags the walk could not come within reach of (deep in the warehouse truck): left there.
    std::vector<engine::Ref<engine::SceneObject>> outOfReach;
  };
  auto st = std::make_shared<State>();
  return [st, plan](Pilot& p, const RoundOutcome& last) -> Round {
    SortingMachine* machine = Machine(p);
    engine::SceneObject* hopper = p.Find("Warehouse/SortingMachine/Hopper");
    engine::SceneObject* root = p.Find("Warehouse/SortingMachine");
    if (!machine || !hopper || !root) return Round::Fail("no sorting machine in the warehouse");
    // Another bag in front of the one aimed at (further in the truck) takes its turn.
    bool switched = false;
    if (plan->clean && !last.first && st->bag && !Carrying(p, st->bag.Get()) &&
        last.failure.find("'aim ray on the bag' failed") != std::string::npos) {
      engine::SceneObject* hit = p.CentreRayHit(3.f);
      Quillmoor::TrashBag* other = hit && hit != st->bag.Get() ? hit->GetComponent<Quillmoor::TrashBag>() : nullptr;
      const bool known = other && std::ranges::any_of(st->outOfReach, [hit](const auto& r) { return r.Get() == hit; });
      if (other && !known && !Carrying(p, hit)) {
        UnplanContents(*plan, st->bag.Get());
        st->bag = hit;
        st->tries = 0;
        PlanContents(*plan, hit);
        switched = true;
      }
    }
    if (plan->clean && !switched && !last.first && st->bag && !Carrying(p, st->bag.Get()) &&
        (last.failure.find("'walk to the bag' failed") != std::string::npos ||
         last.failure.find("'aim ray on the bag' failed") != std::string::npos)) {
      engine::Log::Warning("autoplay: '" + st->bag->Name() + "' at " + Where(st->bag->node().Position()) +
                           (InWarehouseTruck(st->bag.Get()) ? " lies beyond reach in the warehouse truck"
                                                            : " lies beyond reach") +
                           "; left there");
      UnplanContents(*plan, st->bag.Get());
      st->outOfReach.push_back(st->bag);
      st->bag = nullptr;
      st->tries = 0;
    }
    if (!last.first && st->tries > 0) {
      if (!st->bag) {
        ++st->fed;  // the hopper took it in and the bag is gone
        st->tries = 0;
      } else if (st->tries >= kThrowAttemptsPerBag) {
        return Round::Fail("'" + st->bag->Name() + "' still not in the machine after " + std::to_string(st->tries) +
                           " throws; it lies at " + Where(st->bag->node().Position()) +
                           (last.failure.empty() ? "" : "; last: " + last.failure));
      }
    }
    if (!st->bag) {
      std::vector<Quillmoor::TrashBag*> bags = LooseBags(p);
      std::erase_if(bags, [&](Quillmoor::TrashBag* b) {
        return std::ranges::any_of(st->outOfReach, [b](const auto& r) { return r.Get() == &b->Owner(); });
      });
      if (bags.empty()) return st->fed > 0 ? Round::Done() : Round::Fail("no bags to carry");
      // The nearest first: in the truck's bed it lies in front of the others.
      const Vec3 from = p.Player() ? p.Player()->node().Position() : Vec3(0.f);
      Quillmoor::TrashBag* b = *std::min_element(bags.begin(), bags.end(), [&](auto* x, auto* y) {
        return glm::distance(x->node().Position(), from) < glm::distance(y->node().Position(), from);
      });
      st->bag = &b->Owner();
      PlanContents(*plan, &b->Owner());
    }
    const Throw how = kThrows[static_cast<size_t>(st->tries)];
    ++st->tries;
    engine::SceneObject* b = st->bag.Get();
    engine::Ref<engine::SceneObject> ref = b;
    // The baskets' side of the machine is its +z; the thrower stands there, out from the hopper.
    const Vec3 front = root->node().Rotation() * Vec3(0.f, 0.f, 1.f);
    const Vec3 spot = hopper->node().Position() + front * how.out;
    const Vec3 aim = machine->node().Position() + Vec3(0.f, how.above, 0.f);
    Round r;
    r.name = "bag " + std::to_string(st->fed + 1) + " into the machine ('" + b->Name() + "' at " +
             Where(b->node().Position()) + ", throw " + std::to_string(st->tries) + " towards " + Where(aim) + ")";
    if (!Carrying(p, b)) {
      // The bags lie in the truck's bed: reached over its tail (from behind, on its centre
      // line, where its side walls are not in the way), within the aim ray's 3 m.
      Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
      Quillmoor::TruckController* truck = gm ? gm->warehouseTruck.Get() : nullptr;
      Quillmoor::TruckController* load = gm ? gm->warehouseTruckContainer.Get() : nullptr;
      const bool inTruck = load && std::ranges::any_of(load->areaDetector ? load->areaDetector->DetectObjectOfType<Quillmoor::TrashBag>()
                                                                          : std::vector<Quillmoor::TrashBag*>{},
                                                       [b](Quillmoor::TrashBag* t) { return &t->Owner() == b; });
      if (truck && inTruck) {
        const Vec3 f = truck->node().Forward();
        const Vec3 back = glm::normalize(Vec3(f.x, 0.f, f.z));  // its rear faces its own -Z
        const Vec3 c = load->areaDetector->BoxCenter();
        const Vec3 stand = Vec3(c.x, 0.f, c.z) + back * (load->areaDetector->BoxHalfExtents().z + 1.5f);
        r.steps.push_back(
            MakeStep("walk behind the truck", 30.f, WalkTo(Target::Point(stand), WalkOptions{0.4f})));
        if (plan->clean)
          // Up to the tail on its centre line, clear of the open doors: every bag near the
          // tail is in the aim ray's reach from there, and one further in is not from anywhere.
          r.steps.push_back(MakeStep("step up to the tail", 10.f,
                                     WalkTo(Target::Point(stand - back * 0.6f), WalkOptions{0.3f})));
      }
      if (!(plan->clean && truck && inTruck))
        r.steps.push_back(MakeStep("walk to the bag", 30.f, WalkTo(Target::Of(*b), WalkOptions{2.8f})));
      r.steps.push_back(MakeStep("look at the bag", 4.f, LookAt(Target::Of(*b))));
      r.steps.push_back(AimedAt(ref, "the bag"));
      r.steps.push_back(MakeStep("pick the bag up", 2.f, Press(kInteract)));
      r.steps.push_back(
          MakeStep("carrying the bag", 1.f, WaitUntil([ref](Pilot& p) { return Carrying(p, ref.Get()); })));
    }
    r.steps.push_back(MakeStep("walk in front of the hopper", 30.f, WalkTo(Target::Point(spot), WalkOptions{0.3f})));
    r.steps.push_back(MakeStep("aim over the hopper", 4.f, LookAt(Target::Point(aim), 0.8f)));
    r.steps.push_back(MakeStep("throw the bag in", 4.f, Hold(kThrow, how.hold)));
    r.steps.push_back(MakeStep("the bag is in or at rest", 8.f, WaitUntil([ref](Pilot& p) {
                                 engine::SceneObject* o = ref.Get();
                                 if (!o) return true;
                                 if (Carrying(p, o)) return false;
                                 engine::Rigidbody* body = o->GetComponent<engine::Rigidbody>();
                                 return body && p.StepTime() > 0.5f && glm::length(body->Velocity()) < 0.05f;
                               })));
    return r;
  };
}

// --- dragging off the belt ---------------------------------------------------------------

// The two halves of a drag, as a finger or the mouse does it: press on the item through the
// sorting camera (done once the machine holds it), then carry it over the basket's mouth and
// let go there. The pointer stays down between the two steps.
class DragItemInto : public Action {
 public:
  enum class Part { Grab, Carry };
  DragItemInto(Part part, engine::Ref<TrashableItem> item, engine::Ref<Quillmoor::Baskets> basket)
      : part_(part), item_(std::move(item)), basket_(std::move(basket)) {}

  StepResult Tick(Pilot& p) override {
    SortingMachine* machine = Machine(p);
    engine::Camera* cam = machine ? machine->_camera.Get() : nullptr;
    TrashableItem* item = item_.Get();
    Quillmoor::Baskets* basket = basket_.Get();
    if (!machine || !cam || !basket) return StepResult::Fail("no sorting machine, camera or basket");
    auto screen = [cam](const Vec3& at) {
      const Vec3 s = cam->WorldToScreenPoint(at);
      return Vec2(s.x, s.y);
    };
    if (part_ == Part::Grab) {
      if (!item) return StepResult::Fail("the item left the belt before the press");
      if (frame_++ == 0) {
        p.PointerDown(screen(item->node().Position()));
        return StepResult::Running();
      }
      if (machine->draggedItem.Get() != item) return StepResult::Fail("the press did not grab the item");
      done_ = true;
      return StepResult::Done();
    }
    if (!item || machine->draggedItem.Get() != item) return StepResult::Fail("the item is no longer held");
    if (frame_ == 0) from_ = p.PointerPosition();
    const Vec3 mouth = basket->node().Position();
    const Vec3 over{mouth.x - machine->offset.x, machine->itemPickHeight, mouth.z - machine->offset.z};
    const Vec2 to = screen(over);
    if (++frame_ <= kDragFrames) {
      p.PointerMove(glm::mix(from_, to, static_cast<float>(frame_) / kDragFrames));
      return StepResult::Running();
    }
    p.PointerUp(to);
    return StepResult::Done();
  }
  void End(Pilot& p) override {
    // A grab that worked keeps the pointer down for the carry.
    if (p.PointerHeld() && !(part_ == Part::Grab && done_)) p.PointerUp(p.PointerPosition());
  }
  std::string TimeoutReason(Pilot&) const override { return "drag at frame " + std::to_string(frame_); }

 private:
  Part part_;
  engine::Ref<TrashableItem> item_;
  engine::Ref<Quillmoor::Baskets> basket_;
  int frame_ = 0;
  bool done_ = false;
  Vec2 from_{0.f};
};

// How far along the belt an item is (towards its end), to take the oldest first.
float Along(const SortingMachine& m, const TrashableItem& item) {
  const engine::SceneObject* out = m.outputPosition.Get();
  const Vec3 d = item.node().Position() - (out ? out->node().Position() : Vec3(0.f));
  return glm::length(Vec3(d.x, 0.f, d.z));
}

Planner SortTheBelt(const std::shared_ptr<SortPlan>& plan) {
  return [plan](Pilot& p, const RoundOutcome& last) -> Round {
    // A press that caught another item in front is tried again from the new belt.
    if (!last.failure.empty() && ++plan->missed > kMissedDrags) return Round::Fail(last.failure);
    if (!last.failure.empty() && plan->wrongInFlight) plan->wrongRotation = -1;
    plan->wrongInFlight = false;
    SortingMachine* m = Machine(p);
    if (!m) return Round::Fail("no sorting machine");
    if (++plan->rounds > (plan->clean ? 8 : 1) * kMaxSortRounds) return Round::Fail("the run did not end");
    std::vector<TrashableItem*> items = m->GetTrashableItems();
    if (plan->clean) plan->riderChosen = plan->riderReturned = true;
    if (!plan->riderChosen && !items.empty()) {
      plan->riderChosen = true;
      plan->rider = &items.front()->Owner();
      engine::Log::Info("autoplay: leaving '" + items.front()->Owner().Name() + "' to ride to the belt end");
    }
    if (plan->riderChosen && !plan->riderReturned && !plan->rider) plan->riderReturned = true;
    std::erase_if(items, [&](TrashableItem* t) { return &t->Owner() == plan->rider.Get(); });
    if (items.empty() && !m->IsRunning()) return Round::Done();
    const bool moreToCome = m->isSorting || (plan->rider && !plan->riderReturned);
    if (items.empty() || (items.size() < kChainBatch && moreToCome)) {
      Round wait{"wait for the belt", {}, false, {}};
      wait.steps.push_back(MakeStep("items come out", 5.f, Wait(0.25f)));
      return wait;
    }
    TrashableItem* item = *std::max_element(items.begin(), items.end(), [m](TrashableItem* a, TrashableItem* b) {
      return Along(*m, *a) < Along(*m, *b);
    });
    Quillmoor::Baskets* basket = m->BasketFor(item->type);
    if (!basket) return Round::Fail("no basket takes " + std::string(Quillmoor::ToString(item->type)));
    std::string what = "into its basket";
    if (plan->oneWrong && !plan->clean && plan->wrongRotation < 0) {
      // The first drag goes into the next material's basket, on purpose.
      const int i = RotationIndex(item->type);
      plan->wrongRotation = i;
      basket = m->BasketFor(SortingMachine::kSpawnRotation[static_cast<size_t>((i + 1) % 4)]);
      what = "into a wrong basket";
      plan->wrongInFlight = true;
    }
    engine::Ref<engine::SceneObject> ref = &item->Owner();
    Round r{"drag '" + item->Owner().Name() + "' " + what, {}, false, {}};
    r.steps.push_back(MakeStep("press on the item", 1.f,
                               std::make_unique<DragItemInto>(DragItemInto::Part::Grab, item, basket)));
    r.steps.push_back(MakeStep("carry it " + what, 2.f,
                               std::make_unique<DragItemInto>(DragItemInto::Part::Carry, item, basket)));
    r.steps.push_back(MakeStep("the basket takes it", 3.f, WaitUntil([ref](Pilot&) { return !ref; })));
    return r;
  };
}

int BasketUnits(Pilot& p, InventoryItemType t) {
  SortingMachine* m = Machine(p);
  Quillmoor::Baskets* b = m ? m->BasketFor(t) : nullptr;
  return b && b->myInventory ? b->myInventory->GetTotalQuantity() : -1;
}

// The machine is empty and the player back in their own view.
std::string BackFromSorting(Pilot& p, SortingMachine& m) {
  std::string off;
  if (m.TotalQuantity() != 0) off += "the machine still holds " + std::to_string(m.TotalQuantity()) + "; ";
  engine::FirstPersonController* player = p.Player();
  if (!player || !player->Owner().ActiveInHierarchy()) off += "the player is not back; ";
  if (!engine::UiQuery::IsVisible("HUD/Crosshair")) off += "the HUD is not back; ";
  if (engine::SceneObject* cam = p.Find(kSortCamera); cam && cam->ActiveInHierarchy())
    off += "the sorting camera still shows; ";
  return off;
}

// The run as planned: every bagged unit in its basket but the one dropped wrong, a box waiting
// at every basket, nothing left in the machine, and the store saying the same.
std::string WhatIsOff(Pilot& p, const SortPlan& plan) {
  SortingMachine* m = Machine(p);
  if (!m) return "no sorting machine";
  std::string off;
  if (plan.clean) return BackFromSorting(p, *m);
  int total = 0;
  engine::Settings& store = engine::Settings::Current();
  for (size_t i = 0; i < SortingMachine::kSpawnRotation.size(); ++i) {
    const InventoryItemType t = SortingMachine::kSpawnRotation[i];
    const int want = plan.bagged[i] - (static_cast<int>(i) == plan.wrongRotation ? 1 : 0);
    const int got = BasketUnits(p, t);
    total += got;
    const std::string name = Quillmoor::ToString(t);
    if (got != want) off += name + " basket holds " + std::to_string(got) + " of " + std::to_string(want) + "; ";
    Quillmoor::Baskets* b = m->BasketFor(t);
    Quillmoor::SortingBox* box = b ? b->sortingBox.Get() : nullptr;
    if (want > 0 &&
        (!box || !b->sortingBoxSpawnPoint || box->Owner().node().Parent() != &b->sortingBoxSpawnPoint->node()))
      off += "no sorting box at the " + name + " basket; ";
    if (store.GetInt(SortingMachine::BasketKey(t), -1) != want)
      off += SortingMachine::BasketKey(t) + " is " + std::to_string(store.GetInt(SortingMachine::BasketKey(t), -1)) + "; ";
    if (store.GetInt(SortingMachine::StockKey(t), -1) != 0)
      off += SortingMachine::StockKey(t) + " is " + std::to_string(store.GetInt(SortingMachine::StockKey(t), -1)) + "; ";
  }
  const int sorted = Bagged(plan) - (plan.wrongRotation >= 0 ? 1 : 0);
  if (total != sorted) off += std::to_string(total) + " units in the baskets, not " + std::to_string(sorted) + "; ";
  if (!plan.riderReturned) off += "no item rode back from the belt end; ";
  return off + BackFromSorting(p, *m);
}

void AddSortRun(Script& s, const std::shared_ptr<SortPlan>& plan);

void SortFirstDeal(Script& s, engine::Scene&) {
  AddSortFirstDeal(s);
}

}  // namespace

void AddSortBagsFromTruck(Script& s, int units, bool oneWrong, const std::function<void(Script&)>& beforeTheKey) {
  auto plan = std::make_shared<SortPlan>();
  plan->oneWrong = oneWrong;
  s.Add("carry the bags into the sorting machine", 240.f, Chain(CarryBags(plan)));
  s.WaitUntil(
      "the machine holds the bags' contents",
      [plan, units](Pilot& p) {
        SortingMachine* m = Machine(p);
        return m && Bagged(*plan) == units && m->TotalQuantity() == units;
      },
      2.f,
      [plan](Pilot& p) {
        SortingMachine* m = Machine(p);
        return "bags held " + std::to_string(Bagged(*plan)) + ", the machine " +
               (m ? std::to_string(m->TotalQuantity()) : std::string("?"));
      });
  if (beforeTheKey) beforeTheKey(s);
  AddSortRun(s, plan);
}

void AddSortFirstDeal(Script& s) {
  AddFirstTrip(s);
  AddSortBagsFromTruck(s, 20, true);
  AddLedgerCheck(s);
}

namespace {

// Turns the key, sorts the whole run in the sorting view, leaves it and checks the outcome.
void AddSortRun(Script& s, const std::shared_ptr<SortPlan>& plan) {
  // The navmesh's nearest reach to the key lies about 1.3 m off, give or take a cell of its
  // grid; the key is aimed at from 3 m.
  s.WalkTo("walk to the start key", Target::Object(kStartKey), 1.5f)
      .LookAt("look at the start key", Target::Object(kStartKey))
      .WaitUntil(
          "aim ray on the start key",
          [](Pilot& p) {
            engine::SceneObject* o = p.Find(kStartKey);
            return o && p.CentreRayHits(*o, 3.f) && engine::UiQuery::IsVisible(kInteract);
          },
          2.f,
          [](Pilot& p) {
            engine::SceneObject* hit = p.CentreRayHit(3.f);
            return "the centre ray hits " + (hit ? "'" + hit->Name() + "'" : std::string("nothing")) +
                   ", interact button " + (engine::UiQuery::IsVisible(kInteract) ? "shown" : "hidden");
          })
      .Press("turn the key", kInteract)
      .WaitUntil(
          "the sorting view", [](Pilot& p) {
            SortingMachine* m = Machine(p);
            engine::SceneObject* cam = p.Find(kSortCamera);
            return m && m->IsRunning() && cam && cam->ActiveInHierarchy();
          },
          2.f);
  // A day's deal is several times the first one; the belt lets an item out every two seconds.
  s.Add("sort the belt", plan->clean ? 900.f : 300.f, Chain(SortTheBelt(plan)));
  s.WaitUntil(
       "the result panel has counted up", [] { return engine::UiQuery::IsVisible(kResultOk); }, 10.f)
      .Press("close the result panel", kResultOk)
      .Press("leave the sorting view", kExitSorting)
      .LookAt("look at the sorting boxes", Target::Object("Warehouse/SortingMachine/Basket_Metal/BoxSpawn"), 5.f, 3.f)
      .WaitUntil(
          "back in the player's view with the run sorted as planned",
          [plan](Pilot& p) { return WhatIsOff(p, *plan).empty(); }, 2.f,
          [plan](Pilot& p) { return WhatIsOff(p, *plan); });
}

// The sorting run alone, for a look at it: the machine is given a deal's worth of stock as
// set-up (five of each material), then the run is played as in "sort-first-deal".
void SortStock(Script& s, engine::Scene& scene) {
  auto plan = std::make_shared<SortPlan>();
  s.Wait("settle", 0.5f).Do("fill the machine", [plan, &scene] {
    engine::SceneObject* o = scene.Find(kIntake);
    SortingMachine* m = o ? o->GetComponent<SortingMachine>() : nullptr;
    if (!m || !m->inventory) return;
    for (size_t i = 0; i < SortingMachine::kSpawnRotation.size(); ++i) {
      m->inventory->AddItem(SortingMachine::kSpawnRotation[i], 5);
      plan->bagged[i] = 5;
    }
  });
  AddSortRun(s, plan);
}

}  // namespace

void AddSortBags(Script& s) {
  auto plan = std::make_shared<SortPlan>();
  plan->clean = true;
  s.Add("carry the bags into the sorting machine", 600.f, Chain(CarryBags(plan)));
  s.WaitUntil(
      "the machine holds the bags' contents",
      [plan](Pilot& p) {
        SortingMachine* m = Machine(p);
        int bagged = 0;
        for (int n : plan->bagged) bagged += n;
        return m && bagged > 0 && m->TotalQuantity() == bagged;
      },
      2.f);
  AddSortRun(s, plan);
}

void RegisterSortingScenarios() {
  Register("sort-first-deal", SortFirstDeal);
  Register("sort-stock", SortStock);
}

}  // namespace game::autoplay

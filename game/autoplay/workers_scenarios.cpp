// Scenarios of the workers and logistics: hiring the sorting worker, sending the dispatch
// truck for a bought deal and watching the worker unload it into the sorting machine, a
// restart with bags waiting, and driving the pallet trolley. Played through the player's
// input; what they leave is checked against the game's own state.
#include "game/autoplay/workers_scenarios.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/key_code.h"
#include "engine/physics/collider.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/pilot.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/flow/area_detector.h"
#include "game/flow/game_manager.h"
#include "game/flow/truck_door.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/material.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"
#include "game/player/pallet_trolley_template.h"
#include "game/player/pallet_trolly_controller.h"
#include "game/processing/sorting_machine.h"
#include "game/workers/dispatch_manager.h"
#include "game/workers/sorting_worker.h"
#include "game/workers/sorting_worker_states.h"
#include "game/workers/worker_manager.h"

namespace game::autoplay {

using engine::Vec3;
using Quillmoor::GameManager;

namespace {

// Scene and HUD paths, which must match the object names exactly. The lookups below turn a path
// that finds nothing into null, so a renamed object shows up as a failed step with a reason.
constexpr const char* kHireStation = "Warehouse/HireDesk/HireStation";
constexpr const char* kHirePanel = "HUD/HireWorkerPanel/Panel";
constexpr const char* kDispatchTruck = "Warehouse/DispatchBay/DispatchTruck";
constexpr const char* kDispatchCab = "Warehouse/DispatchBay/DispatchTruck/Body/Cab";
constexpr const char* kTrolley = "Warehouse/PalletTrolley";
constexpr const char* kTrolleyControls = "HUD/TrolleyControls";
constexpr int kFirstDealItems = 20;  // the first deal is always 5 of each material
constexpr int kFirstDealBags = 2;

// Looked up afresh on each call, so no pointer is kept from one frame to the next. Null when the
// object or its component is missing, which each caller checks.
DispatchController* Truck(Pilot& p) {
  engine::SceneObject* o = p.Find(kDispatchTruck);
  return o ? o->GetComponent<DispatchController>() : nullptr;
}

SortingWorker* Worker(Pilot& p) {
  engine::SceneObject* o = p.Find("Warehouse/SortingWorker");
  return o ? o->GetComponent<SortingWorker>() : nullptr;
}

Quillmoor::SortingMachine* Machine(Pilot& p) {
  engine::SceneObject* o = p.Find("Warehouse/SortingMachine/Hopper/Intake");
  return o ? o->GetComponent<Quillmoor::SortingMachine>() : nullptr;
}

// A missing machine, inventory or entry counts as 0, so a caller cannot tell an empty machine from
// an absent one.
int Stock(Pilot& p, Quillmoor::InventoryItemType t) {
  Quillmoor::SortingMachine* m = Machine(p);
  const Quillmoor::Inventory* inv = m ? m->inventory.Get() : nullptr;
  const auto* e = inv ? inv->GetItemEntryByType(t) : nullptr;
  return e ? e->quantity : 0;
}

// Back at its rest point, empty-handed, with nothing left to walk to.
bool WorkerAtRest(Pilot& p) {
  SortingWorker* w = Worker(p);
  SortingWorkerStates* s = w ? w->sortingWorkerStates.Get() : nullptr;
  AgentTargetQueue* q = s ? s->agentQueue.Get() : nullptr;
  // An empty hand alone is not enough: between two bags the worker also holds nothing, but then
  // has a target queued or stands away from the rest point.
  if (!s || !q || s->trashBagInHand || !q->targets.empty() || !s->restPosition) return false;
  Vec3 d = s->restPosition->node().Position() - w->node().Position();
  // Height is ignored, so only the distance on the floor counts: 0.3 m off in x and 0.4 m off in z
  // is 0.5 m, which is within the 0.6 m limit.
  d.y = 0.f;
  return glm::length(d) < 0.6f;
}

std::string WhyNotUnloaded(Pilot& p) {
  DispatchController* t = Truck(p);
  SortingWorker* w = Worker(p);
  // The failure text for the unloading waits. A count of -1 means the machine or the truck was not
  // found, as opposed to a true 0.
  std::string out = "machine stock " + std::to_string(Machine(p) ? Machine(p)->TotalQuantity() : -1) + " of " +
                    std::to_string(kFirstDealItems) + ", " + std::to_string(t ? t->BagsInLoadArea() : -1) +
                    " bags in the dispatch truck, worker ";
  if (!w) return out + "missing";
  const Vec3 at = w->node().Position();
  return out + "at (" + TwoDecimals(at.x) + ", " + TwoDecimals(at.z) + ")" +
         (WorkerAtRest(p) ? " at rest" : " not at rest");
}

// The deal's card rests, and every other card is offered again.
bool CardsAfterTheDeal(std::string* why) {
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  // The comma expression stores the reason and yields false, and a null `why` yields false as
  // well. Each such return therefore reports failure whether or not the caller wants the reason.
  if (!shop) return why && (*why = "no shop", false);
  int bought = 0;
  for (const engine::Ref<Quillmoor::ShopDeal>& ref : shop->shopDeals) {
    const Quillmoor::ShopDeal* c = ref.Get();
    if (!c) continue;
    if (c->IsBought()) {
      ++bought;
      // Its cool-down is set and saved (it counts down while the shop page runs).
      if (c->remainingUnlockTime <= 0 || !engine::Settings::Current().HasKey(c->SaveKey()))
        return why && (*why = "'" + c->dealName + "' does not cool down", false);
    } else if (!c->isDealEnable) {
      return why && (*why = "'" + c->dealName + "' is not offered", false);
    }
  }
  // Checked after the loop so that both none and several bought cards fail; the scenario buys
  // exactly one deal.
  if (bought != 1) return why && (*why = std::to_string(bought) + " cards bought", false);
  return true;
}

// The hire is kept under three separate keys, one of the worker's and two of the manager's, and
// all must read 1. A hire that shows in the scene but is only partly stored does not pass.
bool StoreHoldsTheHire() {
  const engine::Settings& st = engine::Settings::Current();
  return st.GetInt(SortingWorker::kIsHiredKey) == 1 && st.GetInt(WorkerManager::kWorkerHiredKey) == 1 &&
         st.GetInt(WorkerManager::kWorkerAvailableKey) == 1;
}

// Written from inside a step, so the value is set when the script gets there and not while the
// script is being put together.
void TutorialDoneInStore(Script& s) {
  s.Do("the tutorial is over (set in the store)",
       [] { engine::Settings::Current().SetInt(TutorialManager::kTutorialCompletedKey, 1); });
}

// Expects the player free to walk and the worker not yet hired. The last wait wants the worker's
// own flag, the stored keys and the closed panel to agree in the same frame, within 2 s of the
// press.
void HireTheWorker(Script& s) {
  AddUsePart(s, "the hire desk", kHireStation, 1.6f);
  s.Press("use the hire desk", kInteract)
      .WaitUntil(
          "the hire panel is open", [] { return engine::UiQuery::IsVisible(kHirePanel); }, 2.f)
      .Press("hire the worker", std::string(kHirePanel) + "/Hire")
      .WaitUntil(
          "the worker is hired",
          [](Pilot& p) {
            SortingWorker* w = Worker(p);
            return w && w->isHired && StoreHoldsTheHire() && !engine::UiQuery::IsVisible(kHirePanel);
          },
          2.f);
}

// Needs a bought deal. Waiting for the truck to be away first matters: WaitForBags only asks for a
// truck that is not away and holds two bags, so the departure has to be seen before the return is
// looked for.
void SendTheTruck(Script& s) {
  AddUsePart(s, "the dispatch truck's cab", kDispatchCab, 2.2f);
  s.Press("send the dispatch truck", kInteract)
      .WaitUntil(
          "the dispatch truck is away, the deal gone with it",
          [](Pilot& p) {
            DispatchController* t = Truck(p);
            GameManager* gm = GameManager::instance.Get();
            return t && t->IsAway() && gm && !gm->HaveDeal();
          },
          1.f);
  WaitForBags(s);
}

// The steps are made by the lambda when the script reaches this point, because the door positions
// are only meaningful once the truck is back. The lambda gives its one round while last.first is
// set; on the next call it passes on that round's failure, or finishes if there was none. The
// other Chain steps here follow the same pattern.
void OpenTheTruck(Script& s) {
  s.Add("open the dispatch truck", 60.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          engine::SceneObject* body = p.Find(std::string(kDispatchTruck) + "/Body");
          if (!body) return Round::Fail("no dispatch truck");
          // The body faces its cab; its rear doors look the other way.
          const Vec3 f = body->node().Forward();
          // The forward direction is flattened before it is normalized, so a tilted body still
          // gives a level direction of length 1. A body facing (0, 0, 1) gives (0, 0, -1).
          const Vec3 back = -glm::normalize(Vec3(f.x, 0.f, f.z));
          Round r{"open the dispatch truck", {}, false, {}};
          // Both doors are needed, and a missing one fails the whole round before any step is
          // played. The steps are moved into the round because each owns its action.
          for (const char* side : {"DoorLeft", "DoorRight"}) {
            engine::SceneObject* o = body->FindChild(side);
            Quillmoor::TruckDoor* d = o ? o->GetComponent<Quillmoor::TruckDoor>() : nullptr;
            if (!d) return Round::Fail(std::string("no ") + side + " on the dispatch truck");
            for (Step& step : OpenOrCloseDoor(p, *d, back, true)) r.steps.push_back(std::move(step));
          }
          return r;
        }));
}

// For whoever watches: step back behind the open truck and look in at the bags.
void LookIntoTheTruck(Script& s) {
  s.Add("step back behind the dispatch truck", 20.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          DispatchController* t = Truck(p);
          Quillmoor::AreaDetector* area = t ? t->areaDetector.Get() : nullptr;
          if (!area || !t->truckPickPoint) return Round::Fail("no dispatch truck");
          const Vec3 c = area->BoxCenter();
          // The direction from the middle of the load area to the pick point is taken as the way
          // out of the truck. Height is dropped before normalizing, so the stand point keeps the
          // pick point's height. With the area's centre at (0, 1, 7) and the pick point at (0, 0,
          // 10), `back` is (0, 0, 1) and the stand point is (-1.6, 0, 11.5).
          Vec3 back = t->truckPickPoint->node().Position() - Vec3(c.x, 0.f, c.z);
          back.y = 0.f;
          back = glm::normalize(back);
          // Off the worker's pick point, to one side.
          const Vec3 stand = t->truckPickPoint->node().Position() + back * 1.5f + glm::cross(back, engine::kUp) * 1.6f;
          Round r{"look into the truck", {}, false, {}};
          r.steps.push_back(Step{"walk behind it", 15.f, WalkTo(Target::Point(stand), WalkOptions{0.5f})});
          r.steps.push_back(Step{"look at the bags", 5.f, LookAt(Target::Point(c), 3.f)});
          return r;
        }));
}

// Expects the truck's doors open and the sorting machine empty, since the later waits compare the
// machine's stock with exactly one deal. The first steps only place the viewer; the last two waits
// are the real check.
void WatchTheUnloading(Script& s) {
  // For whoever watches: stand beside the worker's way across the hall and follow it with the
  // first bag.
  s.Add("stand beside the worker's way", 25.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          DispatchController* t = Truck(p);
          SortingWorker* w = Worker(p);
          SortingWorkerStates* st = w ? w->sortingWorkerStates.Get() : nullptr;
          if (!t || !t->truckPickPoint || !st || !st->conveyorPosition) return Round::Fail("no truck or worker");
          // The spot is 35% of the way from pick point to conveyor, then 3 m sideways, clear of
          // the worker's path. With a = (0, 0, 0) and b = (10, 0, 0) it is (3.5, 0, 3).
          const Vec3 a = t->truckPickPoint->node().Position(), b = st->conveyorPosition->node().Position();
          const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0.f, b.z - a.z));
          // A third of the way, off to the hall's open side.
          const Vec3 spot = a + (b - a) * 0.35f + glm::cross(along, engine::kUp) * 3.f;
          Round r{"stand beside the way", {}, false, {}};
          r.steps.push_back(Step{"walk there", 20.f, WalkTo(Target::Point(Vec3(spot.x, 0.f, spot.z)), WalkOptions{0.6f})});
          return r;
        }));
  s.WaitUntil(
       "the worker carries a bag across the hall",
       [](Pilot& p) {
         SortingWorker* w = Worker(p);
         SortingWorkerStates* st = w ? w->sortingWorkerStates.Get() : nullptr;
         DispatchController* t = Truck(p);
         // A bag in hand is not enough, as the worker has one from the moment of picking it up.
         // Being more than 3 m from the pick point shows that the worker is really under way.
         // Either bag will do.
         if (!st || !st->trashBagInHand || !t || !t->truckPickPoint) return false;
         return glm::length(w->node().Position() - t->truckPickPoint->node().Position()) > 3.f;
       },
       30.f, WhyNotUnloaded)
      .Add("look at the worker", 3.f, LookAt(Target::Object("Warehouse/SortingWorker"), 4.f))
      .Wait("watch the worker carry the bag", 0.3f);
  s.WaitUntil(
      "the worker carries every bag into the sorting machine",
      [](Pilot& p) {
        DispatchController* t = Truck(p);
        Quillmoor::SortingMachine* m = Machine(p);
        // Each part closes a gap left by the others. The load area is already empty while the last
        // bag is being carried, and a worker who has not set off yet is also at rest. Only the
        // full total of 20 together with both means that the work is over.
        return t && m && m->TotalQuantity() == kFirstDealItems && t->BagsInLoadArea() == 0 && WorkerAtRest(p);
      },
      120.f, WhyNotUnloaded);
  s.WaitUntil(
      "the machine holds the deal",
      [](Pilot& p) {
        // The total alone would accept a wrong mix such as 8, 2, 5 and 5. Each raw material must
        // hold 20 / 4 = 5.
        for (Quillmoor::InventoryItemType t : Quillmoor::RawMaterials())
          if (Stock(p, t) != kFirstDealItems / 4) return false;
        return true;
      },
      0.5f,
      [](Pilot& p) {
        std::string out;
        for (Quillmoor::InventoryItemType t : Quillmoor::RawMaterials())
          out += std::string(ToString(t)) + " " + std::to_string(Stock(p, t)) + " ";
        return out;
      });
}

}  // namespace

// Stands outside the unnamed namespace so that other files can use it. The bag count must be
// exactly 2: fewer keeps waiting, and more runs into the 6 s limit.
void WaitForBags(Script& s) {
  s.WaitUntil(
      "the dispatch truck is back with the bags",
      [](Pilot& p) {
        DispatchController* t = Truck(p);
        return t && !t->IsAway() && t->BagsInLoadArea() == kFirstDealBags;
      },
      6.f,
      [](Pilot& p) {
        DispatchController* t = Truck(p);
        return t ? std::to_string(t->BagsInLoadArea()) + " bags, " + (t->IsAway() ? "away" : "back")
                 : std::string("no dispatch truck");
      });
}

namespace {

// Plays the whole cycle, and its order matters: the truck needs a bought deal to leave with, and
// the worker is hired before the doors open so that the unloading can start. The deal's
// bookkeeping is checked while the bags still wait, and the ledger last, after everything that
// could change it.
void DispatchAndUnload(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f);
  TutorialDoneInStore(s);
  AddBuyDealOnLaptop(s);
  HireTheWorker(s);
  SendTheTruck(s);
  s.WaitUntil(
      "the deal is counted home",
      [] {
        std::string why;
        const engine::Settings& st = engine::Settings::Current();
        // The deal must have moved from bought to purchased: the first key reads 1 and the second
        // is back to 0. Looking at one key alone would miss a deal counted in both places or in
        // neither.
        return CardsAfterTheDeal(&why) && st.GetInt(GameManager::kPurchasedDealKey) == 1 &&
               st.GetInt(GameManager::kHasBoughtDealKey) == 0;
      },
      1.f,
      [] {
        std::string why;
        // Run again only for its reason; the result is not needed. When the cards are fine `why`
        // stays empty, and the two key values after it show what is still wrong.
        CardsAfterTheDeal(&why);
        const engine::Settings& st = engine::Settings::Current();
        return why + "; PurchasedDeal " + std::to_string(st.GetInt(GameManager::kPurchasedDealKey)) + ", HasBoughtDeal " +
               std::to_string(st.GetInt(GameManager::kHasBoughtDealKey));
      });
  OpenTheTruck(s);
  LookIntoTheTruck(s);
  WatchTheUnloading(s);
  AddLedgerCheck(s);
}

// Up to the bags waiting in the closed truck, then the run ends (a restart follows).
void DispatchAndLeave(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f);
  TutorialDoneInStore(s);
  AddBuyDealOnLaptop(s);
  HireTheWorker(s);
  SendTheTruck(s);
  // The doors are not opened in this scenario, so the bags stay in the truck for dispatch-resume
  // to find. Ending with the worker at rest means the run does not stop in the middle of a walk.
  s.WaitUntil(
      "the worker rests while the doors are shut", [](Pilot& p) { return WorkerAtRest(p); }, 20.f, WhyNotUnloaded);
}

// After DispatchAndLeave: the worker is still hired and the bags still wait; opened, the
// truck is unloaded as before.
void DispatchResume(Script& s, engine::Scene&) {
  // Buys and hires nothing, so it depends on the store that dispatch-and-leave wrote. The hire
  // must show in two places, the worker's flag and the hire station's switched-off collider.
  s.WaitUntil(
      "the worker is still hired",
      [](Pilot& p) {
        SortingWorker* w = Worker(p);
        engine::SceneObject* station = p.Find(kHireStation);
        const engine::Collider* c = station ? station->GetComponent<engine::Collider>() : nullptr;
        return w && w->isHired && c && !c->Enabled();
      },
      1.f);
  WaitForBags(s);
  OpenTheTruck(s);
  WatchTheUnloading(s);
}

// --- the trolley ----------------------------------------------------------------------------

// Holds the GO button and steers with the arrow keys along `route`, one waypoint after the
// other, logging the distance driven and the top speed at the end.
class DriveTrolley : public Action {
 public:
  explicit DriveTrolley(std::vector<Vec3> route) : route_(std::move(route)) {}

  // Without this the first Tick would add the whole distance from the world's origin to the
  // trolley. A missing trolley is left for Tick to report.
  void Begin(Pilot& p) override {
    if (PalletTrollyController* t = Trolley(p)) last_ = t->node().Position();
  }

  StepResult Tick(Pilot& p) override {
    PalletTrollyController* t = Trolley(p);
    if (!t) return StepResult::Fail("no trolley");
    const Vec3 at = t->node().Position();
    // Adds up the floor distance between frames, so detours and backing off count too. The figure
    // is the path driven, not the length of the route.
    distance_ += glm::length(Vec3(at.x - last_.x, 0.f, at.z - last_.z));
    last_ = at;
    topSpeed_ = std::max(topSpeed_, t->GetCurrentSpeed());
    if (next_ >= route_.size()) {
      LetGo(p);
      braking_ += p.DeltaTime();
      // Braking ends when the trolley is down to 0.3 m/s or after 3 s, whichever comes first, so a
      // trolley that keeps rolling cannot hold up the step.
      if (t->GetCurrentSpeed() > 0.3f && braking_ < kBrakeSeconds) {
        SetKey(p, engine::KeyCode::X, true);  // brake to a stop
        return StepResult::Running();
      }
      SetKey(p, engine::KeyCode::X, false);
      engine::Log::Info("trolley: drove " + TwoDecimals(distance_) + " m, top speed " +
                        TwoDecimals(topSpeed_) + " m/s");
      // Checked only once the route is driven, against the fastest frame of the whole drive. The
      // slack allows for a brief overshoot before the speed limit takes hold.
      if (topSpeed_ > kTrolleyTopSpeed + kSpeedSlack)
        return StepResult::Fail("the trolley reached " + TwoDecimals(topSpeed_) + " m/s, over its top speed");
      return StepResult::Done();
    }
    Vec3 to = route_[next_] - at;
    to.y = 0.f;
    // Within 2 m on the floor counts as reached. Keys stay as they are for this frame, so the
    // trolley rolls on until the next Tick steers for the next point.
    if (glm::length(to) < kReach) {
      ++next_;
      return StepResult::Running();
    }
    // Stuck against something: back off a little, steering the other way, and try again.
    if (backing_ > 0.f) {
      // K is held only while time remains, so the frame that uses up the 1.2 s also releases it. J
      // and L are not touched here: whichever was held stays held while reversing.
      backing_ -= p.DeltaTime();
      SetKey(p, engine::KeyCode::I, false);
      SetKey(p, engine::KeyCode::K, backing_ > 0.f);
      return StepResult::Running();
    }
    // Frames below 0.15 m/s add up and one faster frame clears the sum. Pulling away from a
    // standstill counts as well, so the trolley has 1.5 s to get moving before it backs off.
    stuck_ = t->GetCurrentSpeed() < 0.15f ? stuck_ + p.DeltaTime() : 0.f;
    if (stuck_ > kStuckSeconds) {
      stuck_ = 0.f;
      backing_ = kBackOffSeconds;
      return StepResult::Running();
    }
    const Vec3 f = t->node().Forward();
    float error = engine::YawDegrees(to) - engine::YawDegrees(f);
    // Wraps the difference into -180 to 180 so that the trolley turns the short way. A target at
    // 170 degrees with the trolley at -170 gives 340; 340 + 540 = 880, the remainder by 360 is
    // 160, and 160 - 180 = -20, a small turn with L instead of a long one with J.
    error = std::fmod(error + 540.f, 360.f) - 180.f;
    // A point inside the turning circle cannot be reached by turning: straight on first, as a
    // driver widens the turn.
    const bool tooClose = glm::length(to) < kTurnClear && std::fabs(error) > 70.f;
    // Inside the dead band of 4 degrees neither key is held, which keeps the trolley from swinging
    // between J and L when it is nearly on course.
    SetKey(p, engine::KeyCode::J, !tooClose && error > kDeadBand);
    SetKey(p, engine::KeyCode::L, !tooClose && error < -kDeadBand);
    // Slow for a sharp turn, as a person would.
    SetKey(p, engine::KeyCode::I, std::fabs(error) < 45.f || t->GetCurrentSpeed() < 1.f);
    return StepResult::Running();
  }

  // Leaves no key down, whether the drive finished, failed or ran out of time, so later steps do
  // not start with the trolley still being driven.
  void End(Pilot& p) override { LetGo(p); SetKey(p, engine::KeyCode::X, false); }

  std::string TimeoutReason(Pilot& p) const override {
    PalletTrollyController* t = Trolley(p);
    const Vec3 at = t ? t->node().Position() : Vec3(0.f);
    return "at waypoint " + std::to_string(next_) + "/" + std::to_string(route_.size()) + ", trolley at (" +
           TwoDecimals(at.x) + ", " + TwoDecimals(at.z) + ")";
  }

 private:
  static constexpr float kReach = 2.f;
  static constexpr float kStuckSeconds = 1.5f;
  static constexpr float kBrakeSeconds = 3.f;
  static constexpr float kBackOffSeconds = 1.2f;
  static constexpr float kTurnClear = 4.5f;  // m: about two turning radii at full lock
  static constexpr float kDeadBand = 4.f;
  static constexpr float kSpeedSlack = 0.15f;  // m/s: a step's overshoot before the cut takes

  static PalletTrollyController* Trolley(Pilot& p) {
    engine::SceneObject* o = p.Find(kTrolley);
    return o ? o->GetComponent<PalletTrollyController>() : nullptr;
  }
  // Sends a press or a release only when the state changes, so Tick can state the wanted keys
  // every frame. Keys driven through here must not share a slot in held_, or one would hide the
  // other's changes.
  void SetKey(Pilot& p, engine::KeyCode k, bool down) {
    bool& held = held_[static_cast<size_t>(k) % held_.size()];
    if (down == held) return;
    held = down;
    if (down) p.PressKey(k); else p.ReleaseKey(k);
  }
  // X is left out because Tick calls this just before it holds the brake; callers that are
  // finished release X themselves.
  void LetGo(Pilot& p) {
    for (engine::KeyCode k : {engine::KeyCode::I, engine::KeyCode::K, engine::KeyCode::J, engine::KeyCode::L})
      SetKey(p, k, false);
  }

  std::vector<Vec3> route_;
  size_t next_ = 0;
  Vec3 last_{0.f};
  float distance_ = 0.f;
  float topSpeed_ = 0.f;
  float stuck_ = 0.f;
  float backing_ = 0.f;
  float braking_ = 0.f;
  std::array<bool, 512> held_{};
};

// The trolley's controls must be visible before driving starts, as the drive only sends keys and
// depends on the trolley listening to them.
void Trolley(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f)
      .WalkTo("walk to the trolley's handle", Target::Object(std::string(kTrolley) + "/Handle"), WalkOptions{0.35f}, 30.f)
      .WaitUntil(
          "the trolley's buttons are shown", [] { return engine::UiQuery::IsVisible(kTrolleyControls); }, 2.f)
      .LookAt("look down at the trolley", Target::Object(kTrolley), 4.f, 4.f)
      .Wait("hands on the handle", 0.2f);
  s.Add("drive to the storage area and back, round the pallet", 90.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          engine::SceneObject* trolley = p.Find(kTrolley);
          engine::SceneObject* pallet = p.Find("Warehouse/TrolleyPallet");
          engine::SceneObject* storage = p.Find("Warehouse/StorageArea");
          if (!trolley || !pallet || !storage) return Round::Fail("no trolley, pallet or storage area");
          // The starting place is also the last waypoint, so the loop closes where it began,
          // within the 2 m reach. The route is worked out from where the objects stand, with fixed
          // offsets: a pallet at (10, 0, 10) is passed at (8.5, 0, 7.3) on the way out and at
          // (8.5, 0, 13.7) on the way back.
          const Vec3 start = trolley->node().Position();
          const Vec3 mid = pallet->node().Position();
          // Just inside the storage area's front line.
          const Vec3 goal = storage->node().Position() + Vec3(0.f, 0.f, 5.f);
          // A loop wide enough for the trolley's turns: out past the pallet on its far side to
          // the storage area's front, round to the left and back past the pallet's door side.
          std::vector<Vec3> route = {mid + Vec3(-1.5f, 0.f, -2.7f), goal, goal + Vec3(1.f, 0.f, 3.6f),
                                     mid + Vec3(-1.5f, 0.f, 3.7f), start};
          Round r{"drive", {}, false, {}};
          r.steps.push_back(Step{"drive the route", 85.f, std::make_unique<DriveTrolley>(route)});
          return r;
        }));
}

}  // namespace

// Gives other scenario files the hiring steps, which are otherwise private to this file.
void AddHireTheWorker(Script& s) {
  HireTheWorker(s);
}

// dispatch-resume only makes sense as the next run after dispatch-and-leave, on the same store.
// The other scenarios set up what they need themselves.
void RegisterWorkerScenarios() {
  Register("dispatch-and-unload", DispatchAndUnload);
  Register("dispatch-and-leave", DispatchAndLeave);
  Register("dispatch-resume", DispatchResume);
  Register("trolley", Trolley);
}

}  // namespace game::autoplay

// Scenarios of a trip to a client site: boarding the warehouse truck, cleaning the site
// (picking every item into bags, loading the bags into the client truck through its rear
// doors), and the ride home. Everything at the site is played through the player's input;
// what the site hands back is checked against the game's own state.
#include "game/autoplay/site_scenarios.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/warning_watch.h"
#include "game/data/tuning.h"
#include "game/flow/client_site.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/truck_controller.h"
#include "game/flow/truck_door.h"
#include "game/market/bargain.h"
#include "game/market/shop_deal.h"
#include "game/market/shop_manager.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trash_bag.h"
#include "game/player/trashable_item.h"

namespace game::autoplay {

using engine::Vec3;
using Quillmoor::GameManager;
using Quillmoor::LevelController;
using Quillmoor::TrashableItem;
using Quillmoor::TrashBag;
using Quillmoor::TruckDoor;

namespace {

// Reach: the aim ray is 3 m long; these leave room for the view down to the ground.
constexpr float kItemStop = 1.3f;
constexpr float kCabStop = 2.2f;
constexpr float kDoorStop = 2.f;
// Where the loader stands: on the truck's centre line, this far behind the tail, and where it
// aims: this high above the load area's centre. A full charge from there lobs a bag through
// the open rear into the bed.
constexpr float kThrowSpotBehind = 3.5f;
constexpr float kThrowAimAbove = 1.2f;
constexpr float kFullChargeHold = 1.6f;  // a little over the 1.5 s full charge
constexpr int kPickAttemptsPerItem = 3;
constexpr int kThrowAttemptsPerBag = 5;
constexpr float kSettleAfterThrow = 0.3f;  // seconds before a thrown bag may count as at rest
constexpr const char* kRearDoors[] = {"DoorLeft", "DoorRight"};
constexpr float kTooCloseToAim = 0.8f;  // horizontal metres: the view cannot look down that steeply
// A bag further than this from a site's truck lies elsewhere (left in the hall): not this
// site's to load.
constexpr float kSiteReach = 80.f;

}  // namespace

std::string SitePath(int site, const std::string& part) {
  return "ClientSite" + std::to_string(site) + "/ClientTruck" + (part.empty() ? "" : "/" + part);
}

Quillmoor::TruckController* ClientTruck(int site) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || site < 0 || static_cast<size_t>(site) >= gm->clientSites.size()) return nullptr;
  Quillmoor::ClientSite* s = gm->clientSites[static_cast<size_t>(site)].Get();
  return s ? s->truckController.Get() : nullptr;
}

TruckDoor* Door(Pilot& p, int site, const char* side) {
  engine::SceneObject* o = p.Find(SitePath(site, side));
  return o ? o->GetComponent<TruckDoor>() : nullptr;
}

// Trash still lying at the site, nearest to `from` first.
std::vector<TrashableItem*> LyingTrash(Pilot& p, const Vec3& from) {
  std::vector<TrashableItem*> out;
  for (TrashableItem* t : p.Engine().Scenes().FindObjectsOfType<TrashableItem>())
    if (!t->IsPicked()) out.push_back(t);
  std::sort(out.begin(), out.end(), [&](TrashableItem* a, TrashableItem* b) {
    return glm::distance(a->node().Position(), from) < glm::distance(b->node().Position(), from);
  });
  return out;
}

// Bags made and lying in the world (not the invisible one under filling, not carried).
std::vector<TrashBag*> LooseBags(Pilot& p) {
  Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
  TrashBag* filling = picker ? picker->trashBag.Get() : nullptr;
  std::vector<TrashBag*> out;
  for (TrashBag* b : p.Engine().Scenes().FindObjectsOfType<TrashBag>())
    if (b != filling) out.push_back(b);
  return out;
}

bool InLoadArea(Quillmoor::TruckController* truck, const TrashBag* bag) {
  if (!truck || !truck->areaDetector) return false;
  for (TrashBag* b : truck->areaDetector->DetectObjectOfType<TrashBag>())
    if (b == bag) return true;
  return false;
}

Quillmoor::PlayerInteractionController* Hands(Pilot& p) {
  engine::FirstPersonController* fpc = p.Player();
  return fpc ? fpc->GetComponent<Quillmoor::PlayerInteractionController>() : nullptr;
}

bool Carrying(Pilot& p, const engine::SceneObject* o) {
  Quillmoor::PlayerInteractionController* hands = Hands(p);
  if (!hands || !o) return false;
  if (hands->isItemPicked && hands->_currentPickedItem && &hands->_currentPickedItem->Owner() == o) return true;
  // In the hands' holder is in the hands, however it got there.
  const engine::SceneObject* holder = hands->moveableHolder.Get();
  return holder && o->node().Parent() == &holder->node();
}

Step MakeStep(std::string name, float timeout, std::unique_ptr<Action> a) {
  return Step{std::move(name), timeout, std::move(a)};
}

// Aim at `o` until the aim ray is on it and the interact button offers it.
Step AimedAt(const engine::Ref<engine::SceneObject>& o, const std::string& what) {
  return MakeStep("aim ray on " + what, 1.5f,
                  WaitUntil(
                      [o](Pilot& p) {
                        engine::SceneObject* obj = o.Get();
                        return obj && p.CentreRayHits(*obj, 3.f) && engine::UiQuery::IsVisible(kInteract);
                      },
                      [o, what](Pilot& p) {
                        engine::SceneObject* hit = p.CentreRayHit(3.f);
                        return std::string(o.Get() ? "" : what + " is gone; ") + "the centre ray hits " +
                               (hit ? "'" + hit->Name() + "'" : std::string("nothing")) +
                               ", interact button " +
                               (engine::UiQuery::IsVisible(kInteract) ? "shown" : "hidden");
                      }));
}

namespace {

// An action whose failure is no failure: a move worth trying that the next ones do not need.
class OptionalAction : public Action {
 public:
  explicit OptionalAction(std::unique_ptr<Action> inner) : inner_(std::move(inner)) {}
  void Begin(Pilot& p) override { inner_->Begin(p); }
  StepResult Tick(Pilot& p) override {
    StepResult r = inner_->Tick(p);
    return r.state == StepResult::State::Failed ? StepResult::Done() : r;
  }
  void End(Pilot& p) override { inner_->End(p); }
  std::string TimeoutReason(Pilot& p) const override { return inner_->TimeoutReason(p); }

 private:
  std::unique_ptr<Action> inner_;
};

std::unique_ptr<Action> Optional(std::unique_ptr<Action> a) { return std::make_unique<OptionalAction>(std::move(a)); }

// Walk up to a fixed part (a door, a cab), aim at it and press interact. Where something
// stands between the eye and the part (a truck's bed wall in front of its cab), the player
// steps round it, a quarter of the way round the part each time.
void UsePart(Script& s, const std::string& what, const std::string& path, float stop) {
  constexpr int kSides = 3;
  auto tries = std::make_shared<int>(0);
  s.WalkTo("walk to " + what, Target::Object(path), stop, 30.f)
      .LookAt("look at " + what, Target::Object(path), 5.f)
      .Add("aim ray on " + what, 60.f, Chain([path, what, stop, tries](Pilot& p, const RoundOutcome& last) -> Round {
             if (!last.first && last.failure.empty()) return Round::Done();
             if (!last.first && ++*tries > kSides) return Round::Fail(last.failure);
             engine::SceneObject* part = p.Find(path);
             if (!part) return Round::Fail("no " + what);
             Round r{"aim at " + what, {}, false, {}};
             if (!last.first && p.Player()) {
               const Vec3 at = part->node().Position();
               Vec3 from = p.Player()->node().Position() - at;
               from.y = 0.f;
               from = glm::length(from) < 0.01f ? Vec3(1.f, 0.f, 0.f) : glm::normalize(from);
               const float turn = glm::radians(90.f * static_cast<float>(*tries));
               const Vec3 side(from.x * std::cos(turn) - from.z * std::sin(turn), 0.f,
                               from.x * std::sin(turn) + from.z * std::cos(turn));
               r.steps.push_back(MakeStep("step round " + what, 20.f,
                                          Optional(WalkTo(Target::Point(at + side * stop), WalkOptions{0.4f}))));
               r.steps.push_back(MakeStep("look at " + what, 5.f, LookAt(Target::Object(path))));
             }
             r.steps.push_back(MakeStep("aim ray on " + what, 2.f,
                                        WaitUntil(
                                            [path](Pilot& pl) {
                                              engine::SceneObject* o = pl.Find(path);
                                              return o && pl.CentreRayHits(*o, 3.f) &&
                                                     engine::UiQuery::IsVisible(kInteract);
                                            },
                                            [](Pilot& pl) {
                                              engine::SceneObject* hit = pl.CentreRayHit(3.f);
                                              return "the centre ray hits " +
                                                     (hit ? "'" + hit->Name() + "'" : std::string("nothing"));
                                            })));
             return r;
           }));
}

// Walks to the cab of `path`, aims at it and uses it, expecting the refusal `warning`.
void RefusedAtCab(Script& s, const std::string& what, const std::string& path, const std::string& warning) {
  UsePart(s, what, path, kCabStop);
  s.Add("use " + what + ": \"" + warning + "\"", 3.f, PressExpectingWarning(kInteract, warning));
}

// A door is used from behind the truck: from the side its bed wall is in the way. The spot is
// worked out when the steps are made (the door may stand open or closed then).
std::vector<Step> DoorSteps(Pilot& p, TruckDoor& door, const Vec3& back, bool open) {
  std::vector<Step> out;
  const std::string side = door.Owner().Name();
  engine::Ref<engine::SceneObject> ref = door.OwnerPtr();
  engine::Ref<TruckDoor> doorRef = &door;
  const std::optional<Vec3> panel = p.AimPoint(Target::Of(door.Owner()));
  const Vec3 spot = (panel ? *panel : door.node().Position()) + back * kDoorStop;
  const std::string name = side + (open ? ": open it" : ": close it");
  out.push_back(MakeStep(side + ": walk behind it", 25.f, WalkTo(Target::Point(spot), WalkOptions{0.3f})));
  out.push_back(MakeStep(side + ": look at it", 4.f, LookAt(Target::Of(door.Owner()))));
  out.push_back(AimedAt(ref, side));
  out.push_back(MakeStep(name, 2.f, Press(kInteract)));
  out.push_back(MakeStep(side + (open ? " open" : " closed"), 2.f, WaitUntil([doorRef, open](Pilot&) {
                           TruckDoor* d = doorRef.Get();
                           return d && d->isOpen == open;
                         })));
  return out;
}

// Where a node faces, along the ground.
Vec3 Heading(const engine::Node& n) {
  const Vec3 f = n.Forward();
  return glm::normalize(Vec3(f.x, 0.f, f.z));
}

// Behind a client truck: its rear faces the truck's +Z (the cab is at -Z).
Vec3 ClientTruckBack(int site) {
  Quillmoor::TruckController* truck = ClientTruck(site);
  if (!truck) return Vec3(0.f, 0.f, 1.f);
  return -Heading(truck->node());
}

std::vector<Step> DoorSteps(Pilot& p, int site, const char* side, bool open) {
  TruckDoor* door = Door(p, site, side);
  if (!door) return {};
  return DoorSteps(p, *door, ClientTruckBack(site), open);
}

void ToggleDoor(Script& s, int site, const char* side, bool open) {
  const std::string what = std::string(open ? "open " : "close ") + side;
  s.Add(what, 40.f, Chain([site, side, open, what](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          TruckDoor* door = Door(p, site, side);
          if (!door) return Round::Fail(std::string("no ") + side + " at site " + std::to_string(site));
          if (door->isOpen == open)
            return Round::Fail(std::string(side) + " is already " + (open ? "open" : "closed"));
          return Round{what, DoorSteps(p, site, side, open), false, {}};
        }));
}

// The open rear doors stand out past the bed's sides, where the walk's map (built from the
// fixed scenery) does not see them: between the rear and the cab the way goes wide round the
// left door, along the truck's left side.
void WalkRoundOpenDoors(Script& s, int site, bool toRear) {
  s.Add(toRear ? "walk round the open doors to the rear" : "walk round the open doors to the cab", 40.f,
        Chain([site, toRear](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          Quillmoor::TruckController* truck = ClientTruck(site);
          TruckDoor* left = Door(p, site, "DoorLeft");
          TruckDoor* right = Door(p, site, "DoorRight");
          if (!truck || !p.Player() || !((left && left->isOpen) || (right && right->isOpen)))
            return Round::Done();
          const engine::Node& tn = truck->node();
          const Vec3 local = tn.InverseTransformPoint(p.Player()->node().Position());
          const bool behind = local.z > 2.f;
          if (behind == toRear) return Round::Done();                 // already on that side
          const Vec3 outside = tn.TransformPoint({-3.4f, 0.f, 5.f});  // behind, clear of the left door
          const Vec3 beside = tn.TransformPoint({-3.f, 0.f, 0.f});    // level with the bed, on its left
          Round r;
          r.name = "round the doors";
          r.steps.push_back(MakeStep("first waypoint", 20.f,
                                     WalkTo(Target::Point(toRear ? beside : outside), WalkOptions{0.5f})));
          r.steps.push_back(MakeStep("second waypoint", 20.f,
                                     WalkTo(Target::Point(toRear ? outside : beside), WalkOptions{0.5f})));
          return r;
        }));
}

// --- picking --------------------------------------------------------------------------------


// Picks `count` items (or all that lie, with count < 0), nearest first. An item that cannot
// be reached or aimed at is tried again later from wherever the player is then, at most
// kPickAttemptsPerItem times. Every 10th pick must drop the bag at the player's feet.
Planner PickTrash(int count) {
  struct State {
    int picked = 0;
    engine::Ref<engine::SceneObject> item;
    std::vector<std::pair<engine::Ref<engine::SceneObject>, int>> misses;
  };
  auto st = std::make_shared<State>();
  return [st, count](Pilot& p, const RoundOutcome& last) -> Round {
    if (!last.first) {
      engine::SceneObject* item = st->item.Get();
      TrashableItem* t = item ? item->GetComponent<TrashableItem>() : nullptr;
      if (!t || t->IsPicked()) {
        // Picked: whatever failed after that (the bag check) is the game's fault, not a miss.
        if (!last.failure.empty()) return Round::Fail(last.failure);
        ++st->picked;
      } else {
        auto it =
            std::find_if(st->misses.begin(), st->misses.end(), [&](auto& m) { return m.first == st->item; });
        if (it == st->misses.end()) st->misses.push_back({st->item, 0}), it = st->misses.end() - 1;
        if (++it->second >= kPickAttemptsPerItem)
          return Round::Fail("gave up on '" + item->Name() + "' after " + std::to_string(it->second) +
                             " tries; last: " + last.failure);
      }
    }
    if (count >= 0 && st->picked >= count) return Round::Done();
    engine::FirstPersonController* fpc = p.Player();
    if (!fpc) return Round::Fail("no player");
    std::vector<TrashableItem*> lying = LyingTrash(p, fpc->node().Position());
    if (lying.empty()) {
      if (count < 0) return Round::Done();
      return Round::Fail("only " + std::to_string(st->picked) + " of " + std::to_string(count) +
                         " items to pick");
    }
    // The nearest item not missed more often than the others: a blocked one waits its turn.
    auto missesOf = [&](TrashableItem* t) {
      for (auto& m : st->misses)
        if (m.first.Get() == &t->Owner()) return m.second;
      return 0;
    };
    TrashableItem* next =
        *std::min_element(lying.begin(), lying.end(),
                          [&](TrashableItem* a, TrashableItem* b) { return missesOf(a) < missesOf(b); });
    // The item just missed, if one was: a bag over it is carried off below.
    const engine::SceneObject* missed = !last.first && !last.failure.empty() ? st->item.Get() : nullptr;
    const Vec3 missedAt = missed ? missed->node().Position() : Vec3(0.f);
    st->item = &next->Owner();
    const int n = st->picked + 1;
    Round r;
    r.name = "pick " + std::to_string(n) + (count >= 0 ? "/" + std::to_string(count) : "") + " ('" +
             next->Owner().Name() + "' at " + Where(next->node().Position()) + ")";
    engine::Ref<engine::SceneObject> item = st->item;
    // A bag lying over the item is in the way from every side: carry it off first.
    engine::SceneObject* blocking = missed && last.failure.find("the centre ray hits 'TrashBag'") != std::string::npos
                                        ? p.CentreRayHit(3.f)
                                        : nullptr;
    if (blocking && blocking->GetComponent<TrashBag>() && !Carrying(p, blocking)) {
      engine::Ref<engine::SceneObject> bag = blocking;
      const Vec3 at = missedAt;
      Vec3 off = blocking->node().Position() - at;
      off.y = 0.f;
      off = glm::length(off) < 0.01f ? Vec3(1.f, 0.f, 0.f) : glm::normalize(off);
      r.steps.push_back(AimedAt(bag, "the bag in the way"));
      r.steps.push_back(MakeStep("pick the bag up", 2.f, Press(kInteract)));
      r.steps.push_back(MakeStep("carrying the bag", 1.f, WaitUntil([bag](Pilot& pl) { return Carrying(pl, bag.Get()); })));
      // As far aside as the way goes: anywhere clear of the item will do.
      r.steps.push_back(
          MakeStep("carry it aside", 15.f, Optional(WalkTo(Target::Point(at + off * 2.5f), WalkOptions{1.f}))));
      r.steps.push_back(MakeStep("set it down", 2.f, Key("Drop")));
      r.steps.push_back(MakeStep("it is down", 2.f, WaitUntil([bag](Pilot& pl) { return !Carrying(pl, bag.Get()); })));
    }
    if (const int misses = missesOf(next); misses > 0) {
      // Something was in the way from where the player stood (a bag dropped on the pile):
      // come at it from another side, a third of the way round for each miss.
      const Vec3 at = next->node().Position();
      Vec3 from = fpc->node().Position() - at;
      from.y = 0.f;
      if (glm::length(from) < 0.01f) from = Vec3(1.f, 0.f, 0.f);
      const float turn = glm::radians(120.f * static_cast<float>(misses));
      const Vec3 d = glm::normalize(from);
      const Vec3 side(d.x * std::cos(turn) - d.z * std::sin(turn), 0.f, d.x * std::sin(turn) + d.z * std::cos(turn));
      // A side behind a wall or a fence is given up at once: the walk to the item follows.
      r.steps.push_back(MakeStep("walk round to another side", 25.f,
                                 Optional(WalkTo(Target::Point(at + side * kItemStop), WalkOptions{0.4f}))));
    }
    r.steps.push_back(MakeStep("walk to it", 25.f, WalkTo(Target::Of(*item.Get()), WalkOptions{kItemStop})));
    r.steps.push_back(MakeStep("look at it", 4.f, LookAt(Target::Of(*item.Get()))));
    r.steps.push_back(AimedAt(item, "the item"));
    r.steps.push_back(MakeStep("press interact", 2.f, Press(kInteract)));
    engine::Ref<TrashableItem> trash = next;
    r.steps.push_back(MakeStep("picked", 1.f, WaitUntil([trash](Pilot&) {
                                 TrashableItem* t = trash.Get();
                                 return !t || t->IsPicked();
                               })));
    Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
    const Quillmoor::Inventory* filling =
        picker && picker->trashBag ? picker->trashBag->inventory.Get() : nullptr;
    if (filling && filling->GetTotalQuantity() + 1 >= filling->maxQuantity) {
      // The bag is full: it is made at once and falls where the player stands.
      r.steps.push_back(
          MakeStep("bag dropped at the player's feet", 2.f,
                   WaitUntil(
                       [](Pilot& p) {
                         Quillmoor::PlayerTrashPickController* picker =
                             Quillmoor::PlayerTrashPickController::instance.Get();
                         if (!picker || picker->trashBag) return false;
                         const Vec3 at = p.Player()->node().Position();
                         for (TrashBag* b : LooseBags(p)) {
                           engine::Rigidbody* body = b->GetComponent<engine::Rigidbody>();
                           const Vec3 bp = b->node().Position();
                           if (body && !body->IsKinematic() && std::hypot(bp.x - at.x, bp.z - at.z) < 2.f &&
                               body->Velocity().y > -0.05f && bp.y < at.y + 1.f)
                             return true;
                         }
                         return false;
                       },
                       [](Pilot& p) {
                         std::string why;
                         for (TrashBag* b : LooseBags(p))
                           why += "'" + b->Owner().Name() + "' at " + Where(b->node().Position()) + " ";
                         return why.empty() ? std::string("no bag made") : "bags: " + why;
                       })));
    }
    return r;
  };
}

// --- loading --------------------------------------------------------------------------------

// Loads every loose bag into the client truck of `site`: pick it up, stand behind the truck,
// aim over the bed and throw with a full charge; a bag that misses is picked up where it
// landed and thrown again, at most kThrowAttemptsPerBag times.
Planner LoadBags(int site) {
  struct State {
    engine::Ref<engine::SceneObject> bag;
    int tries = 0;
    int loaded = 0;
  };
  auto st = std::make_shared<State>();
  return [st, site](Pilot& p, const RoundOutcome& last) -> Round {
    Quillmoor::TruckController* truck = ClientTruck(site);
    if (!truck || !truck->areaDetector) return Round::Fail("no client truck at site " + std::to_string(site));
    // A bag in front of the one aimed at takes its turn: it is the one in reach.
    if (!last.first && !last.failure.empty() && st->bag) {
      engine::SceneObject* hit = p.CentreRayHit(3.f);
      TrashBag* other = hit && hit != st->bag.Get() ? hit->GetComponent<TrashBag>() : nullptr;
      if (other && !InLoadArea(truck, other) && !Carrying(p, st->bag.Get())) {
        st->bag = hit;
        st->tries = 0;
      }
    }
    engine::SceneObject* bag = st->bag.Get();
    if (!last.first && bag) {
      TrashBag* tb = bag->GetComponent<TrashBag>();
      if (tb && InLoadArea(truck, tb)) {
        ++st->loaded;
        st->bag = nullptr;
        st->tries = 0;
      } else if (st->tries >= kThrowAttemptsPerBag) {
        return Round::Fail(
            "'" + bag->Name() + "' (" + (bag->node().Parent() ? "under '" + bag->node().Parent()->Object()->Name() + "'" : std::string("loose")) + ", " +
            std::to_string(tb && tb->inventory ? tb->inventory->GetTotalQuantity() : -1) + " units) still not in the load area after " + std::to_string(st->tries) +
            " throws; it lies at " + Where(bag->node().Position()) + "; the load area's box: centre " +
            Where(truck->areaDetector->BoxCenter()) + ", half sizes " +
            Where(truck->areaDetector->BoxHalfExtents()) +
            (p.Player() ? "; the player stands at " + Where(p.Player()->node().Position()) : "") +
            (last.failure.empty() ? "" : "; last: " + last.failure));
      }
    }
    if (!st->bag) {
      // The nearest first: the one nearest is seldom behind another.
      const Vec3 from = p.Player() ? p.Player()->node().Position() : Vec3(0.f);
      float best = std::numeric_limits<float>::max();
      for (TrashBag* b : LooseBags(p))
        if (!InLoadArea(truck, b) && glm::distance(b->node().Position(), from) < best &&
            glm::distance(b->node().Position(), truck->node().Position()) < kSiteReach) {
          best = glm::distance(b->node().Position(), from);
          st->bag = &b->Owner();
        }
      if (!st->bag) return Round::Done();
    }
    ++st->tries;
    engine::SceneObject* b = st->bag.Get();
    engine::Ref<engine::SceneObject> ref = b;
    const engine::Node& area = truck->areaDetector->node();
    // Behind the tail on the centre line: the tail is at the load area's rear end.
    const Vec3 back = ClientTruckBack(site);
    const float halfLength = truck->areaDetector->BoxHalfExtents().z;
    const Vec3 spot = area.Position() + back * (halfLength + kThrowSpotBehind);
    const Vec3 aim = area.Position() + Vec3(0.f, kThrowAimAbove, 0.f);

    Round r;
    r.name = "load bag " + std::to_string(st->loaded + 1) + " ('" + b->Name() + "', throw " +
             std::to_string(st->tries) + ")";
    // From the throw spot the way to a bag beside or ahead of the truck runs into the open
    // doors, which the walk's map does not see: step out clear of them on the bag's side.
    const bool doorsOpen = std::any_of(std::begin(kRearDoors), std::end(kRearDoors), [&](const char* side) {
      TruckDoor* d = Door(p, site, side);
      return d && d->isOpen;
    });
    if (doorsOpen && p.Player()) {
      const engine::Node& tn = truck->node();
      const Vec3 me = tn.InverseTransformPoint(p.Player()->node().Position());
      const Vec3 it = tn.InverseTransformPoint(b->node().Position());
      if (me.z > 2.f && it.z < me.z - 1.f)
        r.steps.push_back(MakeStep("step out clear of the open doors", 20.f,
                                   WalkTo(Target::Point(tn.TransformPoint({it.x < 0.f ? -3.4f : 3.4f, 0.f, 5.f})),
                                          WalkOptions{0.5f})));
    }
    const bool inHands = Carrying(p, b);
    if (p.Player() && !inHands) {
      // A bag made full drops at the player's feet, too close to look down at: step back.
      const Vec3 me = p.Player()->node().Position(), at = b->node().Position();
      Vec3 away(me.x - at.x, 0.f, me.z - at.z);
      if (glm::length(away) < kTooCloseToAim) {
        away = glm::length(away) < 0.01f ? Vec3(1.f, 0.f, 0.f) : glm::normalize(away);
        r.steps.push_back(MakeStep("step back from the bag", 10.f,
                                   WalkTo(Target::Point(at + away * kItemStop), WalkOptions{0.3f})));
      }
    }
    if (!inHands) {
      r.steps.push_back(MakeStep("walk to the bag", 25.f, WalkTo(Target::Of(*b), WalkOptions{kItemStop})));
      r.steps.push_back(MakeStep("look at the bag", 4.f, LookAt(Target::Of(*b))));
      r.steps.push_back(AimedAt(ref, "the bag"));
      r.steps.push_back(MakeStep("pick the bag up", 2.f, Press(kInteract)));
      r.steps.push_back(
          MakeStep("carrying the bag", 1.f, WaitUntil([ref](Pilot& p) { return Carrying(p, ref.Get()); })));
    }
    // The doors are opened with the bag in hand, on the way to the throw.
    for (const char* side : {"DoorLeft", "DoorRight"})
      if (TruckDoor* d = Door(p, site, side); d && !d->isOpen)
        for (Step& step : DoorSteps(p, site, side, true)) r.steps.push_back(std::move(step));
    r.steps.push_back(
        MakeStep("walk behind the truck", 25.f, WalkTo(Target::Point(spot), WalkOptions{0.25f})));
    r.steps.push_back(MakeStep("aim over the bed", 4.f, LookAt(Target::Point(aim), 0.8f)));
    r.steps.push_back(MakeStep("throw with a full charge", 4.f, Hold(kThrow, kFullChargeHold)));
    r.steps.push_back(MakeStep("the bag comes to rest", 6.f, WaitUntil([ref](Pilot& p) {
                                 engine::SceneObject* o = ref.Get();
                                 if (!o || Carrying(p, o)) return false;
                                 engine::Rigidbody* body = o->GetComponent<engine::Rigidbody>();
                                 // The push lands in the next physics step, which a frame may
                                 // not have: at the release the bag is still at rest.
                                 return body && p.StepTime() > kSettleAfterThrow &&
                                        glm::length(body->Velocity()) < 0.05f;
                               })));
    return r;
  };
}

}  // namespace

void AddWarehouseDeparture(Script& s, bool refusedWithoutDeal, bool buyDealAsSetUp) {
  if (refusedWithoutDeal) RefusedAtCab(s, "the warehouse cab", kWarehouseCab, "Please buy a deal first");
  if (buyDealAsSetUp) {
    // The purchase stands in for the laptop shop: a new game's first deal is always 5 of each
    // material, whatever the offer.
    s.Do("the first deal is bought", [] {
      Quillmoor::Deal deal;
      deal.totalPapers = deal.totalMetals = deal.totalPlastics = deal.totalWoods = 5;
      if (GameManager* gm = GameManager::instance.Get()) gm->SetDeal(deal);
    });
    s.WaitUntil(
        "a deal is in hand", [] { return GameManager::instance && GameManager::instance->HaveDeal(); }, 1.f);
  }
  UsePart(s, "the warehouse cab", kWarehouseCab, kCabStop);
  s.Press("board the warehouse truck", kInteract);
}

void AddArrival(Script& s, int site) {
  s.WaitUntil(
      "arrived at the client site",
      [site](Pilot& p) {
        GameManager* gm = GameManager::instance.Get();
        if (!gm || !gm->currentSite ||
            gm->currentSite.Get() != gm->clientSites[static_cast<size_t>(site)].Get())
          return false;
        if (!gm->transitionImage || gm->transitionImage->color.w > 0.f) return false;
        const engine::SceneObject* spawn = gm->currentSite->PlayerSpawnPosition.Get();
        if (!spawn || !p.Player() || glm::distance(p.Player()->node().Position(), spawn->node().Position()) >= 1.f ||
            LyingTrash(p, spawn->node().Position()).empty())
          return false;
        // Headless frames outrun the disk: the scripted player waits for the visit saved at
        // departure to be synced (the game never does), so a run killed from here on resumes it.
        engine::Settings::Current().WaitUntilDurable();
        return true;
      },
      6.f,
      [](Pilot& p) {
        GameManager* gm = GameManager::instance.Get();
        if (!gm) return std::string("no game manager");
        return std::string("current site: ") + (gm->currentSite ? gm->currentSite->Owner().Name() : "none") +
               ", fade " + (gm->transitionImage ? TwoDecimals(gm->transitionImage->color.w) : "?") +
               ", player at " + (p.Player() ? Where(p.Player()->node().Position()) : "?");
      });
}

void AddPickTrash(Script& s, const std::string& name, int count, float timeout) {
  s.Add(name, timeout, Chain(PickTrash(count)));
}

void AddLoadBags(Script& s, int site, float timeout) {
  s.Add("load every bag into the truck", timeout, Chain(LoadBags(site)))
      .WaitUntil(
          "the truck is full",
          [] { return LevelController::instance && LevelController::instance->truckFill == 1.f; }, 2.f,
          [] {
            return "truckFill " + (LevelController::instance
                                       ? TwoDecimals(LevelController::instance->truckFill)
                                       : std::string("?"));
          });
}

void AddCloseAndBoard(Script& s, int site) {
  const std::string cab = SitePath(site, "Cab");
  WalkRoundOpenDoors(s, site, false);
  RefusedAtCab(s, "the client cab", cab, "Close doors First");
  WalkRoundOpenDoors(s, site, true);
  ToggleDoor(s, site, "DoorLeft", false);
  ToggleDoor(s, site, "DoorRight", false);
  UsePart(s, "the client cab", cab, kCabStop);
  s.Press("board the client truck", kInteract);
}

void AddCleanSite(Script& s, int site, int items) {
  const std::string cab = SitePath(site, "Cab");
  // A pick takes a few seconds, a bag's throw several: the time allowed grows with the deal.
  const float picking = std::max(240.f, 6.f * static_cast<float>(items));
  const float loading = std::max(240.f, 3.f * static_cast<float>(items));
  // One item in, the bag is being filled: the cab sends the player back to make it.
  AddPickTrash(s, "pick the first item", 1, 60.f);
  s.WaitUntil(
          "the gauge reads 1/10",
          [] {
            return engine::UiQuery::IsVisible("HUD/TrashBagGauge") &&
                   engine::UiQuery::TextOf("HUD/TrashBagGauge/Label") == "Trash bag Fill 1/10";
          },
          1.f,
          [] { return "the gauge says \"" + engine::UiQuery::TextOf("HUD/TrashBagGauge/Label") + "\""; });
  RefusedAtCab(s, "the client cab", cab, "Make Trash Bag.");
  AddPickTrash(s, "pick every other item", -1, picking);
  // A deal that is not a whole number of bags leaves one being filled: make it by hand.
  s.Add("make the last bag", 5.f, Chain([](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
          if (!picker || !picker->trashBag) return Round::Done();
          Round r{"make the bag", {}, false, {}};
          r.steps.push_back(MakeStep("press make bag", 2.f, Key("Bag")));
          r.steps.push_back(MakeStep("the bag is made", 2.f, WaitUntil([](Pilot&) {
                                       Quillmoor::PlayerTrashPickController* pc =
                                           Quillmoor::PlayerTrashPickController::instance.Get();
                                       return pc && !pc->trashBag;
                                     })));
          return r;
        }))
      .WaitUntil(
          "every item picked, no bag being filled",
          [](Pilot& p) {
            Quillmoor::PlayerTrashPickController* picker =
                Quillmoor::PlayerTrashPickController::instance.Get();
            LevelController* level = LevelController::instance.Get();
            return picker && !picker->trashBag && level && level->pickedItems == level->TotalItems() &&
                   LyingTrash(p, Vec3(0.f)).empty();
          },
          3.f,
          [](Pilot&) {
            LevelController* level = LevelController::instance.Get();
            return level ? "picked " + std::to_string(level->pickedItems) + " of " +
                               std::to_string(level->TotalItems())
                         : std::string("no level");
          });
  RefusedAtCab(s, "the client cab", cab, "Pickup All Trash First");
  AddLoadBags(s, site, loading);
  AddCloseAndBoard(s, site);
}

namespace {

// The loose bags but those `older` names (bags that lay in the hall before the trip).
std::vector<TrashBag*> BagsOfTheTrip(Pilot& p, const std::vector<engine::Ref<engine::SceneObject>>* older) {
  std::vector<TrashBag*> bags = LooseBags(p);
  if (older)
    std::erase_if(bags, [older](TrashBag* b) {
      return std::any_of(older->begin(), older->end(), [b](const auto& r) { return r.Get() == &b->Owner(); });
    });
  return bags;
}

// Back at the warehouse, every bag made at the site lies in the warehouse truck's load area.
bool HomeWithTheBags(Pilot& p, const std::vector<engine::Ref<engine::SceneObject>>* older = nullptr) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->currentSite || !gm->WareHouseSpawnPoint || !p.Player()) return false;
  if (glm::distance(p.Player()->node().Position(), gm->WareHouseSpawnPoint->node().Position()) > 1.f)
    return false;
  Quillmoor::TruckController* truck = gm->warehouseTruckContainer.Get();
  const std::vector<TrashBag*> bags = BagsOfTheTrip(p, older);
  if (!truck || bags.empty()) return false;
  for (TrashBag* b : bags)
    if (!InLoadArea(truck, b)) return false;
  return true;
}

std::string WhyNotHome(Pilot& p, const std::vector<engine::Ref<engine::SceneObject>>* older = nullptr) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return "no game manager";
  std::string why =
      std::string("current site: ") + (gm->currentSite ? gm->currentSite->Owner().Name() : "none");
  for (TrashBag* b : BagsOfTheTrip(p, older)) why += "; '" + b->Owner().Name() + "' at " + Where(b->node().Position());
  return why;
}

}  // namespace

void AddRideHome(Script& s, std::shared_ptr<const std::vector<engine::Ref<engine::SceneObject>>> older) {
  auto home = [older](Pilot& p) { return HomeWithTheBags(p, older.get()); };
  auto why = [older](Pilot& p) { return WhyNotHome(p, older.get()); };
  s.WaitUntil("home at the warehouse with the bags in its truck", home, 6.f, why)
      .Wait("the bags settle", 1.5f)
      .WaitUntil("the bags rest in the warehouse truck", home, 0.5f, why);
}

namespace {

void CleanSite(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f);
  AddWarehouseDeparture(s, true, true);
  AddArrival(s, 0);
  AddCleanSite(s, 0);
  AddRideHome(s);
}

constexpr const char* kDealCard = "LaptopScreen/Desktop/Window/Pages/Deals/Cards/Deal1";
// A card's rest after its trip, with a margin: the longest wait for one.
float LongestCoolDown() { return static_cast<float>(game::ShippedTuning().dealCoolDownSeconds) + 60.f; }

// What the purchase took, to check the wallet against at the end.
struct Purchase {
  float cashBefore = 0.f, energyBefore = 0.f;
  float price = 0.f, energy = 0.f;
  std::string dealName;
};

// From a new game: open the laptop, buy its first deal with a bargain (noting what it took
// in `bought`) and close the laptop again.
void BuyFirstDealOnLaptop(Script& s, const std::shared_ptr<Purchase>& bought) {
  OpenLaptop(s);
  s.WaitUntil(
       "the first deal's card is on the screen",
       [] { return engine::UiQuery::IsVisible(std::string(kDealCard) + "/Buy"); }, 4.f)
      .Do("note the wallet and the card",
          [bought] {
            bought->cashBefore = Wallet("Cash");
            bought->energyBefore = Wallet("Energy");
            if (engine::SceneObject* card = engine::UiQuery::Find(kDealCard))
              if (auto* deal = card->GetComponentInChildren<Quillmoor::ShopDeal>(true))
                bought->dealName = deal->dealName;
          })
      .Press("buy the first deal", std::string(kDealCard) + "/Buy")
      .WaitUntil(
          "the bargain panel is open", [] { return engine::UiQuery::IsVisible(kBargain); }, 2.f)
      .Drag("drag the price down", std::string(kBargain) + "/Slider", {0.5f, 0.5f}, {0.12f, 0.5f}, 0.4f)
      .WaitUntil(
          "a lower price is asked",
          [bought] {
            engine::SceneObject* o = engine::UiQuery::Find(kBargain);
            Bargain* b = o ? o->GetComponent<Bargain>() : nullptr;
            if (!b || b->CalculateNewPrice() >= b->GetDealValue() * 0.9f) return false;
            bought->price = b->CalculateNewPrice();
            bought->energy = b->CalculateConsumptionRate();
            return true;
          },
          2.f)
      .Press("confirm the price", std::string(kBargain) + "/Confirm")
      .WaitUntil(
          "the deal is bought", [] { return GameManager::instance && GameManager::instance->HaveDeal(); },
          2.f);
  CloseLaptop(s);
}

// From a new game: buy the first deal on the laptop and ride out to the tutorial site.
void RideOutSteps(Script& s, const std::shared_ptr<Purchase>& bought) {
  s.Wait("settle", 0.5f);
  BuyFirstDealOnLaptop(s, bought);
  AddWarehouseDeparture(s, false, false);
  AddArrival(s, 0);
}

// From a new game: buy the first deal on the laptop with a bargain, ride to the site, clean
// it, ride home and open the warehouse truck to find the bags.
void FirstTrip(Script& s, engine::Scene&) {
  AddFirstTrip(s);
  AddLedgerCheck(s);
}

}  // namespace

void AddWarehouseTruckDoors(Script& s, bool open) {
  const std::string what = open ? "open the warehouse truck" : "close the warehouse truck";
  s.Add(what, 60.f, Chain([open, what](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          GameManager* gm = GameManager::instance.Get();
          Quillmoor::TruckController* truck = gm ? gm->warehouseTruck.Get() : nullptr;
          if (!truck) return Round::Fail("no warehouse truck");
          // Its rear faces the truck's own -Z (the cab looks out of the big door).
          const Vec3 back = Heading(truck->node());
          Round r{what, {}, false, {}};
          for (const char* side : {"DoorLeft", "DoorRight"}) {
            engine::SceneObject* o = truck->Owner().FindChild(side);
            TruckDoor* d = o ? o->GetComponent<TruckDoor>() : nullptr;
            if (!d) return Round::Fail(std::string("no ") + side + " on the warehouse truck");
            if (d->isOpen == open) continue;  // left so since an earlier trip
            for (Step& step : DoorSteps(p, *d, back, open)) r.steps.push_back(std::move(step));
          }
          if (r.steps.empty()) return Round::Done();
          return r;
        }));
}

void AddFirstTrip(Script& s) {
  auto bought = std::make_shared<Purchase>();
  RideOutSteps(s, bought);
  AddCleanSite(s, 0);
  AddRideHome(s);
  AddWarehouseTruckDoors(s, true);
  s.Wait("the doors swing open", 1.f);
  s.WaitUntil(
      "the bags are in the warehouse truck's load area",
      [](Pilot& p) {
        GameManager* gm = GameManager::instance.Get();
        Quillmoor::TruckController* truck = gm ? gm->warehouseTruckContainer.Get() : nullptr;
        const std::vector<TrashBag*> bags = LooseBags(p);
        if (!truck || bags.size() != 2) return false;
        for (TrashBag* b : bags)
          if (!InLoadArea(truck, b)) return false;
        return true;
      },
      1.f, [](Pilot& p) { return WhyNotHome(p); });
  // For whoever watches: step back behind the open truck and look in at the bags.
  s.Add("step back behind the truck", 20.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          GameManager* gm = GameManager::instance.Get();
          Quillmoor::TruckController* truck = gm ? gm->warehouseTruck.Get() : nullptr;
          Quillmoor::TruckController* load = gm ? gm->warehouseTruckContainer.Get() : nullptr;
          Quillmoor::AreaDetector* area = load ? load->areaDetector.Get() : nullptr;
          const std::vector<TrashBag*> bags = LooseBags(p);
          if (!truck || !area || bags.empty()) return Round::Fail("no warehouse truck or no bags");
          const Vec3 back = Heading(truck->node());  // the rear faces the truck's own -Z
          const Vec3 c = area->BoxCenter();
          const Vec3 stand = Vec3(c.x, 0.f, c.z) + back * (area->BoxHalfExtents().z + 2.f);
          Round r{"look into the truck", {}, false, {}};
          r.steps.push_back(MakeStep("walk behind it", 15.f, WalkTo(Target::Point(stand), WalkOptions{0.5f})));
          r.steps.push_back(MakeStep("look at the bags", 5.f, LookAt(Target::Of(bags.front()->Owner()), 3.f)));
          return r;
        }));
  s.WaitUntil(
      "the store holds the trip",
      [bought] {
        engine::Settings& st = engine::Settings::Current();
        return st.GetInt("PurchasedDeal") == 1 && st.GetInt("IsFirstDeal") == 1 &&
               st.GetInt("HasSavedDeal") == 0 &&
               std::fabs(st.GetFloat("Cash") - (bought->cashBefore - bought->price)) < 0.01f &&
               std::fabs(st.GetFloat("Energy") - (bought->energyBefore - bought->energy)) < 0.01f &&
               !bought->dealName.empty() &&
               st.HasKey(bought->dealName + Quillmoor::ShopDeal::kRemainingTimeSuffix);
      },
      1.f,
      [bought] {
        engine::Settings& st = engine::Settings::Current();
        return "PurchasedDeal " + std::to_string(st.GetInt("PurchasedDeal")) + ", IsFirstDeal " +
               std::to_string(st.GetInt("IsFirstDeal")) + ", HasSavedDeal " +
               std::to_string(st.GetInt("HasSavedDeal")) + ", Cash " + TwoDecimals(st.GetFloat("Cash")) +
               " (was " + TwoDecimals(bought->cashBefore) + ", paid " + TwoDecimals(bought->price) +
               "), Energy " + TwoDecimals(st.GetFloat("Energy")) + " (was " +
               TwoDecimals(bought->energyBefore) + ", cost " + TwoDecimals(bought->energy) +
               "), cool-down key '" + bought->dealName + Quillmoor::ShopDeal::kRemainingTimeSuffix + "' " +
               (st.HasKey(bought->dealName + Quillmoor::ShopDeal::kRemainingTimeSuffix) ? "set" : "missing");
      });
}


namespace {

// The visit the departure saved, as the store holds it.
std::string SavedVisit() {
  engine::Settings& st = engine::Settings::Current();
  std::string out;
  for (const char* key :
       {GameManager::kHasSavedDealKey, GameManager::kSavedDealSiteIndexKey, GameManager::kSavedDealPlasticKey,
        GameManager::kSavedDealPapersKey, GameManager::kSavedDealMetalsKey, GameManager::kSavedDealWoodsKey})
    out += std::string(out.empty() ? "" : ", ") + key + " " +
           (st.HasKey(key) ? std::to_string(st.GetInt(key)) : "unset");
  return out;
}

constexpr const char* kFirstVisitSaved =
    "HasSavedDeal 1, SavedDealSiteIndex 0, SavedDealPlastic 5, SavedDealPapers 5, SavedDealMetals 5, "
    "SavedDealWoods 5";

// From a new game to the tutorial site with the first deal spread there; the visit is saved.
void RideOut(Script& s, engine::Scene&) {
  RideOutSteps(s, std::make_shared<Purchase>());
  s.WaitUntil(
      "the visit is saved", [] { return SavedVisit() == kFirstVisitSaved; }, 0.5f,
      [] { return SavedVisit(); });
}

// The same, then it stays at the site until the process is stopped: a run to kill in the
// middle of a visit.
void RideOutAndStay(Script& s, engine::Scene& scene) {
  RideOut(s, scene);
  s.WaitUntil(
      "stay at the client site until stopped", [] { return false; }, std::numeric_limits<float>::infinity());
}

// Started on a store with a saved visit to the tutorial site (left by a killed ride-out): the
// game resumes it at start-up, puts the player at the site's spawn point and spreads the whole
// deal there again, nothing of it picked.
void ResumeCheck(Script& s, engine::Scene&) {
  s.WaitUntil(
      "the saved deal is loaded",
      [] {
        for (const engine::LogEntry& e : engine::Log::Recent(500))
          if (e.level == engine::LogLevel::Info && e.message == "Loading Deal") return true;
        return false;
      },
      0.5f, [] { return std::string("no \"Loading Deal\" in the log"); });
  s.WaitUntil(
      "at the saved site with the whole deal spread",
      [](Pilot& p) {
        GameManager* gm = GameManager::instance.Get();
        LevelController* level = LevelController::instance.Get();
        if (!gm || gm->clientSites.empty() || !level || !p.Player()) return false;
        const int saved = engine::Settings::Current().GetInt(GameManager::kSavedDealSiteIndexKey, -1);
        if (saved < 0 || static_cast<size_t>(saved) >= gm->clientSites.size()) return false;
        const Quillmoor::ClientSite* site = gm->clientSites[static_cast<size_t>(saved)].Get();
        if (!site || gm->currentSite.Get() != site || !site->PlayerSpawnPosition) return false;
        if (glm::distance(p.Player()->node().Position(), site->PlayerSpawnPosition->node().Position()) > 1.f)
          return false;
        engine::SceneObject* trash = level->trashParent.Get();
        if (!trash || trash->Name() != "Trash") return false;
        const std::vector<TrashableItem*> items = trash->GetComponentsInChildren<TrashableItem>(true);
        const bool nonePicked =
            std::none_of(items.begin(), items.end(), [](TrashableItem* t) { return t->IsPicked(); });
        const engine::Settings& st = engine::Settings::Current();
        const int dealCount =
            st.GetInt(GameManager::kSavedDealPlasticKey) + st.GetInt(GameManager::kSavedDealPapersKey) +
            st.GetInt(GameManager::kSavedDealMetalsKey) + st.GetInt(GameManager::kSavedDealWoodsKey);
        return dealCount > 0 && static_cast<int>(items.size()) == dealCount &&
               level->TotalItems() == dealCount && level->pickedItems == 0 && nonePicked;
      },
      4.f,
      [](Pilot& p) {
        GameManager* gm = GameManager::instance.Get();
        LevelController* level = LevelController::instance.Get();
        engine::SceneObject* trash = level ? level->trashParent.Get() : nullptr;
        int items = 0, picked = 0;
        if (trash)
          for (TrashableItem* t : trash->GetComponentsInChildren<TrashableItem>(true))
            ++items, picked += t->IsPicked();
        return SavedVisit() + "; current site: " +
               (gm && gm->currentSite ? gm->currentSite->Owner().Name() : std::string("none")) +
               ", player at " + (p.Player() ? Where(p.Player()->node().Position()) : std::string("?")) +
               ", " + std::to_string(items) + " items under " +
               (trash ? "'" + trash->Name() + "'" : std::string("no container")) + " (" +
               std::to_string(picked) + " picked), level total " +
               (level ? std::to_string(level->TotalItems()) : std::string("?"));
      });
}

// From a new game: buy the first deal on the laptop, then stay in the warehouse until the
// process is stopped: a run to kill between the purchase and the departure.
void BuyAndStay(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f);
  BuyFirstDealOnLaptop(s, std::make_shared<Purchase>());
  s.WaitUntil(
      "the purchase is saved",
      [] {
        engine::Settings& st = engine::Settings::Current();
        // Saving never waits on the disk, and headless frames outrun it: the scripted player
        // waits here until the writer has synced the purchase.
        return st.GetInt(GameManager::kHasBoughtDealKey) == 1 && st.GetInt(GameManager::kIsFirstDealKey) == 1 &&
               st.WaitUntilDurable();
      },
      0.5f, [] { return SavedVisit(); });
  s.WaitUntil(
      "stay at the warehouse with the deal until stopped", [] { return false; },
      std::numeric_limits<float>::infinity());
}

// Started on a store with a bought deal not yet sent out (left by a killed buy-and-stay): the
// deal is in hand again, the warehouse truck takes it to the tutorial site and the visit is
// saved as usual.
void RideOutBought(Script& s, engine::Scene&) {
  s.WaitUntil(
      "the bought deal is back in hand",
      [] {
        bool restored = false;
        for (const engine::LogEntry& e : engine::Log::Recent(500))
          restored |= e.level == engine::LogLevel::Info && e.message == "Restoring the bought deal";
        GameManager* gm = GameManager::instance.Get();
        return restored && gm && gm->HaveDeal() && gm->currentDeal.totalItems() == 20 && !gm->currentSite;
      },
      0.5f,
      [] {
        GameManager* gm = GameManager::instance.Get();
        return "deal in hand: " + (gm ? std::to_string(gm->currentDeal.totalItems()) : std::string("?")) +
               " items; " + SavedVisit();
      });
  AddWarehouseDeparture(s, false, false);
  AddArrival(s, 0);
  s.WaitUntil(
      "the visit is saved",
      [] {
        return SavedVisit() == kFirstVisitSaved &&
               engine::Settings::Current().GetInt(GameManager::kHasBoughtDealKey) == 0;
      },
      0.5f, [] { return SavedVisit(); });
}

}  // namespace

void AddUsePart(Script& s, const std::string& what, const std::string& path, float stop) {
  UsePart(s, what, path, stop);
}

std::vector<Step> OpenOrCloseDoor(Pilot& p, TruckDoor& door, const Vec3& back, bool open) {
  return DoorSteps(p, door, back, open);
}

void AddBuyDealOnLaptop(Script& s) {
  BuyFirstDealOnLaptop(s, std::make_shared<Purchase>());
}

// The cheapest card on the laptop that the cash pays for and is offered now, or null.
const Quillmoor::ShopDeal* CheapestOffer() {
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  if (!shop) return nullptr;
  const float cash = Wallet("Cash");
  const Quillmoor::ShopDeal* pick = nullptr;
  for (const engine::Ref<Quillmoor::ShopDeal>& ref : shop->shopDeals) {
    const Quillmoor::ShopDeal* c = ref.Get();
    if (!c || !c->buyButton || !c->buyButton->interactable || c->isTimerRunning || !c->isDealEnable || c->price > cash)
      continue;
    if (!pick || c->price < pick->price) pick = c;
  }
  return pick;
}

void AddBuyOfferedDeal(Script& s) {
  OpenLaptop(s);
  s.WaitUntil(
       "the laptop's screen is on",
       [] { return engine::UiQuery::IsVisible("LaptopScreen/Desktop/Window/Tabs/Deals"); }, 4.f)
      .Press("open the deals page", "LaptopScreen/Desktop/Window/Tabs/Deals");
  // Every card may still rest after its trip (three cards, one a day, and a card bought
  // before the days began): then the player waits at the laptop for the first to come back.
  auto waited = std::make_shared<bool>(false);
  s.Add("buy the cheapest deal on offer", LongestCoolDown() + 60.f,
        Chain([waited](Pilot&, const RoundOutcome& last) -> Round {
          if (!last.first && (!last.failure.empty() || !*waited))
            return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          *waited = false;
          const Quillmoor::ShopDeal* pick = CheapestOffer();
          if (!pick && last.first) {
            *waited = true;
            Round wait{"wait for a card to come off its rest", {}, false, {}};
            wait.steps.push_back(MakeStep("a deal on offer for the cash there is", LongestCoolDown(),
                                          WaitUntil([](Pilot&) { return CheapestOffer() != nullptr; })));
            return wait;
          }
          if (!pick)
            return Round::Fail("no deal on offer for the cash there is ($" + TwoDecimals(Wallet("Cash")) +
                               ")");
          const std::string card = "LaptopScreen/Desktop/Window/Pages/Deals/Cards/" + pick->Owner().Name();
          Script part;
          part.Press("buy " + pick->dealName + " ($" + TwoDecimals(pick->price) + ")", card + "/Buy")
              .WaitUntil(
                  "the bargain panel is open", [] { return engine::UiQuery::IsVisible(kBargain); }, 2.f);
          // The panel opens halfway down the price for 20 energy; with less, a smaller bargain
          // or none (the far right is the list price, for nothing).
          const float energy = Wallet("Energy");
          if (energy < 20.f)
            part.Drag("drag the price up to what the energy pays for", std::string(kBargain) + "/Slider",
                      {0.5f, 0.5f}, {energy < 10.f ? 1.f : 0.8f, 0.5f}, 0.3f);
          part.WaitUntil(
                  "the price's energy is at hand",
                  [energy] {
                    engine::SceneObject* o = engine::UiQuery::Find(kBargain);
                    Bargain* b = o ? o->GetComponent<Bargain>() : nullptr;
                    return b && b->CalculateConsumptionRate() <= energy;
                  },
                  2.f)
              .Press("confirm the price", std::string(kBargain) + "/Confirm")
              .WaitUntil(
                  "the deal is bought",
                  [] { return GameManager::instance && GameManager::instance->HaveDeal(); }, 2.f);
          return Round{"buy a deal", part.Take(), false, {}};
        }));
  CloseLaptop(s);
}

void RegisterSiteScenarios() {
  Register("clean-site", CleanSite);
  Register("first-trip", FirstTrip);
  Register("ride-out", RideOut);
  Register("ride-out-and-stay", RideOutAndStay);
  Register("resume-check", ResumeCheck);
  Register("buy-and-stay", BuyAndStay);
  Register("ride-out-bought", RideOutBought);
}

}  // namespace game::autoplay

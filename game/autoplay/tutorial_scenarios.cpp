// The tutorial played by the scripted player as a new player would: each step's objective is
// read from the banner, then what it asks is done with the player's input (the shared moves
// of the first trip, the sort, the shredder and the hire), and the next step is waited for.
#include "game/autoplay/tutorial_scenarios.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/player/first_person_controller.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/ledger_check.h"
#include "game/autoplay/press_scenarios.h"
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/autoplay/sorting_scenarios.h"
#include "game/autoplay/workers_scenarios.h"
#include "game/flow/game_manager.h"
#include "game/guidance/tutorial_controller.h"
#include "game/guidance/tutorial_manager.h"
#include "game/items/material.h"
#include "game/market/contract.h"
#include "game/market/laptop.h"
#include "game/market/shop_deal.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/player/trashable_item.h"
#include "game/processing/baskets.h"
#include "game/processing/sorting_box.h"

namespace game::autoplay {
namespace {

using Quillmoor::GameManager;

// These paths are plain strings, so a renamed scene object does not break the build; the wait or
// press that uses the path fails when the scenario runs.
constexpr const char* kBanner = "HUD/ObjectiveBanner/Background/Objective";
constexpr const char* kMakeBag = "HUD/MakeBagButton";
constexpr const char* kBed = "Warehouse/RestCorner/Bed";

// Without a controller this is the empty string, which matches no step id: waits for a step go on
// waiting, and TutorialResume reads it as "nothing has started yet".
std::string Running() {
  TutorialController* c = TutorialController::instance.Get();
  return c ? c->RunningStep() : std::string();
}

// The player has the controls back and the play screen is shown again (after a turn toward
// a target).
bool ControlsFree(Pilot& p) {
  // The controller component and both of its switches must be on, because a turn toward a target
  // can take any of them. A missing HUD group counts as shown, so only an existing one with alpha
  // below 1 holds the wait back.
  engine::FirstPersonController* fpc = p.Player();
  TutorialController* c = TutorialController::instance.Get();
  const engine::CanvasGroup* hud = c ? c->canvasGroup.Get() : nullptr;
  return fpc && fpc->movementEnabled && fpc->lookEnabled && fpc->Enabled() && (!hud || hud->alpha >= 1.f);
}

// Waits until step `id` runs.
void StepStarts(Script& s, const std::string& id, float timeout = 10.f) {
  // This only appends a step; the lambdas run frames later, after the function has returned, so
  // `id` is captured by value. The reason reads Running() again at the time-out and so names the
  // step that was in the way.
  s.WaitUntil(
      "step \"" + id + "\" starts", [id] { return Running() == id; }, timeout,
      [] { return "the step running is \"" + Running() + "\""; });
}

// Waits until step `id` runs with `objective` on the banner and the controls are free.
void Objective(Script& s, const std::string& id, const std::string& objective, float timeout = 10.f) {
  StepStarts(s, id, timeout);
  // The banner is compared as a whole, colour tags, trailing spaces and stray dots included, so
  // the texts in PlayTutorial must match the game's character for character. The 6 s here come on
  // top of `timeout`: ShopOpen gets up to 8 s to start and then 6 s to show its text.
  s.WaitUntil(
      "read: " + objective,
      [objective](Pilot& p) {
        return engine::UiQuery::IsVisible(kBanner) && engine::UiQuery::TextOf(kBanner) == objective &&
               ControlsFree(p);
      },
      6.f, [](Pilot&) { return "the banner says \"" + engine::UiQuery::TextOf(kBanner) + "\""; });
}

// Both the controller and the manager must have moved off `id`, and the manager must exist. It
// does not check that the step ever ran: if `id` is not current in either, the wait is met at
// once.
void StepDone(Script& s, const std::string& id, float timeout = 5.f) {
  s.WaitUntil(
      "step \"" + id + "\" done", [id] { return Running() != id && TutorialManager::instance &&
                                                 (!TutorialManager::instance->Current() ||
                                                  TutorialManager::instance->Current()->TutorialID != id); },
      timeout, [] { return "the step running is \"" + Running() + "\""; });
}

// With no Laptop in the scene this reads as off, so the wait for the shop to close is met in that
// case too.
bool LaptopOn() {
  return Laptop::instance && Laptop::instance->IsLaptopOn();
}

// A step that is only a press on the on-screen interact button: aim at `path` (so the button
// is offered) and press it.
void UseAndPress(Script& s, const std::string& what, const std::string& path, float stop) {
  AddUsePart(s, what, path, stop);
  s.Press("press interact at " + what, kInteract);
}

// The bag being filled, if any, made with the make-bag button (the cab refuses otherwise).
void MakeBagIfFilling(Script& s) {
  // Whether a bag is being filled is looked up when the step plays, not when the script is built,
  // since it depends on how the picking went. With no bag in hand the step is done without a
  // press.
  s.Add("make the last bag", 5.f, Chain([](Pilot&, const RoundOutcome& last) -> Round {
          // Chain calls again after the round has been played, now with `first` false. That second
          // call ends the step, so there is at most one press, and a failure inside the round
          // becomes the failure of the step.
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          Quillmoor::PlayerTrashPickController* picker = Quillmoor::PlayerTrashPickController::instance.Get();
          if (!picker || !picker->trashBag) return Round::Done();
          Round r{"press make bag", {}, false, {}};
          r.steps.push_back(MakeStep("press the make-bag button", 3.f, Press(kMakeBag)));
          return r;
        }));
}

// The boxes of the kinds other than paper first (the storage step counts them), then the
// bales (the pressed-paper steps wait for one in hand, then for all of them in storage).
void CarryBoxesThenBales(Script& s) {
  // The chain's lambda is called once per round, long after this function has returned, so the
  // count lives on the heap. It rises by one for each load brought in without a failure and is
  // handed to CarryIntoStorage with the next one.
  auto carried = std::make_shared<int>(0);
  s.Add("carry the boxes, then the bales, into the storage area", 240.f,
        Chain([carried](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) {
            if (!last.failure.empty()) return Round::Fail(last.failure);
            ++*carried;
          }
          // Each round searches the scene afresh instead of keeping a list. With two boxes, the
          // first round carries one, the second finds it stored and carries the other, and the
          // third passes over both and turns to the bales.
          for (Quillmoor::Baskets* basket : p.Engine().Scenes().FindObjectsOfType<Quillmoor::Baskets>()) {
            Quillmoor::SortingBox* box = basket->sortingBox.Get();
            // Baskets whose box is missing, on its way out or not open to interaction are passed
            // over; otherwise the player would be sent after something that cannot be picked up.
            if (!box || box->IsDestroying() || box->interactionType == Quillmoor::InteractionWith::None) continue;
            if (basket->myType == Quillmoor::InventoryItemType::Paper) continue;
            // The same detector the game uses for the storage area decides what is stored, by
            // object identity. Without a controller or a detector a box counts as not stored and
            // is carried.
            TutorialController* c = TutorialController::instance.Get();
            bool stored = false;
            if (c && c->shopAreaDetector)
              for (engine::SceneObject* in : c->shopAreaDetector->DetectSceneObjects()) stored |= in == &box->Owner();
            if (stored) continue;
            return CarryIntoStorage(p, box->Owner(), "the " + std::string(ToString(basket->myType)) + " box",
                                    *carried);
          }
          // Reached only when no box is left to carry, which keeps the bales last. The step ends
          // once PaperBales returns an empty list, so a bale that has been stored must drop out of
          // it.
          std::vector<engine::SceneObject*> bales = PaperBales(p);
          if (!bales.empty()) return CarryIntoStorage(p, *bales.front(), "the bale", *carried);
          return Round::Done();
        }));
}

// The contract card made last (else the first open one): its accept button pressed.
void AcceptAContract(Script& s) {
  s.Add("accept a contract", 10.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          ContractsManager* m = ContractsManager::instance.Get();
          Contract* card = m ? m->contract.Get() : nullptr;
          // The manager's card is used only while it is still open. The search does not stop at a
          // match, so among several open cards the last one found is the one pressed.
          if (!card || card->IsAccepted() || card->IsCompleted())
            for (Contract* c : p.Engine().Scenes().FindObjectsOfType<Contract>())
              if (!c->IsAccepted() && !c->IsCompleted()) card = c;
          if (!card || !card->dealBtn) return Round::Fail("no contract card to accept");
          Round r{"accept " + card->Owner().Name(), {}, false, {}};
          r.steps.push_back(MakeStep("press accept", 3.f, Press(card->dealBtn->Owner().Path())));
          return r;
        }));
}

// The cheapest deal card on offer: its buy button, the bargain panel's price brought down as
// far as the energy allows when the cash is short, confirmed.
void BuyAnOfferedDeal(Script& s) {
  // One purchase in one round: the deal is chosen when the round is built, and its steps then
  // press, wait, drag and confirm in that order.
  s.Add("buy the cheapest deal on offer", 10.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          Quillmoor::ShopDeal* cheapest = nullptr;
          std::string offers;
          for (Quillmoor::ShopDeal* deal : p.Engine().Scenes().FindObjectsOfType<Quillmoor::ShopDeal>()) {
            engine::Button* buy = deal->buyButton.Get();
            // Only cards whose buy button is shown and enabled compete; a cheaper deal that cannot
            // be pressed would make the round fail.
            if (!buy || !buy->interactable || !buy->Owner().ActiveInHierarchy()) continue;
            offers += " " + deal->dealName + " $" + std::to_string(deal->price);
            // The comparison is strict, so of two equal prices the first one found stays: 300,
            // 200, 200 picks the second card.
            if (!cheapest || deal->price < cheapest->price) cheapest = deal;
          }
          if (!cheapest) return Round::Fail("no deal on offer");
          engine::Log::Info("tutorial: deals on offer:" + offers + "; cash $" +
                            std::to_string(Wallet("Cash")));
          Round r{"buy " + cheapest->dealName, {}, false, {}};
          r.steps.push_back(MakeStep("press buy", 3.f, Press(cheapest->buyButton->Owner().Path())));
          // The slider and the confirm button sit under the bargain panel, so the drag must not
          // begin before the panel is visible.
          r.steps.push_back(MakeStep("the bargain panel is open", 2.f,
                                     WaitUntil([](Pilot&) { return engine::UiQuery::IsVisible(kBargain); })));
          // The full price costs no energy; up to a tenth off costs 10 (what the first deal's
          // bargain left).
          const bool full = cheapest->price <= Wallet("Cash");
          // Both drags start at x = 0.5. With $500 in cash, a $450 deal ends the drag at x = 1 and
          // a $520 deal at 0.72. The cash is read while the round is being built, before the buy
          // button is pressed.
          r.steps.push_back(MakeStep(full ? "drag the price up to the list price" : "drag the price a tenth down", 3.f,
                                     Drag(std::string(kBargain) + "/Slider", {0.5f, 0.5f}, {full ? 1.f : 0.72f, 0.5f},
                                          0.3f)));
          r.steps.push_back(MakeStep("confirm the price", 3.f, Press(std::string(kBargain) + "/Confirm")));
          return r;
        }));
}

// Where a held run stops (for the kill tests): it plays up to there and then waits, never
// ending on its own.
enum class Hold { None, AtTheSite, AtHome, InTheSorting };

// `where` is captured as a bare pointer, so it must outlive the script, as a string literal does.
// The condition is never true: a run that nobody kills ends as timed out after 3600 s. The log
// line tells whoever is watching that the point has been reached.
void HoldHere(Script& s, const char* where) {
  s.Do("held " + std::string(where), [where] { engine::Log::Info(std::string("tutorial: held ") + where); })
      .WaitUntil(
          "wait for the kill", [] { return false; }, 3600.f);
}

// Everything here builds the script up front, and nothing is played yet. `hold` is therefore
// decided at build time: returning early leaves the later steps, the ledger check among them, out
// of the script.
void PlayTutorial(Script& s, Hold hold) {
  s.Wait("the main menu settles", 0.3f)
      .Press("new game", "Canvas/Menu/NewGame", 5.f)
      .WaitUntil(
          "the warehouse", [] { return GameManager::instance && TutorialController::instance; }, 10.f);

  // 1-3: the welcome, looking and walking.
  StepStarts(s, "WelcomeScreen");
  // Being active is not enough: the panel grows to its full size, and the press on OK waits until
  // its x scale has reached 1.
  s.WaitUntil(
      "the welcome panel is open",
      [](Pilot& p) {
        engine::SceneObject* panel = p.Find("HUD/WelcomePanel");
        return panel && panel->ActiveInHierarchy() && panel->node().LocalScale().x >= 1.f;
      },
      3.f);
  s.Press("OK on the welcome panel", "HUD/WelcomePanel/OK");
  StepStarts(s, "LookAround");
  // The condition doubles as the input: each tick turns the view a little more until the game
  // itself moves on from LookAround.
  s.WaitUntil(
      "look to the right",
      [](Pilot& p) {
        p.Look(0.5f, 0.f);
        return Running() != "LookAround";
      },
      5.f);
  StepStarts(s, "JoyStick", 6.f);
  s.WaitUntil(
       "walk forward",
       [](Pilot& p) {
         p.Move(0.f, 1.f);
         return Running() != "JoyStick";
       },
       5.f)
      .WaitUntil(
          "stop", [](Pilot& p) {
            // The walk was injected by a wait's condition, which has nothing of its own to let go
            // of. This step sets the axis back to zero and is done on its first tick, so the
            // player stands still for the shop.
            p.Move(0.f, 0.f);
            return true;
          },
          1.f);

  // 4-7: the shop, the first deal, the ride out.
  Objective(s, "ShopOpen", "Open <color=yellow><b>Shop</b></color> by going to the <color=yellow><b>Laptop</b></color>.", 8.f);
  AddBuyDealOnLaptop(s);
  StepDone(s, "ShopClose");
  Objective(s, "GoToClientSite",
            "Let's go to <color=yellow><b>Truck</b></color> and travel to <color=yellow><b>Client</b></color> site.");
  AddWarehouseDeparture(s, false, false);
  AddArrival(s, 0);

  // 8-12: the client site.
  Objective(s, "PickFirstTrash", "Pick all the <color=yellow><b>Trash</b></color> in the area.");
  // A step's start and its text do not mean that the turn toward the trash is over; picking begins
  // only once the marker is up and the controls are back.
  s.WaitUntil(
      "the marker points at the trash",
      [](Pilot& p) {
        TutorialController* c = TutorialController::instance.Get();
        return c && c->indicator && c->indicator->ActiveSelf() && ControlsFree(p);
      },
      5.f);
  AddPickTrash(s, "pick the first item", 1, 60.f);
  Objective(s, "CreateTrashBag",
            "Now <color=yellow>Pick</color> all the <color=yellow>Trash</color> from this <color=yellow>Area</color>.");
  // The item from PickFirstTrash is already in the bag, so one fewer is asked for: a freeze at 9
  // means 8 more here.
  AddPickTrash(s, "pick until the bag holds 9", TutorialController::kBagFreezeCount - 1, 120.f);
  // The game switches the player's controller off when the bag is full. The next Objective needs
  // it on again, so it also checks that making the bag released the player.
  s.WaitUntil(
      "held still until the bag is made", [](Pilot& p) { return p.Player() && !p.Player()->Enabled(); }, 2.f);
  s.Press("make the bag", kMakeBag);
  StepDone(s, "CreateTrashBag");
  Objective(s, "PickTrash", "Now we need to <color=yellow><b>Pickup</b></color> all trash");
  if (hold == Hold::AtTheSite) return HoldHere(s, "at the client site");
  AddPickTrash(s, "pick every other item", -1, 240.f);
  MakeBagIfFilling(s);
  Objective(s, "LoadTrashBag", "Let's throw <color=yellow><b>TrashBag</b></color> in truck");
  AddLoadBags(s, 0);
  Objective(s, "PickAllTrash",
            "All Good, Now sit in the <color=yellow><b>Truck</b></color> and go back to our <color=yellow><b>Warehouse</b></color>. . ");
  AddCloseAndBoard(s, 0);
  AddRideHome(s);

  // 13-17: unloading and sorting.
  Objective(s, "OpenWareHouseTruck", "We are back, Now Open <color=yellow><b>Truck</b></color> Door.");
  // The hold comes after the objective is on the banner with the controls free, so the kill falls
  // inside OpenWareHouseTruck and not between two steps.
  if (hold == Hold::AtHome) return HoldHere(s, "at home");
  AddWarehouseTruckDoors(s, true);
  Objective(s, "UnloadTrashBag", "It's time to <color=yellow><b>Unload the Truck</b></color>.");
  // The hold is passed in as `beforeTheKey`, so it waits with the bags in the machine and the key
  // not yet turned. The other arm is an empty std::function, which adds nothing; its type is
  // spelled out because a lambda and an empty value share no common type.
  AddSortBagsFromTruck(s, 20, false, hold == Hold::InTheSorting ? [](Script& in) { HoldHere(in, "in the sorting"); }
                                            : std::function<void(Script&)>());
  // The sorting steps that follow the hold inside AddSortBagsFromTruck are already in the script
  // but lie behind its endless wait; returning here keeps the rest of the tutorial from being
  // added as well.
  if (hold == Hold::InTheSorting) return;
  StepDone(s, "SortingMachineSorting");

  // 18-20: the paper shredder.
  Objective(s, "ShopOpen3", "Time to <color=yellow><b>Buy Paper Shredder</b></color>.");
  OpenLaptop(s);
  // While the laptop is in use only the step id is waited for, since Objective would also ask for
  // the banner and free controls. Each press waits for the step that asks for it.
  StepStarts(s, "BuyMachineSelectPanel");
  s.Wait("the tab comes to the front", 0.2f)
      .Press("open the machines page", std::string(kLaptopWindow) + "Tabs/Machines");
  StepStarts(s, "BuyMachineTutorial");
  // This purchase closes the shop without a CloseLaptop. The shredder counts as delivered once its
  // object is switched on in the scene, which may take much longer than the closing, hence the 40
  // s.
  s.Press("buy the paper shredder", std::string(kLaptopWindow) + "Pages/Machines/Shredder_Paper/Buy")
      .WaitUntil(
          "the shop closes by itself", [] { return !LaptopOn(); }, 4.f)
      .WaitUntil(
          "the shredder is delivered",
          [](Pilot& p) {
            engine::SceneObject* m = p.Find(kShredder);
            return m && m->ActiveSelf();
          },
          40.f);

  // 21-27: the shredder and the storage area.
  Objective(s, "PickSortingBox",
            "We are done with <color=yellow><b>Sorting</b></color>, Now pickup sorted <color=yellow><b>Trash</b></color>.");
  AddPressPaper(s);
  Objective(s, "PickWoodSortingBox", "Now pickup sorted trash.", 20.f);
  CarryBoxesThenBales(s);
  StepDone(s, "SellPressedPaper", 10.f);

  // 28-33: selling and the contract.
  Objective(s, "ShopOpen2", "Now sell all trash.");
  OpenLaptop(s);
  StepStarts(s, "SellPaperTutorialStart");
  s.Press("open the market page", std::string(kLaptopWindow) + "Tabs/Market");
  StepStarts(s, "SellPaperBeforeHireWorker");
  AddSellEveryRow(s);
  StepStarts(s, "SelectContract");
  s.Wait("the tab comes to the front", 0.2f)
      .Press("open the contracts page", std::string(kLaptopWindow) + "Tabs/Contracts");
  StepStarts(s, "BuyContract");
  AcceptAContract(s);
  StepStarts(s, "ShopClose2");
  CloseLaptop(s);

  // 34-37: the worker, the night, the second deal.
  Objective(s, "HireWorker", "Now <color=yellow><b>Hire Worker</b></color>.");
  AddHireTheWorker(s);
  Objective(s, "GoToBed", "Now <color=yellow><b>Go to Bed and have some rest</b></color>.");
  UseAndPress(s, "the bed", kBed, 1.5f);
  Objective(s, "SecondDeal",
            "Tutorial Completed, Take the second deal from the Store to <color=yellow><b>Earn More Money</b></color> & Unlock New <color=yellow><b>Shredder Machines</b></color>, Good Luck. ",
            15.f);
  UseAndPress(s, "the laptop", kLaptop, 1.3f);
  // The press at the laptop comes before its screen takes clicks; the deal's buy button is tried
  // only once the raycaster is interactable.
  s.WaitUntil(
      "the shop is on the laptop's screen",
      [] { return Laptop::instance && Laptop::instance->canvasRaycaster && Laptop::instance->canvasRaycaster->interactable; },
      4.f);
  BuyAnOfferedDeal(s);
  // Buying ends SecondDeal while the laptop is still on, so it is closed afterwards to get the
  // controls back for the walk to the truck.
  StepDone(s, "SecondDeal");
  CloseLaptop(s);
  Objective(s, "GoToClientSiteTutorialEnd",
            "Let's go to <color=yellow><b>Truck</b></color> and travel to <color=yellow><b>Client</b></color> site.");
  UseAndPress(s, "the warehouse cab", kWarehouseCab, 2.2f);
  // The stored flags are checked for every step id, including steps the script never waits for by
  // name. An id that was never written reads as 0 and so counts as not done.
  s.WaitUntil(
      "every step and the whole tutorial done in the store",
      [] {
        engine::Settings& st = engine::Settings::Current();
        for (const std::string& id : TutorialController::StepIds())
          if (st.GetInt(id, 0) != 1) return false;
        return st.GetInt(TutorialManager::kTutorialCompletedKey, 0) == 1;
      },
      2.f,
      [] {
        // Repeats the test to name what is missing: with only GoToBed and the final flag unset,
        // the text is "not done: GoToBed IsTutorialCompleted".
        engine::Settings& st = engine::Settings::Current();
        std::string missing;
        for (const std::string& id : TutorialController::StepIds())
          if (st.GetInt(id, 0) != 1) missing += " " + id;
        return "not done:" + missing + (st.GetInt(TutorialManager::kTutorialCompletedKey, 0) == 1 ? "" : " IsTutorialCompleted");
      });
  AddLedgerCheck(s);
}

void Tutorial(Script& s, engine::Scene&) {
  PlayTutorial(s, Hold::None);
}

// Picked items can still exist as objects, so they are filtered out; each unpicked one adds 1 to
// the count.
int TrashLying(Pilot& p) {
  int n = 0;
  for (Quillmoor::TrashableItem* t : p.Engine().Scenes().FindObjectsOfType<Quillmoor::TrashableItem>())
    n += !t->IsPicked();
  return n;
}

// After a kill: the step the tutorial resumes at, and where the player is (at a site, once its
// trash is spread).
void TutorialResume(Script& s, engine::Scene&) {
  // Shared between two steps: the wait writes the count on every tick, and the log step after it
  // reads the last value.
  auto lying = std::make_shared<int>(0);
  s.WaitUntil(
       "a step starts", [] { return !Running().empty(); }, 5.f)
      .WaitUntil(
          "the player stands where the game resumed",
          [lying](Pilot& p) {
            GameManager* gm = GameManager::instance.Get();
            *lying = TrashLying(p);
            // In the warehouse there is no current site and the wait is met at once. At a site at
            // least one unpicked item must be lying, which suits a run held before the rest of the
            // trash was picked.
            return gm && (!gm->currentSite || *lying > 0);
          },
          3.f)
      .Do("say where it resumes", [lying] {
        GameManager* gm = GameManager::instance.Get();
        engine::Log::Info("tutorial resumes at \"" + Running() + "\"" +
                          (gm && gm->currentSite ? " at the client site " + gm->currentSite->Owner().Name() +
                                                       " with " + std::to_string(*lying) + " items of trash"
                                                 : std::string(" in the warehouse")));
      })
      // The resumed step is led as a fresh one: the turn toward its target, then its objective.
      .WaitUntil(
          "the objective is back on the banner",
          [](Pilot& p) {
            // Any text will do here, because the step depends on where the earlier run was killed;
            // the log line below records which objective it was.
            return engine::UiQuery::IsVisible(kBanner) && !engine::UiQuery::TextOf(kBanner).empty() &&
                   ControlsFree(p);
          },
          6.f, [](Pilot&) { return "the banner says \"" + engine::UiQuery::TextOf(kBanner) + "\""; })
      .Do("say the objective",
          [] { engine::Log::Info("tutorial objective: " + engine::UiQuery::TextOf(kBanner)); });
  AddLedgerCheck(s);
}

}  // namespace

void RegisterTutorialScenarios() {
  RegisterWithTutorial("tutorial", Tutorial, "Main Menu");
  // The counterpart of the three held runs: one of them is killed at its hold, then this is
  // started on what it saved. It names no start scene, while the others begin in the main menu
  // because PlayTutorial presses "new game" there.
  RegisterWithTutorial("tutorial-resume", TutorialResume);
  RegisterWithTutorial("tutorial-held-at-site", [](Script& s, engine::Scene&) { PlayTutorial(s, Hold::AtTheSite); },
                       "Main Menu");
  RegisterWithTutorial("tutorial-held-at-home", [](Script& s, engine::Scene&) { PlayTutorial(s, Hold::AtHome); },
                       "Main Menu");
  RegisterWithTutorial("tutorial-held-in-sorting",
                       [](Script& s, engine::Scene&) { PlayTutorial(s, Hold::InTheSorting); }, "Main Menu");
}

}  // namespace game::autoplay

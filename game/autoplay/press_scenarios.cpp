// Scenarios of the warehouse after the sort: a shredder bought on the laptop and delivered
// early, the paper box pressed, the boxes and bales carried into the storage area and sold
// from the laptop. Everything is played through the player's input.
#include "game/autoplay/press_scenarios.h"

#include <cmath>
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
#include "game/autoplay/readout.h"
#include "game/autoplay/scenario_registry.h"
#include "game/autoplay/scene_paths.h"
#include "game/autoplay/site_scenarios.h"
#include "game/autoplay/sorting_scenarios.h"
#include "game/autoplay/warning_watch.h"
#include "game/flow/area_detector.h"
#include "game/flow/game_manager.h"
#include "game/items/material.h"
#include "game/market/bargain.h"
#include "game/market/buyable_item.h"
#include "game/market/laptop.h"
#include "game/market/shop_buy_item.h"
#include "game/market/shop_manager.h"
#include "game/market/shop_sell_item.h"
#include "game/player/player_interaction_controller.h"
#include "game/processing/baskets.h"
#include "game/processing/crushing_machine.h"
#include "game/processing/machine_control_panel.h"
#include "game/processing/pressed_item.h"
#include "game/processing/sorting_box.h"

namespace game::autoplay {

using engine::Vec3;

namespace {

constexpr const char* kMachineRow = "LaptopScreen/Desktop/Window/Pages/Machines/Shredder_Paper";
// How near the player walks to a thing before using it; it has to stay well inside the 3 units
// that the aim steps cast the centre ray.
constexpr float kItemStop = 1.3f;

// What the run paid and earned, to check the wallet against.
struct Ledger {
  float cashBefore = 0.f, energyBefore = 0.f;  // when the shredder is bought
  // `skip` is filled in two steps: it first holds the energy before the wait is skipped, then the
  // energy left afterwards is taken off. Until the second step has run it is not a price.
  float shredder = 0.f, skip = 0.f;
  // Summed from the wallet's change over each sale, through the callback that SellEverything gives
  // to SellRows.
  float sales = 0.f, salesEnergy = 0.f;
  int sold = 0;
};

}  // namespace

// Null while there is no shop or the shop has no area. The users below test for that, and their
// waits then run out instead of passing.
Quillmoor::AreaDetector* StorageArea() {
  Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
  return shop ? shop->areaDetector.Get() : nullptr;
}

// The stock objects in the storage area that still hold something.
std::vector<Quillmoor::Inventory*> Stock() {
  // Empty both when all is sold and when there is no storage area, so an empty result alone proves
  // no sale; SellEverything also asks that something was sold.
  std::vector<Quillmoor::Inventory*> out;
  if (const Quillmoor::AreaDetector* area = StorageArea())
    for (Quillmoor::Inventory* inv : area->DetectObjectOfType<Quillmoor::Inventory>())
      if (inv->GetTotalQuantity() > 0) out.push_back(inv);
  return out;
}

// For failure texts: two stocks of 12 and 5 units read as "name (12), name (5)", and no stock
// reads as "nothing".
std::string StockText() {
  std::string out;
  for (Quillmoor::Inventory* inv : Stock())
    out += (out.empty() ? "" : ", ") + inv->Owner().Name() + " (" + std::to_string(inv->GetTotalQuantity()) + ")";
  return out.empty() ? "nothing" : out;
}

// The Baskets component sits on the "Drop" child of the basket object. Null when the child or the
// component is missing, which the callers have to test.
Quillmoor::Baskets* Basket(Pilot& p, const char* material) {
  engine::SceneObject* o = p.Find(std::string("Warehouse/SortingMachine/Basket_") + material + "/Drop");
  return o ? o->GetComponent<Quillmoor::Baskets>() : nullptr;
}

// Where the n-th carried thing is set down: spots across the free front half of the area.
Vec3 StorageSpot(int n) {
  // Four spots to a row, 1.6 apart, with a new row every 1.6 in z. n = 0 lies at (-3.2, -0.6) from
  // the area's position and n = 5 at (-1.6, 1.0): column 1, row 1. The offsets follow the world
  // axes and do not turn with the area. There is no upper limit on n, so high numbers walk on in
  // z; without an area the spots are counted from the world's origin.
  const Quillmoor::AreaDetector* area = StorageArea();
  const Vec3 c = area ? area->node().Position() : Vec3(0.f);
  return c + Vec3(-3.2f + 1.6f * static_cast<float>(n % 4), 0.f, -0.6f + 1.6f * static_cast<float>(n / 4));
}

namespace {

// Walk up to `o`, aim at it and press interact; done when `done` holds.
void UseObject(Round& r, const engine::Ref<engine::SceneObject>& o, const std::string& what, float stop,
               std::function<bool(Pilot&)> done) {
  // `o` must be alive when the round is built, because the targets are made from it here. The
  // waiting step looks it up again through the reference, so an object destroyed in the meantime
  // makes that step time out.
  r.steps.push_back(MakeStep("walk to " + what, 30.f, WalkTo(Target::Of(*o.Get()), WalkOptions{stop})));
  r.steps.push_back(MakeStep("look at " + what, 4.f, LookAt(Target::Of(*o.Get()))));
  // Holds the press back until the ray really rests on the object and the interact button shows.
  // Without it a press could come while the view is still blocked or the prompt has not yet
  // appeared.
  r.steps.push_back(MakeStep("aim ray on " + what, 2.f,
                             WaitUntil(
                                 [o](Pilot& p) {
                                   engine::SceneObject* obj = o.Get();
                                   return obj && p.CentreRayHits(*obj, 3.f) && engine::UiQuery::IsVisible(kInteract);
                                 },
                                 [](Pilot& p) {
                                   // Names what the ray hits instead, so a failed run tells which
                                   // object stood in the way.
                                   engine::SceneObject* hit = p.CentreRayHit(3.f);
                                   return "the centre ray hits " + (hit ? "'" + hit->Name() + "'" : std::string("nothing"));
                                 })));
  r.steps.push_back(MakeStep("press interact", 2.f, Press(kInteract)));
  r.steps.push_back(MakeStep("used " + what, 2.f, WaitUntil(std::move(done))));
}

}  // namespace

// Pick `o` up and set it down at storage spot `n`.
Round CarryToStorage(Pilot& p, engine::SceneObject& o, const std::string& what, int n) {
  // The round goes from picking up to finding the item in the area. The item is followed by
  // reference and not by name, since bales and boxes made during play can share names.
  Round r{"carry " + what + " to the storage area", {}, false, {}};
  engine::Ref<engine::SceneObject> item = &o;
  UseObject(r, item, what, kItemStop, [item](Pilot& pl) { return Carrying(pl, item.Get()); });
  // The stop of 0.4 is less than half the 1.6 between spots, so the stopping places of two
  // neighbouring spots do not overlap.
  r.steps.push_back(MakeStep("walk into the storage area", 40.f, WalkTo(Target::Point(StorageSpot(n)), WalkOptions{0.4f})));
  r.steps.push_back(MakeStep("set it down", 2.f, Key("Drop")));
  r.steps.push_back(MakeStep("it lies in the storage area", 3.f, WaitUntil([item](Pilot& pl) {
                               engine::SceneObject* obj = item.Get();
                               const Quillmoor::AreaDetector* area = StorageArea();
                               // Being in the area is not enough: the player stands in it with the
                               // item in hand before the drop, so the item must also have left the
                               // hands.
                               if (!obj || !area || Carrying(pl, obj)) return false;
                               // Compares the object itself, so another bale or box already lying
                               // there does not pass for this one.
                               for (engine::SceneObject* in : area->DetectSceneObjects())
                                 if (in == obj) return true;
                               return false;
                             })));
  (void)p;
  return r;
}

// Needs the player free to walk. The last wait asks for the screen's canvas to take input and for
// the Machines tab to show, so callers can press a tab straight after this. The objects are looked
// up inside the waits because the script is built before it runs.
void OpenLaptop(Script& s) {
  s.WalkTo("walk to the laptop", Target::Object(kLaptop), 1.3f, 40.f)
      .LookAt("look at the laptop", Target::Object(kLaptop), 5.f)
      .WaitUntil(
          "aim ray on the laptop",
          [](Pilot& p) {
            engine::SceneObject* o = p.Find(kLaptop);
            return o && p.CentreRayHits(*o, 3.f) && engine::UiQuery::IsVisible(kInteract);
          },
          2.f)
      .Press("open the laptop", kInteract)
      .WaitUntil(
          "the shop is on the laptop's screen",
          [](Pilot& p) {
            engine::SceneObject* o = p.Find(kLaptop);
            Laptop* laptop = o ? o->GetComponent<Laptop>() : nullptr;
            return laptop && laptop->canvasRaycaster && laptop->canvasRaycaster->interactable &&
                   engine::UiQuery::IsVisible(std::string(kLaptopWindow) + "Tabs/Machines");
          },
          4.f);
}

// Expects the laptop to be open, as OpenLaptop leaves it. Waiting until the laptop reports itself
// off keeps the next walking step from starting while the player is still at the screen.
void CloseLaptop(Script& s) {
  s.Press("close the laptop", std::string(kLaptopWindow) + "TitleBar/Close")
      .WaitUntil(
          "back from the laptop",
          [](Pilot& p) {
            engine::SceneObject* o = p.Find(kLaptop);
            Laptop* laptop = o ? o->GetComponent<Laptop>() : nullptr;
            return laptop && !laptop->IsLaptopOn();
          },
          4.f);
}

namespace {

// Fills the purchase half of the ledger: the wallet before, the shredder's price and the energy
// paid for the skip. SellEverything later adds the sales to these figures, so both must be given
// the same ledger.
void BuyAndSkip(Script& s, const std::shared_ptr<Ledger>& ledger) {
  OpenLaptop(s);
  s.Press("open the machines page", std::string(kLaptopWindow) + "Tabs/Machines")
      .WaitUntil(
          "the paper shredder is for sale",
          [] { return engine::UiQuery::IsVisible(std::string(kMachineRow) + "/Buy"); }, 2.f)
      .Do("note the wallet",
          [ledger] {
            // Noted before the buy button is pressed, since the final sum takes the shredder's
            // price off this figure; noted later, the price would be counted twice.
            ledger->cashBefore = Wallet("Cash");
            ledger->energyBefore = Wallet("Energy");
          })
      .Press("buy the paper shredder", std::string(kMachineRow) + "/Buy")
      .WaitUntil(
          "the shredder is bought and on its way",
          [ledger] {
            engine::SceneObject* row = engine::UiQuery::Find(kMachineRow);
            auto* shop = row ? row->GetComponent<Quillmoor::ShopBuyItem>() : nullptr;
            // The purchase counts once the saved flag, the row and the delivery timer agree. The
            // price is read from the row and not worked out from the wallet, so that the check at
            // the end compares two separate sources.
            if (!shop || engine::Settings::Current().GetInt("Shredder_PaperBuyable") != 1) return false;
            ledger->shredder = shop->price;
            return engine::UiQuery::IsVisible(std::string(kMachineRow) + "/Purchased") &&
                   !engine::UiQuery::IsVisible(std::string(kMachineRow) + "/Buy") &&
                   engine::UiQuery::IsVisible("HUD/Delivery/Timer");
          },
          2.f)
      .WaitUntil(
          "the delivery counts down",
          [](Pilot& p) {
            engine::SceneObject* machine = p.Find(kShredder);
            auto* buyable = machine ? machine->GetComponent<Quillmoor::BuyableItem>() : nullptr;
            // The machine is already in the scene but inactive while it is on its way. This step,
            // like the later delivery checks, relies on Find returning inactive objects too.
            return buyable && buyable->IsDelivering() && !machine->ActiveSelf() &&
                   engine::UiQuery::TextOf("HUD/Delivery/Timer") != "00:00";
          },
          2.f)
      .Do("note the skip's price", [ledger] { ledger->skip = Wallet("Energy"); })
      .Press("skip the wait for energy", "HUD/Delivery/energyBtn")
      .WaitUntil(
          "the shredder stands in the hall",
          [ledger](Pilot& p) {
            engine::SceneObject* machine = p.Find(kShredder);
            // These tests come before the subtraction below, so it runs on the poll that passes
            // and not on those before it. With 20 energy noted and 14 left, `skip` becomes 6, the
            // amount SellEverything expects.
            if (!machine || !machine->ActiveSelf() || engine::UiQuery::IsVisible("HUD/Delivery"))
              return false;
            ledger->skip -= Wallet("Energy");
            return true;
          },
          2.f);
  CloseLaptop(s);
}

// Empties the paper box into the shredder and starts it; a bale it makes is carried to the
// storage area. Below one bale's worth, the panel says so and the paper stays in the machine.
void PressPaper(Script& s) {
  // The chain asks this function for a round and, when that has ended, asks again with its
  // outcome. The first call builds the single round; the second ends the chain, either done or
  // with the failure handed on. The step that starts the shredder works the same way.
  s.Add("empty the paper box into the shredder", 60.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          Quillmoor::Baskets* basket = Basket(p, "Paper");
          Quillmoor::SortingBox* box = basket ? basket->sortingBox.Get() : nullptr;
          engine::SceneObject* machine = p.Find(kShredder);
          auto* crusher = machine ? machine->GetComponent<Quillmoor::CrushingMachine>() : nullptr;
          engine::SceneObject* intake = p.Find(std::string(kShredder) + "/Intake");
          engine::SceneObject* spot = p.Find(std::string(kShredder) + "/OperatorSpot");
          // Checked before any step is made, because the steps below dereference these objects.
          if (!box || !crusher || !intake || !spot) return Round::Fail("no paper box, shredder, intake or spot");
          // Read before the box is picked up: this is the amount the shredder must have gained for
          // the pour to count.
          const int units = basket->myInventory ? basket->myInventory->GetTotalQuantity() : 0;
          if (units <= 0) return Round::Fail("the paper basket holds nothing");
          Round r{"pour " + std::to_string(units) + " paper", {}, false, {}};
          engine::Ref<engine::SceneObject> boxObj = &box->Owner();
          UseObject(r, boxObj, "the paper box", kItemStop, [boxObj](Pilot& pl) { return Carrying(pl, boxObj.Get()); });
          r.steps.push_back(MakeStep("walk to the shredder", 40.f,
                                     WalkTo(Target::Point(spot->node().Position()), WalkOptions{0.4f})));
          engine::Ref<Quillmoor::CrushingMachine> m = crusher;
          // Paper left in the machine from an earlier pour stays counted: with 4 in it and 15
          // poured, the step waits for at least 19.
          const int before = crusher->MaterialQuantity();
          r.steps.push_back(MakeStep("look at the intake", 4.f, LookAt(Target::Of(*intake))));
          r.steps.push_back(MakeStep("press interact", 2.f, Press(kInteract)));
          r.steps.push_back(MakeStep("the paper is in the shredder", 2.f,
                                     WaitUntil([m, before, units, boxObj](Pilot& pl) {
                                       // Both must hold: the machine has the paper and the box is
                                       // out of the player's hands, so that the hands are free for
                                       // the control panel and later for the bales.
                                       return m && m->MaterialQuantity() >= before + units && !Carrying(pl, boxObj.Get());
                                     })));
          return r;
        }));
  s.Wait("the box shakes empty", 3.f);
  // There is no walk in this round. It counts on the player still standing at the operator's spot,
  // where the pour ended and from where the panel must be within the ray's 3 units.
  s.Add("start the shredder", 20.f, Chain([](Pilot& p, const RoundOutcome& last) -> Round {
          if (!last.first) return last.failure.empty() ? Round::Done() : Round::Fail(last.failure);
          engine::SceneObject* panel = p.Find(std::string(kShredder) + "/ControlPanel");
          engine::SceneObject* machine = p.Find(kShredder);
          auto* crusher = machine ? machine->GetComponent<Quillmoor::CrushingMachine>() : nullptr;
          if (!panel || !crusher) return Round::Fail("no control panel");
          Round r{"use the control panel", {}, false, {}};
          r.steps.push_back(MakeStep("look at the panel", 4.f, LookAt(Target::Of(*panel))));
          r.steps.push_back(MakeStep("aim ray on the panel", 2.f, WaitUntil([panel = engine::Ref<engine::SceneObject>(panel)](Pilot& pl) {
                                       return panel && pl.CentreRayHits(*panel.Get(), 3.f) &&
                                              engine::UiQuery::IsVisible(kInteract);
                                     })));
          // Chosen when the round is built, which is after the pour, so it sees the paper just
          // added. With enough for a bale the press has to start the machine; with less, the same
          // press has to bring up the warning, and that counts as success.
          if (crusher->HasEnoughMaterial()) {
            r.steps.push_back(MakeStep("press interact", 2.f, Press(kInteract)));
            engine::Ref<Quillmoor::CrushingMachine> m = crusher;
            r.steps.push_back(MakeStep("the shredder runs", 2.f, WaitUntil([m](Pilot&) { return m && m->IsProducing(); })));
          } else {
            r.steps.push_back(MakeStep("press interact: \"" + std::string(Quillmoor::MachineControlPanel::kAddMoreMaterial) + "\"",
                                       3.f,
                                       PressExpectingWarning(kInteract, Quillmoor::MachineControlPanel::kAddMoreMaterial)));
          }
          return r;
        }));
  s.WaitUntil(
      "the shredder has pressed what it can",
      [](Pilot& p) {
        engine::SceneObject* machine = p.Find(kShredder);
        auto* crusher = machine ? machine->GetComponent<Quillmoor::CrushingMachine>() : nullptr;
        // Not producing is not enough by itself, since it could also hold between two bales while
        // there is paper for another. If the paper was too little from the start, both tests hold
        // at once and the wait ends immediately.
        return crusher && !crusher->IsProducing() && !crusher->HasEnoughMaterial();
      },
      60.f);
  s.Wait("the bales ride to the end of the belt", 3.f);
}

// Looks below the machine for bales, leaving out those being destroyed. CarryStock takes the front
// one again and again until the list is empty, so it depends on a bale that was carried off no
// longer being a child of the machine.
std::vector<engine::SceneObject*> Bales(Pilot& p) {
  std::vector<engine::SceneObject*> out;
  engine::SceneObject* machine = p.Find(kShredder);
  if (!machine) return out;
  for (Quillmoor::PressedItem* b : machine->GetComponentsInChildren<Quillmoor::PressedItem>())
    if (!b->IsDestroying()) out.push_back(&b->Owner());
  return out;
}

// Every bale off the belt and every box left at the baskets, into the storage area.
void CarryStock(Script& s) {
  struct State {
    int carried = 0;
  };
  // Shared, because the chain calls its function long after CarryStock has returned. `carried`
  // picks the storage spot, so two things are not sent to the same place.
  auto st = std::make_shared<State>();
  s.Add("carry the bales and the boxes into the storage area", 240.f,
        Chain([st](Pilot& p, const RoundOutcome& last) -> Round {
          // On later calls `last` tells how the previous carry went. A failure ends the chain; a
          // success moves on to the next spot.
          if (!last.first) {
            if (!last.failure.empty()) return Round::Fail(last.failure);
            ++st->carried;
          }
          std::vector<engine::SceneObject*> bales = Bales(p);
          // One bale a round, with the list made anew each time, since the carry before has
          // changed what is on the belt. Boxes get their turn once no bale is left.
          if (!bales.empty()) return CarryToStorage(p, *bales.front(), "the bale", st->carried);
          for (const Quillmoor::MaterialInfo& m : Quillmoor::Materials()) {
            if (m.pressed) continue;
            Quillmoor::Baskets* basket = Basket(p, m.name);
            Quillmoor::SortingBox* box = basket ? basket->sortingBox.Get() : nullptr;
            // A basket without a box, a box about to go and a box that takes no interaction are
            // passed over and do not fail the step, as there is nothing to pick up.
            if (!box || box->IsDestroying() || box->interactionType == Quillmoor::InteractionWith::None) continue;
            // A box already in the area stays there.
            const Quillmoor::AreaDetector* area = StorageArea();
            // A box can still be its basket's sortingBox after it was carried. Without this test
            // the next round would fetch the same box again and the chain would not end.
            bool placed = false;
            if (area)
              for (engine::SceneObject* in : area->DetectSceneObjects()) placed |= in == &box->Owner();
            if (placed) continue;
            return CarryToStorage(p, box->Owner(), std::string("the ") + m.name + " box", st->carried);
          }
          return Round::Done();
        }));
}

// Sells every row with stock from the Market page (the laptop open on it), but the kinds
// `keep` holds back; each sale keeps the bargain panel's opening price while there is energy for
// it, else takes the plain worth for none. `sold` hears of each sale: cash and energy it moved.
void SellRows(Script& s, std::function<bool(Quillmoor::InventoryItemType)> keep,
              std::function<void(float cash, float energy)> sold) {
  struct State {
    std::string row;
    float cash = 0.f, energy = 0.f;
    std::vector<std::string> done;  // rows sold (or passed over), not asked again
  };
  auto st = std::make_shared<State>();
  s.Add("sell every row with stock", 60.f, Chain([st, keep, sold](Pilot& p, const RoundOutcome& last) -> Round {
          (void)p;
          // Runs after each finished sale. Cash going from 100 to 115 and energy from 20 to 10 is
          // reported as sold(15, 10): cash gained, energy spent.
          if (!last.first) {
            if (!last.failure.empty()) return Round::Fail(last.failure);
            if (sold) sold(Wallet("Cash") - st->cash, st->energy - Wallet("Energy"));
          }
          Quillmoor::ShopManager* shop = Quillmoor::ShopManager::instance.Get();
          if (!shop) return Round::Fail("no shop");
          for (const engine::Ref<Quillmoor::ShopSellItem>& ref : shop->sellableItems) {
            Quillmoor::ShopSellItem* row = ref.Get();
            // The sell button decides whether a row has something to sell. It is also what ends
            // the chain: a sold row has to lose its button, or it would be picked again.
            if (!row || !row->sellButton || !row->sellButton->interactable) continue;
            // A kind held back is skipped on each pass and stays in stock. A row without an
            // inventory item cannot be asked about and is sold like the rest.
            if (keep && row->inventoryItem && keep(row->inventoryItem->InventoryItemType)) continue;
            const std::string path = std::string(kLaptopWindow) + "Pages/Market/Rows/" + row->Owner().Name();
            Round r{"sell " + row->Owner().Name(), {}, false, {}};
            st->row = path;
            // A wait that passes on its first poll, used here as an action: the wallet is noted
            // right before the sale, so the change measured belongs to this row.
            r.steps.push_back(MakeStep("note the wallet", 1.f, WaitUntil([st](Pilot&) {
                                         st->cash = Wallet("Cash");
                                         st->energy = Wallet("Energy");
                                         return true;
                                       })));
            r.steps.push_back(MakeStep("press sell", 3.f, Press(path + "/Sell")));
            r.steps.push_back(MakeStep("the bargain panel sells", 2.f, WaitUntil([](Pilot&) {
                                         engine::SceneObject* o = engine::UiQuery::Find(kBargain);
                                         Bargain* b = o ? o->GetComponent<Bargain>() : nullptr;
                                         // The panel must be in its selling state, not just on the
                                         // screen, before a price is dragged or confirmed.
                                         return b && b->isSelling && engine::UiQuery::IsVisible(kBargain);
                                       })));
            // Looked up while the round is built, before the sell button is pressed, so the energy
            // compared is what the wallet holds before this sale. The margin of 1 means that 10.5
            // energy drags the slider from its middle to the left end, while 11 keeps the opening
            // price. If the panel is not found, the round takes the way that needs no energy.
            engine::SceneObject* o = engine::UiQuery::Find(kBargain);
            Bargain* b = o ? o->GetComponent<Bargain>() : nullptr;
            // The panel opens at 15 % over the worth for 10 energy.
            if (Wallet("Energy") < 10.f + 1.f || !b)
              r.steps.push_back(MakeStep("drag the price to the worth", 3.f,
                                         Drag(std::string(kBargain) + "/Slider", {0.5f, 0.5f}, {0.f, 0.5f}, 0.3f)));
            r.steps.push_back(MakeStep("confirm the price", 3.f, Press(std::string(kBargain) + "/Confirm")));
            r.steps.push_back(MakeStep("paid and the stock gone", 3.f, WaitUntil([st](Pilot&) {
                                         // Cash must have risen, the panel must be gone and the
                                         // row's count must read 0. A sale that leaves part of the
                                         // stock does not pass.
                                         return Wallet("Cash") > st->cash && !engine::UiQuery::IsVisible(kBargain) &&
                                                engine::UiQuery::TextOf(st->row + "/Count") == "0";
                                       })));
            return r;
          }
          return Round::Done();
        }));
}

// Sells everything in the storage area and checks the wallet against what the run paid.
void SellEverything(Script& s, const std::shared_ptr<Ledger>& ledger) {
  // Must run after BuyAndSkip on the same ledger, which holds the starting cash and energy that
  // the final check builds on.
  OpenLaptop(s);
  s.Press("open the market page", std::string(kLaptopWindow) + "Tabs/Market");
  // The empty `keep` holds nothing back, so all kinds are sold; the final check needs this, as it
  // asks for an empty storage area.
  SellRows(s, {}, [ledger](float cash, float energy) {
    ledger->sales += cash;
    ledger->salesEnergy += energy;
    ++ledger->sold;
  });
  CloseLaptop(s);
  s.WaitUntil(
      "the storage area is empty and the wallet adds up",
      [ledger] {
        // Starting at 500 with a shredder for 200 and sales of 90, the cash must be 390. From 30
        // energy, a skip of 6 and 20 spent on sales must leave 4. The sales are sums of the
        // wallet's change during each sale, so money moved at some other moment shows up as a
        // difference here. The saved "Cash" setting has to agree as well, not just the wallet.
        const float cash = ledger->cashBefore - ledger->shredder + ledger->sales;
        const float energy = ledger->energyBefore - ledger->skip - ledger->salesEnergy;
        return Stock().empty() && ledger->sold > 0 && ledger->shredder > 0.f && ledger->skip == 6.f &&
               std::fabs(Wallet("Cash") - cash) < 0.01f && std::fabs(Wallet("Energy") - energy) < 0.01f &&
               std::fabs(engine::Settings::Current().GetFloat("Cash") - cash) < 0.01f;
      },
      2.f,
      [ledger] {
        // Lists each term of the sum, so a failed run shows which part is off.
        return "stock left: " + StockText() + "; cash " + TwoDecimals(Wallet("Cash")) + " (was " +
               TwoDecimals(ledger->cashBefore) + ", shredder " + TwoDecimals(ledger->shredder) + ", sales " +
               TwoDecimals(ledger->sales) + " in " + std::to_string(ledger->sold) + "), energy " +
               TwoDecimals(Wallet("Energy")) + " (was " + TwoDecimals(ledger->energyBefore) + ", skip " +
               TwoDecimals(ledger->skip) + ", sales " + TwoDecimals(ledger->salesEnergy) + ")";
      });
  s.Do("the wallet's account", [ledger] {
    engine::Log::Info("press-and-sell: from cash " + TwoDecimals(ledger->cashBefore) + ", energy " +
                      TwoDecimals(ledger->energyBefore) + ": shredder $" + TwoDecimals(ledger->shredder) +
                      ", skip " + TwoDecimals(ledger->skip) + " energy, " + std::to_string(ledger->sold) +
                      " sales for $" + TwoDecimals(ledger->sales) + " and " +
                      TwoDecimals(ledger->salesEnergy) + " energy; cash " + TwoDecimals(Wallet("Cash")) +
                      ", energy " + TwoDecimals(Wallet("Energy")));
  });
}

// Buys the paper shredder and leaves the game while it is on its way: a store with a
// delivery under way, for delivery-resume-check.
void BuyMachineAndLeave(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f);
  AddBuyShredder(s);
  s.Wait("part of the wait", 5.f);
  s.WaitUntil(
      "still on its way, the seconds left saved",
      [](Pilot& p) {
        engine::SceneObject* machine = p.Find(kShredder);
        // A missing key reads as -1 and fails the lower bound, so the step passes only with a time
        // that was really saved and has more than 5 seconds to go.
        const float left = engine::Settings::Current().GetFloat("Shredder_PaperDeliveryTime", -1.f);
        return machine && !machine->ActiveSelf() && left > 5.f && left < 12.f;
      },
      1.f,
      [](Pilot&) {
        return "saved " +
               TwoDecimals(engine::Settings::Current().GetFloat("Shredder_PaperDeliveryTime", -1.f));
      });
}

// On the store buy-machine-and-leave left: the delivery carries on with the seconds it had
// left (not the whole wait again), and the machine arrives.
void DeliveryResumeCheck(Script& s, engine::Scene&) {
  // Shared by the check and its failure text, which reports the last remaining time that was read,
  // or 0 if the delivery was not found running.
  auto left = std::make_shared<float>(0.f);
  s.WaitUntil(
      "the delivery resumes with the seconds it had left",
      [left](Pilot& p) {
        bool resumed = false;
        // The log entry tells a resumed delivery from one started afresh. The message has to match
        // exactly and still be among the last 500 entries when this step runs.
        for (const engine::LogEntry& e : engine::Log::Recent(500))
          resumed |= e.message == "Resuming the delivery of Shredder_Paper";
        engine::SceneObject* machine = p.Find(kShredder);
        auto* buyable = machine ? machine->GetComponent<Quillmoor::BuyableItem>() : nullptr;
        if (!resumed || !buyable || machine->ActiveSelf() || !buyable->IsDelivering()) return false;
        *left = buyable->RemainingSeconds();
        // The upper bound is the one buy-machine-and-leave saved under. The lower bound is 2
        // seconds less than there, which leaves room for time that runs off before this check.
        return *left > 3.f && *left < 12.f && engine::UiQuery::IsVisible("HUD/Delivery/Timer");
      },
      1.f, [left](Pilot&) { return "remaining " + TwoDecimals(*left); });
  s.WaitUntil(
      "the shredder arrives when those seconds are over",
      [](Pilot& p) {
        engine::SceneObject* machine = p.Find(kShredder);
        // The saved time must be gone as well as the machine standing there; a key left behind
        // would mean a delivery still to resume.
        return machine && machine->ActiveSelf() && !engine::UiQuery::IsVisible("HUD/Delivery") &&
               !engine::Settings::Current().HasKey("Shredder_PaperDeliveryTime");
      },
      13.f);
  MachineBoughtCheck(s);
}

// From a new game through the first sort, then the shredder, the press and the sale.
void PressAndSell(Script& s, engine::Scene&) {
  // The order matters: the sort leaves the boxes at the baskets that the press and the carry work
  // from, and the books are checked last, when the sales are through.
  AddSortFirstDeal(s);
  AddPressAndSell(s);
  AddLedgerCheck(s);
}

// The same from the first deal's boxes taken as given, with 15 paper: one bale comes off the
// belt and is sold with the boxes.
void PressBaleAndSell(Script& s, engine::Scene&) {
  s.Wait("settle", 0.5f);
  // These units are put into the baskets without a purchase. The scenario ends on the sale's log
  // entry and the bale count, and does not call AddLedgerCheck.
  AddSortedAsGiven(s, 15);
  AddPressAndSell(s);
  s.WaitUntil(
      "a bale was made and sold",
      [] {
        bool sold = false;
        for (const engine::LogEntry& e : engine::Log::Recent(500))
          sold |= e.message.rfind("Sold 1 PressedPaper for $", 0) == 0;
        // rfind with position 0 tests the start of the message, so the price that follows may be
        // anything. The game's own count must be exactly 1, which rules out a second bale.
        Quillmoor::GameManager* gm = Quillmoor::GameManager::instance.Get();
        return sold && gm && gm->pressedPaperCount == 1;
      },
      1.f);
}

}  // namespace

// The laptop must already be open on the Market page; AddSellRows is the one that presses the tab
// first. Nothing is held back and nobody is told of the sales.
void AddSellEveryRow(Script& s) {
  SellRows(s, {}, {});
}

Round CarryIntoStorage(Pilot& p, engine::SceneObject& o, const std::string& what, int n) {
  return CarryToStorage(p, o, what, n);
}

std::vector<engine::SceneObject*> PaperBales(Pilot& p) {
  return Bales(p);
}

// Checks the purchase twice, in the hall with the saved flag and then on the laptop. It buys
// nothing itself, so the shredder must have been bought and delivered before.
void MachineBoughtCheck(Script& s) {
  s.WaitUntil(
      "the paper shredder stands in the hall",
      [](Pilot& p) {
        engine::SceneObject* machine = p.Find(kShredder);
        return machine && machine->ActiveSelf() && engine::Settings::Current().GetInt("Shredder_PaperBuyable") == 1;
      },
      1.f);
  OpenLaptop(s);
  s.Press("open the machines page", std::string(kLaptopWindow) + "Tabs/Machines")
      .WaitUntil(
          "bought, with no buy button",
          [] {
            // The plastic shredder's price must still show, so that a purchase which marked the
            // whole page as bought would not pass.
            return engine::UiQuery::IsVisible(std::string(kMachineRow) + "/Purchased") &&
                   !engine::UiQuery::IsVisible(std::string(kMachineRow) + "/Buy") &&
                   engine::UiQuery::IsVisible(std::string(kLaptopWindow) +
                                              "Pages/Machines/Shredder_Plastic/Price");
          },
          1.f);
  CloseLaptop(s);
}

// The short way to buy: no wallet is noted and the wait is not skipped, so the delivery is still
// counting down when the laptop closes. The player needs the cash for it beforehand.
void AddBuyShredder(Script& s) {
  OpenLaptop(s);
  s.Press("open the machines page", std::string(kLaptopWindow) + "Tabs/Machines")
      .Press("buy the paper shredder", std::string(kMachineRow) + "/Buy")
      .WaitUntil(
          "the delivery counts down", [] { return engine::UiQuery::IsVisible("HUD/Delivery/Timer"); }, 2.f);
  CloseLaptop(s);
}

// Writes to the baskets directly instead of playing the sort. Paper gets `paperUnits` and the
// other unpressed kinds 5 units each, so a caller asking for 15 paper sets how much the shredder
// gets to press.
void AddSortedAsGiven(Script& s, int paperUnits) {
  s.Do("the first deal sorted into its boxes (taken as given)", [paperUnits] {
    engine::Engine& e = engine::Engine::Current();
    for (const Quillmoor::MaterialInfo& m : Quillmoor::Materials()) {
      if (m.pressed) continue;
      engine::SceneObject* o = e.Scenes().Find(std::string("Warehouse/SortingMachine/Basket_") + m.name + "/Drop");
      auto* basket = o ? o->GetComponent<Quillmoor::Baskets>() : nullptr;
      // A basket that is missing or has no inventory is left out without a failure; if it is the
      // paper one, PressPaper fails later when it looks for the box.
      if (!basket || !basket->myInventory) continue;
      basket->myInventory->AddItem(basket->myType, m.type == Quillmoor::InventoryItemType::Paper ? paperUnits : 5);
      basket->CreateSortingBox();
    }
  });
}

void AddPressAndSell(Script& s) {
  // The steps that need the ledger hold their own share of it, so it lives on after this function
  // returns and until they have run.
  auto ledger = std::make_shared<Ledger>();
  BuyAndSkip(s, ledger);
  // Pressing comes before carrying, so that the bales are on the belt when CarryStock looks for
  // them and are sold together with the boxes.
  PressPaper(s);
  CarryStock(s);
  SellEverything(s, ledger);
}

void AddPressPaper(Script& s) { PressPaper(s); }
void AddCarryStock(Script& s) { CarryStock(s); }
void AddSellRows(Script& s, std::function<bool(Quillmoor::InventoryItemType)> keep,
                 std::function<void(float, float)> sold) {
  // Needs the laptop open, on whichever page has the tabs in view; SellRows itself looks for its
  // rows on the Market page.
  s.Press("open the market page", std::string(kLaptopWindow) + "Tabs/Market");
  SellRows(s, std::move(keep), std::move(sold));
}

void RegisterPressScenarios() {
  Register("press-and-sell", PressAndSell);
  Register("press-bale-and-sell", PressBaleAndSell);
  // Meant for a store in which the shredder is already bought and standing; on a new game its
  // first wait runs out.
  Register("machine-bought-check", [](Script& s, engine::Scene&) {
    s.Wait("settle", 0.5f);
    MachineBoughtCheck(s);
  });
  Register("buy-machine-and-leave", BuyMachineAndLeave);
  // Needs the store that buy-machine-and-leave left behind, with the saved seconds still in it, so
  // the two run in that order.
  Register("delivery-resume-check", DeliveryResumeCheck);
}

}  // namespace game::autoplay

/*
 * Connects the hall's workers and logistics to gameplay and the HUD. BuildWorkers takes the parts
 * that the hall and HUD builders returned, so it has to run after both; it creates the dispatch
 * manager, the sorting worker and the worker manager, and attaches the player and the trolley
 * controls. The file's helpers build the hire panel and the trolley buttons as HUD objects. Parts
 * of the hall that may be absent are tested for null, and the step that depends on them is then
 * left out or given a default.
 */
#include "game/scenes/workers_setup.h"

#include <string>

#include "engine/nav/nav_agent.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/ui_manager.h"
#include "game/player/holdable_button.h"
#include "game/player/pallet_trolly_controller.h"
#include "game/scenes/audio_setup.h"
#include "game/processing/sorting_machine.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/warehouse_scene.h"
#include "game/workers/destination_points.h"
#include "game/workers/dispatch_manager.h"
#include "game/workers/sorting_worker.h"
#include "game/workers/worker_manager.h"
#include "game/workers/worker_template.h"

namespace game {

using engine::SceneObject;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Vec2 kHirePanelSize{720.f, 460.f};
constexpr float kTrolleyButton = 150.f;

// Where the worker rests (by the hire desk, looking down the hall towards the bay) and where
// it stands to drop a bag: in front of the hopper, facing it.
constexpr Placement kWorkerRest{{-7.5f, 0.f, 11.f}, -90.f};
constexpr float kHopperFront = 2.1f;  // m in front of the intake's centre
constexpr float kDropAboveIntake = 0.7f;

// Returns the overlay and hands back the two buttons through hire and close, so the caller can
// give them to the WorkerManager. No action is attached here apart from the tap sounds.
SceneObject* BuildHirePanel(engine::Scene& s, SceneObject* hud, engine::Button*& hire, engine::Button*& close) {
  SceneObject* overlay = ui::Fill(s, "HireWorkerPanel", hud);
  ui::AddImage(overlay, {0.03f, 0.04f, 0.06f, 0.55f});  // keeps clicks off the HUD under it
  SceneObject* panel = ui::MakePanel(s, "Panel", overlay, {0.5f, 0.5f}, {0.f, 0.f}, kHirePanelSize, ui::kPanelSolid);
  ui::MakeText(s, "Title", panel, {0.5f, 1.f}, {0.f, -40.f}, {640.f, 80.f}, "HIRE WORKER", ui::kHeadingSize,
               TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Info", panel, {0.5f, 1.f}, {0.f, -140.f}, {640.f, 100.f},
               "A sorting worker unloads the dispatch truck into the sorting machine.", ui::kBodySize,
               TextAnchor::MiddleCenter, ui::kTextDim);
  // The label is made from kWorkerPrice, the same constant BuildWorkers gives the manager, so a
  // price change reaches both. The buttons are 260 wide at -150 and 150, which leaves 40 between
  // them.
  hire = ui::MakeButton(s, "Hire", panel, {0.5f, 0.f}, {-150.f, 40.f}, {260.f, 100.f},
                        "$" + std::to_string(kWorkerPrice), ui::kGreen);
  close = ui::MakeButton(s, "Close", panel, {0.5f, 0.f}, {150.f, 40.f}, {260.f, 100.f}, "Close", ui::kSwitchOff);
  AddTapSound(&hire->Owner());
  AddTapSound(&close->Owner());
  // Panel and buttons are children of the overlay, so this one switch hides or shows the whole
  // dialog along with the cover that blocks clicks.
  overlay->SetActive(false);
  return overlay;
}

// Makes a round button, its corner radius being half its side, placed from the parent's bottom
// left corner.
HoldableButton* TrolleyButton(engine::Scene& s, SceneObject* parent, const std::string& name, const std::string& label,
                              Vec2 pos) {
  SceneObject* o = ui::Element(s, name, parent, {0.f, 0.f}, pos, {kTrolleyButton, kTrolleyButton});
  ui::AddImage(o, ui::kPanel, kTrolleyButton * 0.5f);
  // The label lets the pointer through, so a press on the letters lands on the button beneath.
  ui::MakeText(s, "Label", o, {0.5f, 0.5f}, {0.f, 0.f}, {kTrolleyButton, 60.f}, label, ui::kSmallSize,
               TextAnchor::MiddleCenter, ui::kText, true)
      ->GetComponent<engine::Text>()
      ->raycastTarget = false;
  return o->AddComponent<HoldableButton>();
}

SceneObject* BuildTrolleyControls(engine::Scene& s, SceneObject* hud, PalletTrollyController* trolley) {
  // Bottom centre, clear of the joystick (left) and the hand buttons (right).
  SceneObject* group = ui::Element(s, "TrolleyControls", hud, {0.5f, 0.f}, {0.f, 40.f}, {860.f, 340.f});
  auto* ui = group->AddComponent<PalletTrollyUIController>();
  ui->trollyController = trolley;
  // Buttons are 150 wide at a pitch of 170, so 20 lies between neighbours. The last one spans 700
  // to 850 across and 180 to 330 up, which only just fits the group's 860 by 340; resize the group
  // if a button is added.
  ui->SteerLeftButton = TrolleyButton(s, group, "SteerLeft", "LEFT", {20.f, 20.f});
  ui->SteerRightButton = TrolleyButton(s, group, "SteerRight", "RIGHT", {190.f, 20.f});
  ui->ReverseButton = TrolleyButton(s, group, "Reverse", "REVERSE", {360.f, 20.f});
  ui->BrakeButton = TrolleyButton(s, group, "Brake", "BRAKE", {530.f, 20.f});
  ui->AccelerateButton = TrolleyButton(s, group, "Accelerate", "GO", {700.f, 180.f});
  return group;
}

}  // namespace

// registry and player may be null; hall.root and hud.root are used as parents without a test. The
// transition fade is moved to the end after the hire panel and trolley controls exist, because
// later siblings are drawn on top and would otherwise cover it.
WorkersRefs BuildWorkers(engine::Scene& s, const WarehouseRefs& hall, const HudRefs& hud, UIManager* registry,
                         engine::FirstPersonController* player) {
  WorkersRefs refs;
  // The dispatch trucks.
  auto* dispatch = refs.dispatch = s.CreateObject("DispatchManager")->AddComponent<DispatchManager>();
  if (DispatchController* truck = hall.dispatchBay.controller) {
    dispatch->allDispatchTruck.emplace_back(truck);
    // The listener keeps a Ref and asks it for the pointer at every use, so a truck that is gone
    // by then is skipped.
    engine::Ref<DispatchController> t = truck;
    if (DispatchTruckInteraction* use = hall.dispatchBay.interaction)
      use->onInteract.AddListener(truck, [t] {
        if (DispatchController* c = t.Get()) c->SendForCollection();
      });
  }
  if (SceneObject* pick = hall.dispatchBay.pickPoint) pick->AddComponent<TruckPoint>();

  // The worker, between its rest point and the hopper.
  const SortingMachineRefs& m = hall.sortingMachine;
  SceneObject* intake = m.machine ? &m.machine->Owner() : nullptr;
  // Without a machine the stand and drop points fall back to the origin, facing along z, so the
  // worker can still be built.
  const Vec3 in = intake ? intake->node().Position() : Vec3(0.f);
  const Vec3 front = intake ? intake->node().Rotation() * Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 0.f, 1.f);
  // The worker stands on the floor in front of the intake and looks back at it. For an intake at
  // (4, 1, -3) facing +z, it stands at (4, 0, -0.9) looking towards -z, and the drop point passed
  // below is (4, 1.7, -3).
  const Placement conveyor{Vec3(in.x, 0.f, in.z) + front * kHopperFront, engine::YawDegrees(-front)};
  const SortingWorkerRefs worker =
      BuildSortingWorker(s, hall.root, kWorkerRest, conveyor, in + Vec3(0.f, kDropAboveIntake, 0.f));

  // The hire desk and its panel.
  engine::Button* hire = nullptr;
  engine::Button* close = nullptr;
  // hire and close are filled in by this call, so it must come before the manager receives them.
  refs.hirePanel = BuildHirePanel(s, hud.root, hire, close);
  if (registry) registry->HireWorkerPanel = refs.hirePanel;
  auto* manager = refs.manager = s.CreateObject("WorkerManager")->AddComponent<WorkerManager>();
  manager->price = kWorkerPrice;
  manager->sortingW = worker.worker;
  manager->hireBtn = hire;
  manager->closeBtn = close;
  manager->WorkerNotAvailable = hall.hireDesk.notAvailableSign;
  manager->Worker = hall.hireDesk.station;
  manager->workerTarget = hall.hireDesk.root;

  // The walking figures steer round the player as round each other.
  if (player) player->Owner().AddComponent<engine::NavAgent>()->followNode = true;

  // The trolley's buttons.
  if (PalletTrollyController* trolley = hall.palletTrolley.controller) {
    // The controls exist only when the hall has a trolley controller; otherwise
    // refs.trolleyControls stays null.
    refs.trolleyControls = BuildTrolleyControls(s, hud.root, trolley);
    if (TrolleyHandle* handle = hall.palletTrolley.handle) {
      handle->controls = refs.trolleyControls;
      handle->player = player ? &player->Owner() : nullptr;
    }
  }
  // The transition fade stays over everything on the HUD.
  if (SceneObject* fade = hud.transitionScreen) fade->node().SetAsLastSibling();
  return refs;
}

}  // namespace game

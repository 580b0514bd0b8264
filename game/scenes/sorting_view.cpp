/*
 * Builds the on-screen side of a stay at the sorting machine and wires it to the machine, its keys
 * and its baskets. The camera switcher holds one list of objects for walking and one for sorting;
 * the canvas is in the second, so the scorer and the result panel come and go with that view.
 * Starting a run hides the result panel, completing it shows the panel, and OK hides it again. The
 * machine, keys, sorting camera, player and registry may each be null, and then only the wiring
 * that needs them is left out.
 */
#include "game/scenes/sorting_view.h"

#include <array>

#include "engine/audio/sound_bank.h"
#include "engine/core/camera.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "game/data/tuning.h"
#include "game/flow/ui_manager.h"
#include "game/market/laptop_screen_view.h"
#include "game/presentation/camera_shake.h"
#include "game/processing/baskets.h"
#include "game/processing/camera_switcher.h"
#include "game/processing/combo_timer.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"
#include "game/processing/sorting_machine_template.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/gameplay_scene.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::SceneObject;
using Quillmoor::CameraSwitcher;

namespace {
constexpr int kSortingHudOrder = 5;  // over the HUD, under the pause overlay's canvas
constexpr engine::Vec2 kResultPanelSize{620.f, 640.f};
constexpr float kResultRowHeight = 80.f;

// One "Label .... value" row of the result panel; returns the value's text.
engine::Text* ResultRow(engine::Scene& s, SceneObject* panel, const char* name, const char* label, float y) {
  SceneObject* row = ui::Element(s, name, panel, {0.5f, 1.f}, {0.f, y}, {540.f, kResultRowHeight});
  // The label's 320 and the value's 220 fill the row's width of 540 exactly, so widening one means
  // narrowing the other.
  ui::MakeText(s, "Label", row, {0.f, 0.5f}, {0.f, 0.f}, {320.f, kResultRowHeight}, label, ui::kBodySize,
               engine::TextAnchor::MiddleLeft, ui::kTextDim);
  SceneObject* value = ui::MakeText(s, "Value", row, {1.f, 0.5f}, {0.f, 0.f}, {220.f, kResultRowHeight}, " ",
                                    ui::kHudSize, engine::TextAnchor::MiddleRight, ui::kText, true);
  return value->GetComponent<engine::Text>();
}
}  // namespace

// The sorting camera must already stand in its final place when this is called, because the shake
// added near the end takes its rest position from there.
SortingView BuildSortingView(engine::Scene& s, const SortingMachineRefs& machine,
                             engine::FirstPersonController* player, const HudRefs& hud, UIManager* registry,
                             const SortingTuning& tuning) {
  SortingView view;
  SceneObject* canvas = view.canvas = ui::MakeCanvas(s, "SortingHUD", kSortingHudOrder);
  engine::Button* exit = view.exitButton =
      ui::MakeButton(s, "ExitSorting", canvas, {0.5f, 0.f}, {0.f, 60.f}, {420.f, 110.f}, "Done", ui::kGreen);
  // The button is switched off by itself as well as with the canvas, so enabling the canvas does
  // not show it. The keys component receives the object below and has to activate it.
  exit->Owner().SetActive(false);
  // Off before the scorer is added to it further down, so scoring waits until the switcher enables
  // the canvas.
  canvas->SetActive(false);

  auto* switcher = view.switcher = s.CreateObject("CameraSwitcher")->AddComponent<CameraSwitcher>();
  CameraSwitcher::CameraStateItems playerView{CameraSwitcher::CameraState::Player, {}};
  if (player) playerView.objectsToEnable.push_back(&player->Owner());
  if (hud.crosshair) playerView.objectsToEnable.push_back(hud.crosshair);
  // The touch sticks follow their own switch: hidden over the sorting view and put back as
  // they were, never switched on by the way back.
  auto* pieces = canvas->AddComponent<LaptopScreenView>();
  if (hud.touchControls) pieces->hudPieces.push_back(hud.touchControls);
  CameraSwitcher::CameraStateItems sortingView{CameraSwitcher::CameraState::SortingMachine, {}};
  if (machine.sortCamera) sortingView.objectsToEnable.push_back(machine.sortCamera);
  sortingView.objectsToEnable.push_back(canvas);
  // The two lists are copied here, so they must be complete by now; adding to the local variables
  // later would not reach the switcher.
  switcher->cameraStateItems = {playerView, sortingView};

  Quillmoor::SortingMachineKeys* keys = machine.keys;
  Quillmoor::SortingMachine* sorter = machine.machine;
  // Without keys the exit button gets no listener, and nothing here switches it on.
  if (keys) {
    keys->exitButton = &exit->Owner();
    if (player) keys->player = &player->Owner();
    exit->onClick.AddListener(keys, [keys] {
      // Sorting is stopped first, so the sound update works from the state the stop leaves behind.
      // The scorer is looked up at the click because it has not been created yet when this
      // listener is made.
      keys->SortingStopped();
      if (Quillmoor::ComboTimer* combo = Quillmoor::ComboTimer::instance.Get()) combo->MachineSoundStatus();
    });
    if (sorter) sorter->onSortingComplete.AddListener(keys, [keys] { keys->SortingComplete(); });
  }
  if (sorter && machine.sortCamera) sorter->_camera = machine.sortCamera->GetComponent<engine::Camera>();
  if (registry) registry->exitSortingButton = exit;

  // The result panel, counted up by the scorer once a run is complete.
  SceneObject* panel = view.resultPanel =
      ui::MakePanel(s, "ResultPanel", canvas, {0.5f, 0.5f}, {0.f, 40.f}, kResultPanelSize, ui::kPanelSolid);
  ui::MakeText(s, "Title", panel, {0.5f, 1.f}, {0.f, -30.f}, {560.f, 80.f}, "Sorting done", ui::kHeadingSize,
               engine::TextAnchor::MiddleCenter, ui::kText, true);
  // The rows start at 120, 200, 280 and 360 below the top, so the last ends at 440 of the panel's
  // 640. The OK button covers 514 to 610, which leaves 74 free: too little for a fifth row of 80.
  engine::Text* sorted = ResultRow(s, panel, "Sorted", "Sorted", -120.f);
  engine::Text* bonus = ResultRow(s, panel, "Bonus", "Combo bonus", -120.f - kResultRowHeight);
  engine::Text* total = ResultRow(s, panel, "Total", "Total", -120.f - 2.f * kResultRowHeight);
  engine::Text* success = ResultRow(s, panel, "Success", "Success", -120.f - 3.f * kResultRowHeight);
  engine::Button* ok = view.okButton =
      ui::MakeButton(s, "OK", panel, {0.5f, 0.f}, {0.f, 30.f}, {300.f, 96.f}, "OK", ui::kGreen);
  AddTapSound(&ok->Owner());
  // Hidden separately from the canvas, so entering the sorting view does not bring up an empty
  // result.
  panel->SetActive(false);

  // The scorer lives on the sorting canvas: enabled with the view, it starts each stay from
  // zero with the machine humming, and hides any label still showing when the view goes.
  auto* combo = view.combo = canvas->AddComponent<Quillmoor::ComboTimer>();
  combo->machineSound = AddSource(s, "MachineSound", "SortingMachineRunning", false, true, machine.root);
  combo->comboSound = AddSource(s, "ComboSound", "ComboChime", false, false, machine.root);
  combo->sortingMachine = sorter;
  combo->timerLimit = tuning.comboWindowSeconds;
  combo->objOkBtn = &ok->Owner();
  combo->sortedTrashText = sorted;
  combo->bonusSortedTrashText = bonus;
  combo->totalWeightText = total;
  combo->successPercentageText = success;
  // Makes one ComboText for each entry of comboLabels, in the same order and even for an entry
  // with no labels, so an index into one list fits the other.
  for (const auto& labels : machine.comboLabels) {
    Quillmoor::ComboText basket;
    for (SceneObject* label : labels) basket.comboText.push_back(label);
    combo->comboTextClass.push_back(std::move(basket));
  }
  // This listener only closes the panel; leaving the sorting view is the work of the Done button.
  ok->onClick.AddListener(panel, [panel] { panel->SetActive(false); });
  if (sorter) sorter->onSortingComplete.AddListener(panel, [panel] { panel->SetActive(true); });
  // Clears a result that is still open. If the player left with Done and never pressed OK, the
  // panel would otherwise cover the next run.
  if (keys) keys->onSortingStart.AddListener(panel, [panel] { panel->SetActive(false); });

  // A wrong drop shakes the sorting camera; it is added after the framing so it rests where
  // the framing put it.
  CameraShake* shake = machine.sortCamera ? machine.sortCamera->AddComponent<CameraShake>() : nullptr;
  // Every basket shares the one scorer and the one camera shake but gets a sound source of its
  // own. Without a sorting camera the shake passed on is null.
  for (Quillmoor::Baskets* basket : machine.basketDrops) {
    if (!basket) continue;
    basket->comboTimer = combo;
    basket->cameraShake = shake;
    basket->comboAudioSource = AddSource(s, "PlacementSound", "RightPlacement", false, false, &basket->Owner());
    // The order counts: the sound for a right drop is at index 0 and the one for a wrong drop at
    // index 1.
    basket->comboSounds = {engine::SoundBank::Get("RightPlacement"), engine::SoundBank::Get("WrongPlacement")};
  }
  return view;
}

}  // namespace game

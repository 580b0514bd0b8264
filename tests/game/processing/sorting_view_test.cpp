// The way into the sorting view and back: the start key, the camera groups and the sorting
// camera's framing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/player/first_person_controller.h"
#include "engine/render/outline.h"
#include "engine/services/haptics.h"
#include "game/flow/area_detector.h"
#include "game/processing/camera_switcher.h"
#include "game/processing/sorting_camera.h"
#include "game/processing/sorting_machine.h"
#include "game/processing/sorting_machine_keys.h"
#include "game/support/game_globals.h"
#include "sorting_fixture.h"
#include "support/test_world.h"

using engine::SceneObject;
using engine::Vec3;
using Quillmoor::CameraSwitcher;
using Quillmoor::SortingMachine;
using Quillmoor::SortingMachineKeys;
using testing_support::TestWorld;
namespace st = sorting_test;
using T = Quillmoor::InventoryItemType;
using State = CameraSwitcher::CameraState;

namespace {

// Builds the whole path from key to view: Interact on the key starts the machine and switches the
// camera group, the machine's completion event reaches the key again, and SortingStopped leads
// back to the player. Spawned items never leave the belt by themselves, so a run stays open until
// a test destroys them.
class SortingViewTest : public ::testing::Test {
 protected:
  SortingViewTest() { game_testing::ResetGameGlobals(); }
  ~SortingViewTest() override { game_testing::ResetGameGlobals(); }

  // A machine with `metal` units of stock whose items stay where they appear, its key, a
  // player with a HUD piece, the sorting camera with a HUD piece, and a bystander object that
  // belongs to neither view.
  void Load(int metal) {
    // Only metal gets a prefab, because it is the only material these tests put in stock.
    materials.items[static_cast<size_t>(T::Metal)].prefabOfVariants = {
        engine::Template{"Metal", [this](engine::Scene& s, engine::Node*) {
                           ++spawns;
                           return &st::Item(s, T::Metal, {0.f, 1.f, 0.f})->Owner();
                         }}};
    world.Load([=, this](engine::Scene& s) {
      SceneObject* m = s.CreateObject("SortingMachine");
      machine = m->AddComponent<SortingMachine>();
      machine->inventory = st::RawInventory(m, materials, 500);
      machine->inventory->GetItemEntryByType(T::Metal)->quantity = metal;
      SceneObject* out = s.CreateObject("Output");
      out->node().SetPosition({0.f, 1.f, 0.f});
      machine->outputPosition = out;
      auto* area = s.CreateObject("BeltArea")->AddComponent<Quillmoor::AreaDetector>();
      area->node().SetPosition({0.f, 1.f, 0.f});
      area->cubeSize = {2.f, 1.f, 1.f};
      machine->outputBeltAreaDetector = area;
      // Far above the largest stock used here (4), so a full belt never delays a spawn. The spawn
      // delay keeps its default, and the timings below count on 2 s.
      machine->atATimeSpawnLimit = 50;

      player = s.CreateObject("Player");
      player->node().SetPosition({0.f, 0.f, 8.f});
      // A child of the player, so switching the player off takes its camera along.
      SceneObject* eye = s.CreateObject("PlayerCamera", player);
      eye->AddComponent<engine::Camera>();
      fpc = player->AddComponent<engine::FirstPersonController>();
      crosshair = s.CreateObject("Crosshair");
      sortCam = s.CreateObject("SortingCamera");
      sortCam->AddComponent<engine::Camera>();
      // The sorting group starts switched off to match the player view, in which every test
      // begins.
      sortCam->SetActive(false);
      sortingHud = s.CreateObject("SortingHUD");
      sortingHud->SetActive(false);
      // It sits under the sorting HUD but has its own active flag, so showing the HUD does not
      // show the button.
      exitButton = s.CreateObject("ExitSorting", sortingHud);
      exitButton->SetActive(false);
      bystander = s.CreateObject("Bystander");

      switcher = s.CreateObject("CameraSwitcher")->AddComponent<CameraSwitcher>();
      // Each state lists the objects shown in that view. The bystander is in neither list, which
      // lets the tests see that a switch touches nothing else.
      switcher->cameraStateItems = {{State::Player, {player, crosshair}},
                                    {State::SortingMachine, {sortCam, sortingHud}}};

      SceneObject* k = s.CreateObject("StartKey");
      outline = k->AddComponent<engine::Outline>();
      // Off at the start, so a lit outline can only come from Detected.
      outline->SetEnabled(false);
      keys = k->AddComponent<SortingMachineKeys>();
      keys->outline = outline;
      keys->sortingMachine = machine;
      keys->sortCam = sortCam;
      keys->player = player;
      keys->exitButton = exitButton;
      keys->onSortingStart.AddListener([this] { ++starts; });
      // This link tells the key that the run is over; without it the exit button would stay
      // hidden.
      machine->onSortingComplete.AddListener(keys, [this] { keys->SortingComplete(); });
    });
    world.Step();
    // Drops calls recorded while loading, so the tests can count from zero.
    engine::Haptics::Current().ClearCalls();
  }

  // Both view checks look at all four objects, the shown and the hidden ones, so a half-made
  // switch satisfies neither.
  bool InPlayerView() const {
    return player->ActiveSelf() && crosshair->ActiveSelf() && !sortCam->ActiveSelf() && !sortingHud->ActiveSelf();
  }
  bool InSortingView() const {
    return !player->ActiveSelf() && !crosshair->ActiveSelf() && sortCam->ActiveSelf() && sortingHud->ActiveSelf();
  }

  TestWorld world;
  st::Materials materials;
  SortingMachine* machine = nullptr;
  SortingMachineKeys* keys = nullptr;
  engine::Outline* outline = nullptr;
  CameraSwitcher* switcher = nullptr;
  engine::FirstPersonController* fpc = nullptr;
  SceneObject *player = nullptr, *crosshair = nullptr, *sortCam = nullptr, *sortingHud = nullptr,
             *exitButton = nullptr, *bystander = nullptr;
  int spawns = 0;
  int starts = 0;
};

TEST_F(SortingViewTest, TheKeyOfAnEmptyMachineOnlyBuzzesAndIsNotLit) {
  Load(0);
  keys->Detected(player);
  EXPECT_FALSE(outline->Enabled());
  EXPECT_FALSE(keys->Interact(player));
  const auto& calls = engine::Haptics::Current().Calls();
  // Exactly one call: the refused Interact buzzes, Detected does not.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, engine::HapticCall::Kind::Emphasis);
  EXPECT_FLOAT_EQ(calls[0].amplitude, 1.f);
  EXPECT_FLOAT_EQ(calls[0].frequency, 0.f);
  // Gives a delayed switch or start the time to show itself before the view is checked.
  world.RunFor(1.f);
  EXPECT_TRUE(InPlayerView());
  EXPECT_EQ(switcher->currentState, State::Player);
  EXPECT_FALSE(machine->IsRunning());
  EXPECT_EQ(starts, 0);
}

TEST_F(SortingViewTest, TheKeyOfAFilledMachineIsLitAndStartsARunInTheSortingView) {
  Load(3);
  keys->Detected(player);
  EXPECT_TRUE(outline->Enabled());
  keys->DetectionLost();
  EXPECT_FALSE(outline->Enabled());
  EXPECT_TRUE(keys->Interact(player));
  // A successful start gives one haptic call too; lighting and clearing the outline give none.
  EXPECT_EQ(engine::Haptics::Current().Calls().size(), 1u);
  // No step has run since Interact, so the start, the event and the view switch all happen within
  // that call.
  EXPECT_TRUE(machine->isSorting);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(InSortingView());
  EXPECT_EQ(switcher->currentState, State::SortingMachine);
  EXPECT_TRUE(bystander->ActiveSelf()) << "an object of neither view is left alone";
  EXPECT_FALSE(exitButton->ActiveSelf()) << "the way out shows once the run is over";
  EXPECT_FALSE(engine::Cursor::Locked()) << "the pointer is for dragging now";
}

TEST_F(SortingViewTest, ASecondTurnDuringARunStartsNothingMore) {
  Load(4);
  ASSERT_TRUE(keys->Interact(player));
  world.RunFor(1.f);
  // Refused at 1 s and again at 1.5 s, both inside the first spawn delay, when a second sequence
  // would be easiest to start by mistake.
  EXPECT_FALSE(keys->Interact(player));
  world.RunFor(0.5f);
  EXPECT_FALSE(keys->Interact(player));
  EXPECT_EQ(starts, 1);
  // One sequence: one item per spawn delay (at 0, 2, 4, 6 s), not two.
  world.RunFor(2.f);
  // 1 + 0.5 + 2 = 3.5 s have passed, which covers the spawns at 0 and 2 s. This is the check that
  // exposes a second sequence, since the stock of 4 caps the later count anyway.
  EXPECT_EQ(spawns, 2);
  world.RunFor(5.f);
  EXPECT_EQ(spawns, 4);
  // All four items still lie on the belt and nobody has left, so the view must not change by
  // itself.
  EXPECT_TRUE(InSortingView());
}

TEST_F(SortingViewTest, LeavingTheSortingViewBringsBackThePlayersWholeViewAndLook) {
  Load(1);
  // An unusual look direction, so a controller reset to its defaults on the way back would be
  // noticed.
  fpc->SetLook(123.f, -20.f);
  engine::Cursor::SetLocked(true);
  ASSERT_TRUE(keys->Interact(player));
  world.RunFor(2.5f);  // the stock is spent; the run waits for the belt to clear
  EXPECT_TRUE(machine->checkForWin);
  EXPECT_FALSE(exitButton->ActiveSelf());
  // The run completes once the belt is clear.
  for (auto* item : machine->GetTrashableItems()) engine::Destroy(&item->Owner());
  // Gives the machine frames in which to find the belt empty and signal completion, which shows
  // the exit button.
  world.Step(3);
  EXPECT_TRUE(exitButton->ActiveSelf());
  keys->SortingStopped();
  EXPECT_TRUE(InPlayerView()) << "the player's HUD pieces come back with the player";
  EXPECT_EQ(switcher->currentState, State::Player);
  EXPECT_FALSE(exitButton->ActiveSelf());
  EXPECT_TRUE(engine::Cursor::Locked());
  // The controller runs again for two frames before the look is read, so an angle overwritten on
  // its first update is caught too.
  world.Step(2);
  EXPECT_NEAR(fpc->Yaw(), 123.f, 1e-3f);
  EXPECT_NEAR(fpc->Pitch(), -20.f, 1e-3f);
  EXPECT_TRUE(fpc->Enabled() && player->ActiveSelf());
  // A second way back changes nothing.
  keys->SortingStopped();
  EXPECT_TRUE(InPlayerView());
}

TEST_F(SortingViewTest, SwitchingGoesThereAndBackGroupByGroup) {
  // The switcher is called directly here, so no stock and no run are needed.
  Load(0);
  switcher->SwitchCameraTo(State::SortingMachine);
  EXPECT_TRUE(InSortingView());
  switcher->SwitchCameraTo(State::SortingMachine);
  EXPECT_TRUE(InSortingView()) << "switching to the view already shown keeps it";
  switcher->SwitchCameraTo(State::Player);
  EXPECT_TRUE(InPlayerView());
  EXPECT_TRUE(bystander->ActiveSelf());
}

// The framed box seen through a camera placed by SortingCamera, at one screen shape.
struct FramingCase {
  // Becomes part of the test name, where only letters, digits and underscores are allowed; hence
  // 19_5x9 for 19.5 to 9.
  const char* name;
  int width, height;
};

class SortingFramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(SortingFramingTest, BeltAndBasketsFillThePictureWithEveryCornerInside) {
  const FramingCase c = GetParam();
  TestWorld world;
  // Set before the scene loads, so the rig computes its distance for this shape from its first
  // frame.
  engine::Screen::SetSize(c.width, c.height);
  // Given in the machine's local space; the corners are turned into world space below.
  const Vec3 center{0.9f, 0.6f, 0.8f}, half{4.2f, 0.6f, 1.7f};
  constexpr float kMargin = 0.04f;
  Quillmoor::SortingCamera* rig = nullptr;
  engine::Camera* camera = nullptr;
  world.Load([&](engine::Scene& s) {
    SceneObject* machine = s.CreateObject("Machine");
    // Moved and turned on purpose: a rig that framed the box in world axes would pass with a
    // machine at the origin but fail here.
    machine->node().SetPosition({-5.f, 0.f, -6.f});
    machine->node().SetEulerAngles({0.f, 30.f, 0.f});
    SceneObject* cam = s.CreateObject("SortingCamera", machine);
    camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 50.f;
    rig = cam->AddComponent<Quillmoor::SortingCamera>();
    rig->camera = camera;
    rig->framedCenter = center;
    rig->framedHalfExtents = half;
    rig->margin = kMargin;
  });
  world.Step();
  const engine::SceneObject& machine = *world.Scene().Find("Machine");
  float minX = 1.f, maxX = 0.f, minY = 1.f, maxY = 0.f;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the signs of x, y and z. For i = 5 they are +, - and +, giving (0.9
    // + 4.2, 0.6 - 0.6, 0.8 + 1.7) = (5.1, 0, 2.5).
    const Vec3 local = center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                     (i & 4) ? half.z : -half.z);
    const Vec3 world = machine.node().TransformPoint(local);
    const Vec3 p = camera->WorldToScreenPoint(world);
    // A corner behind the camera has no meaningful screen position, so depth is checked before x
    // and y are used.
    ASSERT_GT(p.z, camera->nearClip) << c.name;
    // Pixels become shares of the picture, so one margin fits every screen shape: 0.04 is 32
    // pixels of an 800 pixel width.
    const float x = p.x / static_cast<float>(c.width), y = p.y / static_cast<float>(c.height);
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const float inside = kMargin - 1e-3f;
  EXPECT_GE(minX, inside) << c.name;
  EXPECT_LE(maxX, 1.f - inside) << c.name;
  EXPECT_GE(minY, inside) << c.name;
  EXPECT_LE(maxY, 1.f - inside) << c.name;
  // Tight: on one axis the box reaches the margin, so nothing is shown smaller than needed.
  const float slack = std::min({minX - kMargin, 1.f - kMargin - maxX, minY - kMargin, 1.f - kMargin - maxY});
  // Slack is the gap left on the tightest of the four sides, so that side must come within 1% of
  // the picture of the margin.
  EXPECT_LT(slack, 0.01f) << c.name;
  // The camera looks down onto the belt from the baskets' side.
  EXPECT_LT(camera->Forward().y, -0.3f) << c.name;
  // The screen size is shared by the whole test program, so it is set back for whatever runs next.
  engine::Screen::SetSize(1920, 1080);
}

INSTANTIATE_TEST_SUITE_P(AspectRatios, SortingFramingTest,
                         ::testing::Values(FramingCase{"4x3", 800, 600}, FramingCase{"16x10", 1280, 800},
                                           FramingCase{"16x9", 1280, 720}, FramingCase{"19_5x9", 2340, 1080},
                                           FramingCase{"20x9", 2400, 1080}, FramingCase{"3x4", 600, 800}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SortingFramingDistance, AWiderScreenBringsTheCameraNoFurtherOut) {
  const Vec3 half{4.f, 0.6f, 1.5f};
  const engine::Quat tilt = engine::FromEuler({-55.f, 0.f, 0.f});
  // Larger than any real distance, so the first aspect ratio passes and sets the mark for the
  // next.
  float last = 1e9f;
  for (float aspect : {4.f / 3.f, 16.f / 10.f, 16.f / 9.f, 19.5f / 9.f, 20.f / 9.f}) {
    const float d = Quillmoor::SortingFramingDistance(half, tilt, 50.f, aspect, 0.04f);
    EXPECT_GT(d, 0.f);
    // The ratios rise from about 1.33 to 2.22. Equal distances are allowed, because once the
    // height limits the framing more width changes nothing.
    EXPECT_LE(d, last + 1e-4f) << aspect;
    last = d;
  }
}

}  // namespace

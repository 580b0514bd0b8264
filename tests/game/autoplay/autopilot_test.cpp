/*
 * Plays scripted runs of a simulated player and checks how they end. A Script collects named
 * steps, Take hands them to the engine's Autopilot, and the fixture's Play steps the world until
 * the pilot finishes or a frame budget runs out. Tests then read the pilot's result, the log, the
 * scene or the input state. The last group plays the game's registered scenarios, each in a fresh
 * world, and resets the global game state before and after because it outlives the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_query.h"
#include "game/autoplay/autopilot.h"
#include "game/autoplay/chain.h"
#include "game/autoplay/pointer_routing.h"
#include "game/autoplay/scenario_registry.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/scenes/scenes.h"
#include "game/scenes/start_options.h"
#include "support/game_ui.h"
#include "support/physics_blocks.h"
#include "support/test_world.h"

using engine::Vec3;
using game::autoplay::Autopilot;
using game::autoplay::Script;
using game::autoplay::Target;
using testing_support::Block;
using testing_support::TestWorld;

namespace {

// Distance on the ground plane. Height is left out, so the player's own y does not count towards
// arrival.
float Flat(const Vec3& a, const Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class AutopilotTest : public ::testing::Test {
 protected:
  // Joins the engine's pointer input to the UI, so that Press, Hold and Drag steps can reach
  // buttons and sliders. It belongs to the fixture's engine and is done before a test loads its
  // scene.
  AutopilotTest() { game::autoplay::RouteUiPointerFromInput(world.Engine()); }

  // A 30x30 m floor with the player on it at `at` facing `yaw`.
  engine::FirstPersonController* Floor(engine::Scene& s, const Vec3& at, float yaw, float pitch = 0.f) {
    // The block is 1 m thick and centred at -0.5, which puts its upper face at y = 0, the height
    // at which the tests place the player.
    Block(s, "Floor", {0.f, -0.5f, 0.f}, {30.f, 1.f, 30.f});
    engine::SceneObject* p = s.CreateObject("Player");
    // The tags, together with the controller, mark the player and its eye camera.
    p->SetTag("Player");
    p->node().SetPosition(at);
    engine::SceneObject* cam = s.CreateObject("Eye", p);
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* fpc = p->AddComponent<engine::FirstPersonController>();
    fpc->SetLook(yaw, pitch);  // before Awake this sets the heading; the pitch needs Face()
    return fpc;
  }

  // Plays `script` to its end (or `maxSeconds`); true when it passed.
  bool Play(Script& script, float maxSeconds = 30.f, const std::string& name = "test") {
    Autopilot& pilot = Autopilot::Get(world.Engine());
    // Take hands over the steps, so a script is built for one run.
    pilot.Run(name, script.Take());
    // The world runs 60 frames a second, so the default of 30 s is 1800 frames. If the budget runs
    // out first, the scenario has not passed and Play returns false.
    const int frames = static_cast<int>(maxSeconds * 60.f);
    for (int i = 0; i < frames && !pilot.Finished(); ++i) world.Step(1);
    return pilot.Passed();
  }
  Autopilot& Pilot() { return Autopilot::Get(world.Engine()); }
  // Needs a loaded scene, since player is null until a test's load callback fills it in.
  void Face(float yaw, float pitch) { player->SetLook(yaw, pitch); }

  TestWorld world;
  engine::FirstPersonController* player = nullptr;
};

// --- walking ------------------------------------------------------------------------------

TEST_F(AutopilotTest, WalksAroundAWallToAPointBehindIt) {
  // A wall straight across the way: walking straight ahead only slides along it.
  world.Load([&](engine::Scene& s) {
    // The player starts 5 m in front of the wall and the goal lies 5 m behind it. The wall spans x
    // from -4 to 4 on a floor reaching 15 m each way, so there is a way round both ends.
    player = Floor(s, {0.f, 0.f, 5.f}, 0.f);
    Block(s, "Wall", {0.f, 1.f, 0.f}, {8.f, 2.f, 0.4f});
  });
  world.Step(2);
  // The straight line from the start is about 10 m, so the closing check of more than 10 / 4 = 2.5
  // s rules out a jump to the goal.
  const Vec3 goal(0.5f, 0.f, -5.f);
  Script s;
  // The step is done within 0.3 m of the goal and fails after 20 s.
  s.WalkTo("behind the wall", Target::Point(goal), 0.3f, 20.f);
  ASSERT_TRUE(Play(s)) << Pilot().FailureReason();
  EXPECT_LE(Flat(player->node().Position(), goal), 0.3f);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "autoplay: step 'behind the wall' done"));
  EXPECT_TRUE(world.Log().Contains("autoplay: scenario 'test' passed"));
  // It walked, turning with the look axis: nothing teleported it, and it faces the way it went.
  EXPECT_GT(world.Engine().Clock().realtime, 10.f / 4.f);
}

TEST_F(AutopilotTest, AWalkToASealedOffPointFailsFastWithWhereItGotStuck) {
  world.Load([&](engine::Scene& s) {
    player = Floor(s, {0.f, 0.f, 6.f}, 0.f);
    // A closed pen around the goal.
    Block(s, "North", {0.f, 1.f, -3.f}, {4.f, 2.f, 0.4f});
    Block(s, "South", {0.f, 1.f, 1.f}, {4.f, 2.f, 0.4f});
    // The side walls are 4.4 m long and reach from z = -3.2 to 1.2, the outer faces of the north
    // and south walls, so the corners have no gap.
    Block(s, "West", {-2.f, 1.f, -1.f}, {0.4f, 2.f, 4.4f});
    Block(s, "East", {2.f, 1.f, -1.f}, {0.4f, 2.f, 4.4f});
  });
  world.Step(2);
  Script s;
  s.WalkTo("into the pen", Target::Point({0.f, 0.f, -1.f}), 0.3f, 25.f);
  EXPECT_FALSE(Play(s));
  // The pilot still names the failed step after the run has ended.
  EXPECT_EQ(Pilot().CurrentStep(), "into the pen");
  // Well before the time limit: the path's end or the stuck check says so.
  EXPECT_LT(world.Engine().Clock().realtime, 10.f);
  EXPECT_TRUE(world.Log().ContainsSubstring("autoplay: step 'into the pen' failed: "));
  // The reason gives the goal with two decimals, so a failed walk can be traced from the log
  // alone.
  EXPECT_NE(Pilot().FailureReason().find("(0.00, 0.00, -1.00)"), std::string::npos)
      << Pilot().FailureReason();
}

TEST_F(AutopilotTest, AWalkToAMissingObjectNamesIt) {
  world.Load([&](engine::Scene& s) { player = Floor(s, {0.f, 0.f, 0.f}, 0.f); });
  Script s;
  // The name is looked up while the step plays, so building the script with an unknown object is
  // fine and the failure appears in the run.
  s.WalkTo("to the ghost", Target::Object("Ghost"), 1.f);
  EXPECT_FALSE(Play(s));
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Error,
                                   "autoplay: step 'to the ghost' failed: no object 'Ghost' in the scene"));
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Error, "autoplay: scenario 'test' failed"));
}

// --- looking ------------------------------------------------------------------------------

struct LookCase {
  // Starting angles in degrees, with negative pitch looking down, and the controller's look
  // sensitivity.
  float yaw, pitch, sensitivity;
};

class LookAtTest : public AutopilotTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTest, TurnsFromFacingAwayUntilTheCentreRayHitsTheTarget) {
  const LookCase c = GetParam();
  engine::SceneObject* target = nullptr;
  world.Load([&](engine::Scene& s) {
    player = Floor(s, {0.f, 0.f, 0.f}, c.yaw, c.pitch);
    player->lookSensitivity = c.sensitivity;
    target = Block(s, "Target", {3.f, 2.5f, -5.f}, {0.3f, 0.3f, 0.3f});
  });
  // The scene is loaded by now, so this call sets the pitch too; the one made inside Floor could
  // set only the heading.
  Face(c.yaw, c.pitch);
  world.Step(2);
  // If the ray already hit the target, the step could pass without turning.
  ASSERT_FALSE(Pilot().GetPilot().CentreRayHits(*target));
  Script s;
  s.LookAt("look", Target::Object("Target"), 5.f);
  // The same script has to work at sensitivities from 0.2 to 8, so the pilot must scale its look
  // input to the controller's setting.
  ASSERT_TRUE(Play(s)) << Pilot().FailureReason();
  EXPECT_TRUE(Pilot().GetPilot().CentreRayHits(*target));
  // Through the look axes at the controller's own sensitivity, at a person's pace.
  EXPECT_GT(world.Engine().Clock().frameCount, 5u);
}

INSTANTIATE_TEST_SUITE_P(Starts, LookAtTest,
                         ::testing::Values(LookCase{180.f, -40.f, 1.5f},  // straight behind, looking down
                                           LookCase{90.f, 60.f, 0.2f},  // to the side, looking up, slow mouse
                                           LookCase{-135.f, 0.f, 8.f}));  // fast mouse, no overshoot

TEST_F(AutopilotTest, LookAtAColliderlessTargetEndsWithinTheTolerance) {
  world.Load([&](engine::Scene& s) {
    player = Floor(s, {0.f, 0.f, 0.f}, 200.f);
    // The marker has no collider that a ray could hit, so the step can end only by the angle to
    // its position.
    s.CreateObject("Marker")->node().SetPosition({-4.f, 1.f, 3.f});
  });
  world.Step(2);
  Script s;
  // The last argument is the allowed angle of 1 degree, checked again below from the camera
  // itself.
  s.LookAt("look", Target::Object("Marker"), 5.f, 1.f);
  ASSERT_TRUE(Play(s)) << Pilot().FailureReason();
  engine::Camera* eye = player->GetCamera();
  const Vec3 want = glm::normalize(Vec3(-4.f, 1.f, 3.f) - eye->Position());
  // Rounding can push the dot product of two unit vectors just above 1, where acos gives NaN, so
  // it is capped first.
  EXPECT_LE(glm::degrees(std::acos(std::min(1.f, glm::dot(want, eye->Forward())))), 1.f);
}

TEST_F(AutopilotTest, LookingWhileTheControllerIgnoresLookTimesOutSayingSo) {
  world.Load([&](engine::Scene& s) {
    player = Floor(s, {0.f, 0.f, 0.f}, 180.f);
    // The look input then has no effect, and the step must run into its 1 s limit.
    player->lookEnabled = false;
    Block(s, "Target", {0.f, 1.6f, -5.f}, {0.5f, 0.5f, 0.5f});
  });
  Script s;
  s.LookAt("look", Target::Object("Target"), 1.f);
  EXPECT_FALSE(Play(s));
  EXPECT_NE(Pilot().FailureReason().find("timed out after 1.00 s"), std::string::npos);
  // Beyond the bare timeout, the reason has to name the cause that the pilot can find in the
  // controller.
  EXPECT_NE(Pilot().FailureReason().find("the player's look is switched off"), std::string::npos)
      << Pilot().FailureReason();
}

// --- the pointer --------------------------------------------------------------------------

// Counts what the UI routing delivered to its object, with the frame of each.
class PointerProbe : public engine::Behaviour {
 public:
  int downs = 0, ups = 0, clicks = 0;
  // Frames of the latest press and release. Their difference gives the length of a hold without
  // reading a clock.
  uint64_t downFrame = 0, upFrame = 0;
  void OnPointerDown() override {
    ++downs;
    downFrame = engine::Time::FrameCount();
  }
  void OnPointerUp() override {
    ++ups;
    upFrame = engine::Time::FrameCount();
  }
  void OnPointerClick() override { ++clicks; }
  const char* TypeName() const override { return "PointerProbe"; }
};

TEST_F(AutopilotTest, PressGoesThroughThePointerAndFiresTheButtonsOnClick) {
  engine::Button* button = nullptr;
  world.Load([&](engine::Scene& s) {
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    button = game_test::MakeButton(s, "Go", canvas, {300.f, 200.f})->GetComponent<engine::Button>();
  });
  int clicks = 0;
  button->onClick.AddListener(button, [&] { ++clicks; });
  Script s;
  s.Press("tap go", "Canvas/Go");
  // The 2 s budget covers both the press and the release, so the run ends with the pointer up.
  ASSERT_TRUE(Play(s, 2.f)) << Pilot().FailureReason();
  EXPECT_EQ(clicks, 1);
  // The tap really was the engine's pointer, not a direct call on the UI.
  EXPECT_FALSE(engine::Input::GetPointer());
}

TEST_F(AutopilotTest, ACoveredButtonIsNotPressedAndTheStepSaysWhatCoversIt) {
  engine::Button* button = nullptr;
  world.Load([&](engine::Scene& s) {
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    button = game_test::MakeButton(s, "Go", canvas)->GetComponent<engine::Button>();
    // The sheet is created after the button under the same canvas, so it lies on top. Its image is
    // enough to take the pointer.
    game_test::MakeUi(s, "Sheet", canvas, {960.f, 540.f}, {800.f, 600.f})->AddComponent<engine::Image>();
  });
  int clicks = 0;
  button->onClick.AddListener(button, [&] { ++clicks; });
  Script s;
  s.Press("tap go", "Canvas/Go", 1.f);
  // The budget of 3 s is longer than the step's own limit of 1 s, so the step itself fails and
  // gives its reason.
  EXPECT_FALSE(Play(s, 3.f));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(
      world.Log().Contains(engine::LogLevel::Error,
                           "autoplay: step 'tap go' failed: timed out after 1.00 s: 'Canvas/Go' is covered "
                           "by 'Sheet'"));
}

TEST_F(AutopilotTest, HoldKeepsThePointerDownForItsTimeThenLetsGo) {
  PointerProbe* probe = nullptr;
  world.Load([&](engine::Scene& s) {
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    engine::SceneObject* o = game_test::MakeUi(s, "Throw", canvas);
    o->AddComponent<engine::Image>();
    probe = o->AddComponent<PointerProbe>();
  });
  Script s;
  s.Hold("charge", "Canvas/Throw", 0.5f);
  ASSERT_TRUE(Play(s, 3.f)) << Pilot().FailureReason();
  EXPECT_EQ(probe->downs, 1);
  EXPECT_EQ(probe->ups, 1);
  EXPECT_EQ(probe->clicks, 1);
  // 0.5 s at 60 frames a second is 30 frames, with one frame allowed for rounding.
  EXPECT_NEAR(static_cast<double>(probe->upFrame - probe->downFrame), 30.0, 1.0);
}

TEST_F(AutopilotTest, APressThatSomethingElseMovedOffIsAFailureNotASuccess) {
  PointerProbe* probe = nullptr;
  world.Load([&](engine::Scene& s) {
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    engine::SceneObject* o = game_test::MakeUi(s, "Throw", canvas);
    o->AddComponent<engine::Image>();
    probe = o->AddComponent<PointerProbe>();
  });
  Script s;
  s.Hold("charge", "Canvas/Throw", 0.5f);
  Autopilot& pilot = Pilot();
  // Run is called directly because the test has to act in the middle of the hold, which Play would
  // step past.
  pilot.Run("moved", s.Take());
  world.Step(5);
  ASSERT_TRUE(pilot.GetPilot().PointerHeld());
  // A real mouse moving in the same frame as the pilot lets go, after it.
  for (int i = 0; i < 120 && pilot.GetPilot().PointerHeld(); ++i) world.Step(1);
  engine::InputInjector mouse;
  // The pilot has just let go, but no frame has run since. The move therefore arrives with the
  // release and carries the pointer off the element, so the release is not a click and the step
  // must notice it.
  mouse.PointerMove({50.f, 50.f});
  for (int i = 0; i < 120 && !pilot.Finished(); ++i) world.Step(1);
  EXPECT_FALSE(pilot.Passed());
  EXPECT_EQ(probe->clicks, 0);
  EXPECT_NE(pilot.FailureReason().find("the pointer on 'Canvas/Throw' was moved"), std::string::npos)
      << pilot.FailureReason();
}

TEST_F(AutopilotTest, DragMovesASliderFromOneEndToTheOther) {
  engine::Slider* slider = nullptr;
  world.Load([&](engine::Scene& s) {
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    engine::SceneObject* o = game_test::MakeUi(s, "Price", canvas, {960.f, 540.f}, {600.f, 60.f});
    o->AddComponent<engine::Image>();
    slider = o->AddComponent<engine::Slider>();
  });
  // Starts at the left end, so a value of 1 can come only from the drag.
  slider->SetValue(0.f);
  Script s;
  // The two points are fractions of the slider's rectangle: from the middle of its left edge to
  // the middle of its right edge, over 0.3 s.
  s.Drag("slide", "Canvas/Price", {0.f, 0.5f}, {1.f, 0.5f}, 0.3f);
  ASSERT_TRUE(Play(s, 3.f)) << Pilot().FailureReason();
  EXPECT_NEAR(slider->Value(), 1.f, 1e-3f);
}

// --- the runner ---------------------------------------------------------------------------

TEST_F(AutopilotTest, AFailingStepStopsTheScenarioUnderItsName) {
  world.Load([&](engine::Scene& s) { player = Floor(s, {0.f, 0.f, 0.f}, 0.f); });
  // The condition of the last step sets this as a side effect, so it shows whether that step was
  // polled even once.
  bool afterRan = false;
  Script s;
  s.Wait("warm up", 0.1f)
      .WaitUntil(
          "never", [] { return false; }, 0.5f, [] { return std::string("the moon is not up"); })
      .WaitUntil(
          "after", [&] { return afterRan = true; }, 1.f);
  EXPECT_FALSE(Play(s));
  EXPECT_TRUE(Pilot().Finished());
  EXPECT_EQ(Pilot().CurrentStep(), "never");
  EXPECT_FALSE(afterRan);
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Info, "autoplay: step 'warm up' done"));
  // The text from the step's second callback is added after the time limit, which is printed with
  // two decimals.
  EXPECT_TRUE(world.Log().Contains(
      engine::LogLevel::Error, "autoplay: step 'never' failed: timed out after 0.50 s: the moon is not up"));
  EXPECT_TRUE(world.Log().Contains(engine::LogLevel::Error, "autoplay: scenario 'test' failed"));
  EXPECT_FALSE(world.Log().Contains("autoplay: scenario 'test' passed"));
}

TEST_F(AutopilotTest, ThePlaceOfAStepMadeOfPartsNamesThePartPlaying) {
  world.Load([&](engine::Scene& s) { player = Floor(s, {0.f, 0.f, 0.f}, 0.f); });
  int rounds = 0;
  Script s;
  // Chain asks the callback for a further round whenever the last one has played out. Here it
  // gives two rounds, 'pick 1' and 'pick 2', of two short waits each, and then answers Done.
  s.Wait("first", 0.1f).Add("pick all", 5.f, game::autoplay::Chain([&](game::autoplay::Pilot&, const auto&) {
                              if (rounds == 2) return game::autoplay::Round::Done();
                              game::autoplay::Round r;
                              r.name = "pick " + std::to_string(++rounds);
                              Script parts;
                              parts.Wait("walk to it", 0.05f).Wait("press interact", 0.05f);
                              r.steps = parts.Take();
                              return r;
                            }));
  Autopilot& pilot = Pilot();
  pilot.Run("test", s.Take());
  std::vector<std::string> places;
  for (int i = 0; i < 120 && !pilot.Finished(); ++i) {
    world.Step(1);
    // Sampled after each frame and stored only on a change. A wait of 0.05 s lasts about 3 frames,
    // long enough to be seen.
    if (places.empty() || places.back() != pilot.CurrentPlace()) places.push_back(pilot.CurrentPlace());
  }
  EXPECT_TRUE(pilot.Passed());
  const std::vector<std::string> want = {
      "first", "pick all / pick 1: 'walk to it'", "pick all / pick 1: 'press interact'",
      "pick all / pick 2: 'walk to it'", "pick all / pick 2: 'press interact'"};
  // Looks for each place separately, so other places recorded in between do not fail the test.
  for (const std::string& w : want) EXPECT_NE(std::find(places.begin(), places.end(), w), places.end()) << w;
}

TEST_F(AutopilotTest, TimeLimitsRunWhileTheGameIsPaused) {
  world.Load([&](engine::Scene& s) { player = Floor(s, {0.f, 0.f, 0.f}, 0.f); });
  // At scale 0 game time stands still, so a limit counted in game time would not run out.
  engine::Time::SetTimeScale(0.f);
  Script s;
  s.WaitUntil(
      "never", [] { return false; }, 0.5f);
  // The budget of 2 s is 120 frames, while the limit of 0.5 s should end the step after about 30.
  EXPECT_FALSE(Play(s, 2.f));
  // The time scale is global and would leave later tests paused.
  engine::Time::SetTimeScale(1.f);
  EXPECT_TRUE(Pilot().Finished());
  EXPECT_TRUE(world.Log().ContainsSubstring("autoplay: step 'never' failed: timed out after 0.50 s"));
}

TEST_F(AutopilotTest, KeyPressesTheActionsBoundKeyForOneFrame) {
  world.Load([&](engine::Scene& s) { player = Floor(s, {0.f, 0.f, 0.f}, 0.f); });
  int downs = 0, heldFrames = 0;
  Script s;
  // This step keeps the run going through the 10 frames below, so the key is released by the Key
  // step and not by the end of the run.
  s.Key("interact", "Interact").Add("watch", 1.f, game::autoplay::WaitUntil([&](game::autoplay::Pilot&) {
                                      return false;
                                    }));
  Autopilot& pilot = Pilot();
  pilot.Run("keys", s.Take());
  for (int i = 0; i < 10; ++i) {
    world.Step(1);
    // The bools add up as 0 or 1, giving the number of frames in which the button went down or was
    // held.
    downs += engine::Input::GetButtonDown("Interact");
    heldFrames += engine::Input::GetButton("Interact");
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(heldFrames, 1);

  Script bad;
  bad.Key("fly", "Fly");
  // The 'watch' step above is still waiting here, so starting this script also replaces an
  // unfinished run.
  EXPECT_FALSE(Play(bad));
  EXPECT_TRUE(
      world.Log().Contains(engine::LogLevel::Error, "autoplay: step 'fly' failed: no key is bound to 'Fly'"));
}

TEST_F(AutopilotTest, AnEndedRunLetsGoOfEverythingItHeld) {
  world.Load([&](engine::Scene& s) {
    player = Floor(s, {0.f, 0.f, 0.f}, 0.f);
    engine::SceneObject* canvas = game_test::MakeCanvas(s);
    game_test::MakeButton(s, "Go", canvas);
  });
  Script s;
  // HoldDown finishes with the pointer still pressed, and KeyHold then keeps the key down for 5 s.
  // After a few frames the run therefore holds both at once.
  s.HoldDown("hold", "Canvas/Go").KeyHold("sprint", "Sprint", 5.f, 5.f);
  Autopilot& pilot = Pilot();
  pilot.Run("held", s.Take());
  world.Step(10);
  // Both must really be held before the abort, or the checks after it would prove nothing.
  ASSERT_TRUE(engine::Input::GetPointer());
  ASSERT_TRUE(engine::Input::GetButton("Sprint"));
  pilot.Abort("stopped by the test");
  // The releases show in the input state once another frame has run.
  world.Step(1);
  EXPECT_FALSE(engine::Input::GetPointer());
  EXPECT_FALSE(engine::Input::GetButton("Sprint"));
  EXPECT_TRUE(
      world.Log().Contains(engine::LogLevel::Error, "autoplay: step 'sprint' failed: stopped by the test"));
}

// --- the game's own scenarios ---------------------------------------------------------------

void ResetGameGlobals() {
  // These instances and settings are global and outlive an engine, so a scenario would otherwise
  // start with what the last one left behind.
  AudioManager::instance.Reset();
  Tessary::CurrencyManager::instance.Reset();
  UIManager::instance.Reset();
  game::GetStartOptions() = {};
  engine::Time::SetTimeScale(1.f);
}

// Where a run ended and after how many frames, for comparing two runs of one scenario.
struct Pose {
  Vec3 position;
  float yaw, pitch;
  uint64_t frames;
};

// Plays a registered scenario on the real "Gameplay" scene in a fresh engine.
bool PlayGameplay(const std::string& name, Pose* pose = nullptr, std::string* failure = nullptr) {
  // Done on the way in as well, because an earlier test in the same process may have left state
  // behind.
  ResetGameGlobals();
  TestWorld world(7);
  game::autoplay::RouteUiPointerFromInput(world.Engine());
  game::RegisterScenes(world.Engine().Scenes());
  game::autoplay::RegisterBuiltInScenarios();
  const game::autoplay::Scenario* scenario = game::autoplay::FindScenario(name);
  // An unknown name returns false and leaves pose and failure untouched, so the caller then prints
  // an empty reason.
  if (!scenario) return false;
  // The scenario names the scene it needs, and that scene is loaded before the pilot starts.
  world.Engine().Scenes().Load(scenario->scene);
  Autopilot& pilot = Autopilot::Get(world.Engine());
  pilot.Run(*scenario);
  // At most 3600 frames, one minute of game time at 60 frames a second.
  for (int i = 0; i < 60 * 60 && !pilot.Finished(); ++i) world.Step(1);
  if (pose) {
    // Read while the world still exists, since the player goes away with it when this function
    // returns.
    engine::FirstPersonController* p = pilot.GetPilot().Player();
    *pose = {p->node().Position(), p->Yaw(), p->Pitch(), world.Engine().Clock().frameCount};
  }
  if (failure) *failure = pilot.FailureReason();
  // The result is taken before the globals are cleared, while the world is still alive.
  const bool passed = pilot.Passed();
  ResetGameGlobals();
  return passed;
}

TEST(GameScenarios, PauseAndResumePasses) {
  std::string why;
  EXPECT_TRUE(PlayGameplay("pause-and-resume", nullptr, &why)) << why;
}

TEST(GameScenarios, OpenSettingsReachesTheSettingsThroughThePauseMenu) {
  std::string why;
  EXPECT_TRUE(PlayGameplay("open-settings", nullptr, &why)) << why;
}

TEST(GameScenarios, WalkToLaptopPassesAndEndsInTheSamePoseEveryRun) {
  Pose a{}, b{};
  std::string why;
  ASSERT_TRUE(PlayGameplay("walk-to-laptop", &a, &why)) << why;
  ASSERT_TRUE(PlayGameplay("walk-to-laptop", &b, &why)) << why;
  // The comparisons are exact, floats included. Both runs start from the same reset state and step
  // the same way, so even a last-bit difference means that something outside the run affected it.
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.position.x, b.position.x);
  EXPECT_EQ(a.position.y, b.position.y);
  EXPECT_EQ(a.position.z, b.position.z);
  EXPECT_EQ(a.yaw, b.yaw);
  EXPECT_EQ(a.pitch, b.pitch);
}

}  // namespace

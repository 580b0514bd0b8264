/*
 * Checks input from the injected or SDL event up to what a game reads from the static Input calls.
 * Each test makes an Engine, feeds it events, calls Step, and then asks for keys, actions, axes or
 * pointers. Events take effect in the step that follows them, so several sent before one Step
 * belong to the same frame, and edges and mouse deltas are gone after the next. The touch rig and
 * the SDL translation are checked through the same Input calls, which shows that they share one
 * path.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/input/input_system.h"
#include "engine/input_sdl/sdl_input.h"
#include "engine/input/touch_controls.h"

using namespace engine;

namespace {

// A few actions as a game registers them; the engine itself knows only its controller's.
void RegisterTestActions() {
  // The tests that use these actions register them before making their Engine. Each call passes
  // the same keys, so running it once per test in one process changes nothing.
  Input::RegisterAction("Interact", {KeyCode::E, KeyCode::JoystickButton0});
  Input::RegisterAction("Drop", {KeyCode::Q});
  Input::RegisterAction("Throw", {KeyCode::F, KeyCode::Mouse1});
}

}  // namespace

TEST(Input, KeysHaveDownHeldAndUpEdgesPerFrame) {
  RegisterTestActions();
  Engine e;
  InputInjector inj;
  inj.PressKey(KeyCode::E);
  e.Step(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  EXPECT_TRUE(Input::GetButtonDown("Interact"));
  // No event comes before this step: the press edge ends while the key stays held until it is
  // released.
  e.Step(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetButton("Interact"));
  inj.ReleaseKey(KeyCode::E);
  e.Step(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
  // A tap inside one frame still shows its press and release.
  inj.PressKey(KeyCode::Q);
  // Both events come before one Step, so the frame shows both edges although the key is no longer
  // held at its end.
  inj.ReleaseKey(KeyCode::Q);
  e.Step(1);
  EXPECT_TRUE(Input::GetButtonDown("Drop"));
  EXPECT_TRUE(Input::GetButtonUp("Drop"));
  EXPECT_FALSE(Input::GetButton("Drop"));
}

TEST(Input, TheEngineBindsItsControllersActionsAndRebindsStayWithTheirEngine) {
  struct Case {
    const char* action;
    KeyCode key;
  };
  const Case cases[] = {{"Jump", KeyCode::Space}, {"Jump", KeyCode::JoystickButton2},
                        {"Sprint", KeyCode::LeftShift}, {"Sprint", KeyCode::RightShift}};
  for (const Case& c : cases) {
    // A new engine for each case keeps an earlier key from staying held; otherwise Space could
    // make the JoystickButton2 case pass.
    Engine e;
    InputInjector inj;
    inj.PressKey(c.key);
    e.Step(1);
    EXPECT_TRUE(Input::GetButton(c.action)) << c.action;
    // An unknown action reads as not pressed, even while a key is down.
    EXPECT_FALSE(Input::GetButton("NoSuchAction")) << c.action;
  }
  {
    Engine e;
    // The new list replaces the default keys and does not add to them, so Space stops working for
    // Jump.
    Input::SetButtonBinding("Jump", {KeyCode::J});
    InputInjector inj;
    inj.PressKey(KeyCode::Space);
    e.Step(1);
    EXPECT_FALSE(Input::GetButton("Jump"));
    inj.PressKey(KeyCode::J);
    e.Step(1);
    EXPECT_TRUE(Input::GetButton("Jump"));
  }
  // Made after the engine with the changed binding has gone out of scope, so the default keys must
  // be back.
  Engine next;
  EXPECT_EQ(Input::ButtonBinding("Jump"), (std::vector<KeyCode>{KeyCode::Space, KeyCode::JoystickButton2}));
}

TEST(Input, AnActionRegisteredLateServesAnEngineAlreadyRunning) {
  Engine e;
  InputInjector inj;
  inj.PressKey(KeyCode::G);
  e.Step(1);
  EXPECT_FALSE(Input::GetButton("Gather"));
  // G is held from before the registration and is not pressed again; the next step must pick up
  // the new action from the held key.
  Input::RegisterAction("Gather", {KeyCode::G});
  e.Step(1);
  EXPECT_TRUE(Input::GetButton("Gather"));
}

TEST(Input, AxesFromKeysSticksAndOverrides) {
  Engine e;
  InputInjector inj;
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  inj.PressKey(KeyCode::D);
  inj.PressKey(KeyCode::W);
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
  // D is still held, so the two directions add up to 1 - 1 = 0.
  inj.PressKey(KeyCode::A);  // both: cancel
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  // Both keys are let go first, so that the stick alone decides the axis.
  inj.ReleaseKey(KeyCode::A);
  inj.ReleaseKey(KeyCode::D);
  inj.SetStick(InputSystem::Stick::LeftX, -1.f);
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.f);
  inj.SetStick(InputSystem::Stick::LeftX, 0.1f);  // inside the dead zone
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  // The second pair is the movement, scaled by 0.1: (20, -10) reads as (2, -1). The position does
  // not enter into the axes.
  inj.MoveMouse({100.f, 100.f}, {20.f, -10.f});
  e.Step(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.f);
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);  // a delta lasts one frame
  // Unlike a mouse delta, a value set directly holds over any number of steps, here three, until
  // ClearAxis removes it.
  inj.SetAxis("Mouse X", 0.5f);
  e.Step(3);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.5f);
  inj.ClearAxis("Mouse X");
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
}

TEST(Input, PrimaryPointerIsTheMouseOrTheFirstTouch) {
  Engine e;
  InputInjector inj;
  inj.PointerDown({50.f, 60.f});
  e.Step(1);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), Vec2(50.f, 60.f));
  // The pointer moves 70 - 50 = 20 to the right, which gives 2 on the axis by the same factor of
  // 0.1 as a mouse move.
  inj.PointerMove({70.f, 60.f});
  e.Step(1);
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);
  inj.PointerUp({70.f, 60.f});
  e.Step(1);
  EXPECT_TRUE(Input::GetPointerUp());
  inj.TouchDown(0, {300.f, 400.f});
  e.Step(1);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::PointerPosition(), Vec2(300.f, 400.f));
  inj.TouchUp(0, {310.f, 400.f});
  e.Step(1);
  EXPECT_TRUE(Input::GetPointerUp());
  // The release edge is seen in the step before; the touch count is checked after one more step,
  // when the finger is no longer listed.
  e.Step(1);
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(TouchControls, JoystickAndLookPadDriveTheAxesAndSwitchOff) {
  Engine e;
  TouchControls* rig = nullptr;
  // The callback runs during Load and sets rig, so rig must not be used before that.
  e.Scenes().Register("T", [&](Scene& s) { rig = TouchControls::Create(s, 1920.f, 1080.f); });
  e.Scenes().Load("T");
  InputInjector inj;
  // The moves below are multiples of the radius, so the checks hold whatever its size.
  const float r = rig->Joystick()->radius;
  inj.TouchDown(0, {300.f, 300.f});   // left half: joystick
  inj.TouchDown(1, {1500.f, 500.f});  // right half: look pad
  e.Step(1);
  EXPECT_TRUE(rig->Joystick()->IsHeld());
  EXPECT_TRUE(rig->LookPad()->IsHeld());
  // The offset (0.5r, 2r) is about 2.06r long. Clamping keeps its direction and gives about (0.24,
  // 0.97), hence a Vertical above 0.9.
  inj.TouchMove(0, {300.f + r * 0.5f, 300.f + r * 2.f});  // beyond the radius upwards: clamped
  inj.TouchMove(1, {1520.f, 490.f});
  e.Step(1);
  const Vec2 v = rig->Joystick()->Value();
  EXPECT_NEAR(glm::length(v), 1.f, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), v.y, 1e-6f);
  EXPECT_GT(Input::GetAxis("Vertical"), 0.9f);
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.f, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), -1.f, 1e-5f);
  // The knob is measured from where the finger first landed, (300, 300), and stays within one
  // radius of it.
  EXPECT_EQ(rig->Joystick()->KnobPosition(), Vec2(300.f, 300.f) + v * r);
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);    // finger resting: no look
  EXPECT_GT(Input::GetAxis("Vertical"), 0.9f);  // still held
  // Finger 0 is still down here, so the hold and the axis must be dropped by switching off, not by
  // a release.
  rig->SetOn(false);
  e.Step(1);
  EXPECT_FALSE(rig->Joystick()->IsHeld());
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
  // A touch in a control's area while off does nothing.
  inj.TouchUp(0, {300.f, 300.f});
  inj.TouchDown(2, {200.f, 200.f});
  e.Step(1);
  EXPECT_FALSE(rig->Joystick()->IsHeld());
}

TEST(SdlInput, TranslatesKeyboardMouseAndControllerEvents) {
  RegisterTestActions();
  Engine e;
  // SDL counts y from the top, so the height is needed to turn it over: 600 - 150 = 450.
  Screen::SetSize(800, 600);
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.scancode = SDL_SCANCODE_W;
  SdlInput::HandleEvent(ev);
  // SDL_Event is a union, so it is cleared between events to keep fields of the last one from
  // being read as part of the next.
  ev = {};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_RIGHT;
  ev.button.x = 100;
  ev.button.y = 150;
  SdlInput::HandleEvent(ev);
  ev = {};
  ev.type = SDL_CONTROLLERAXISMOTION;
  ev.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // The largest value of SDL's signed 16-bit axis, which must read as exactly 1.
  ev.caxis.value = 32767;
  SdlInput::HandleEvent(ev);
  e.Step(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
  EXPECT_TRUE(Input::GetButton("Throw"));
  EXPECT_EQ(Input::MousePosition(), Vec2(100.f, 450.f));  // bottom-left origin
  // Losing focus releases everything.
  ev = {};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up event is sent; the loss of focus alone must give W a normal release edge and bring
  // the stick back to zero.
  SdlInput::HandleEvent(ev);
  e.Step(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  // The screen size is static and outlives this test's engine, so it is set back for the tests
  // that follow.
  Screen::SetSize(1920, 1080);
}

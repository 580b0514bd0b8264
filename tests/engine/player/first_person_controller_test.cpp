/*
 * Builds small block scenes, feeds axes and keys to a first-person controller and checks where it
 * stands after a stretch of simulated time. Each test, or each row of a case table, gets its own
 * World, so no position or held key carries over. World's constructor loads the scene and lets the
 * player settle; the tests then set input, step the engine and read the position back. An injected
 * axis keeps its value until it is set again. Forward is -Z, so walking ahead lowers z.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/input/input_system.h"
#include "engine/physics/primitive_colliders.h"
#include "support/physics_blocks.h"
#include "engine/player/first_person_controller.h"

using namespace engine;

namespace {

using testing_support::Block;

struct World {
  Engine engine;
  FirstPersonController* player = nullptr;
  InputInjector input;
  explicit World(std::function<void(Scene&)> extra = {}) {
    // The builder is stored in the engine, so it takes its own copy of extra, a parameter that is
    // gone once the constructor returns. It sets player through this, which stays null until the
    // scene is built.
    engine.Scenes().Register("T", [&, extra](Scene& s) {
      // Centred at -0.5 and 1 high, the floor has its top at y = 0, so a standing player's Pos().y
      // reads 0.
      Block(s, "Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
      if (extra) extra(s);
      SceneObject* p = s.CreateObject("Player");
      player = p->AddComponent<FirstPersonController>();
    });
    engine.Scenes().Load("T");
    engine.RunFor(0.2f);  // settle onto the floor
  }
  Vec3 Pos() const { return player->node().Position(); }
};

}  // namespace

TEST(FirstPersonController, WalksAtItsSpeedWithInjectedInput) {
  struct Case {
    const char* what;
    float walkSpeed;
    bool sprint;
    float expected;  // metres in one second
  };
  // Sprinting is expected to multiply the walk speed by 1.6: 4 * 1.6 = 6.4.
  const Case cases[] = {{"walk", 4.f, false, 4.f}, {"sprint", 4.f, true, 6.4f}, {"slower", 2.f, false, 2.f}};
  for (const Case& c : cases) {
    World w;
    ASSERT_TRUE(w.player->IsGrounded()) << c.what;
    w.player->SetWalkSpeed(c.walkSpeed);
    w.input.SetAxis("Vertical", 1.f);
    if (c.sprint) w.input.PressKey(KeyCode::LeftShift);
    const Vec3 start = w.Pos();
    w.engine.RunFor(1.f);
    EXPECT_NEAR(start.z - w.Pos().z, c.expected, c.expected * 0.03f) << c.what;
    EXPECT_NEAR(w.Pos().y, 0.f, 0.03f) << c.what;
    EXPECT_TRUE(w.player->IsWalking()) << c.what;
    EXPECT_EQ(w.player->IsSprinting(), c.sprint) << c.what;
  }
}

TEST(FirstPersonController, IsStoppedByAWallAndSlidesAlongIt) {
  World w([](Scene& s) { Block(s, "Wall", {0.f, 1.5f, -3.f}, {10.f, 3.f, 1.f}); });
  w.input.SetAxis("Vertical", 1.f);
  w.engine.RunFor(2.f);
  // Wall face at z = -2.5, capsule radius 0.4.
  EXPECT_GT(w.Pos().z, -2.12f);
  // Contact puts the centre at -2.5 + 0.4 = -2.1. This bound shows that the player did reach the
  // wall and did not stop short of it.
  EXPECT_LT(w.Pos().z, -2.05f);
  EXPECT_NEAR(w.Pos().x, 0.f, 1e-3f);
  // Pushing diagonally into it slides along it.
  w.input.SetAxis("Horizontal", 1.f);
  // Vertical is still 1 from before, so both axes push now.
  w.engine.RunFor(1.f);
  EXPECT_GT(w.Pos().x, 2.f);
  EXPECT_GT(w.Pos().z, -2.12f);
}

TEST(FirstPersonController, DoesNotMoveWithMovementSwitchedOff) {
  World w;
  w.player->movementEnabled = false;
  w.input.SetAxis("Vertical", 1.f);
  w.input.PressKey(KeyCode::Space);
  const Vec3 start = w.Pos();
  w.engine.RunFor(1.f);
  EXPECT_EQ(w.Pos(), start);
  EXPECT_FALSE(w.player->IsWalking());
}

TEST(FirstPersonController, StepsUpSmallStepsButNotHighOnes) {
  World low([](Scene& s) { Block(s, "Step", {0.f, 0.125f, -3.f}, {4.f, 0.25f, 2.f}); });
  low.input.SetAxis("Vertical", 1.f);
  low.engine.RunFor(1.f);
  EXPECT_NEAR(low.Pos().y, 0.25f, 0.03f);
  // The step's top spans z = -4 to -2. Below -2.5 the whole capsule, radius 0.4, is past the front
  // edge.
  EXPECT_LT(low.Pos().z, -2.5f);

  World high([](Scene& s) { Block(s, "Crate", {0.f, 0.5f, -3.f}, {4.f, 1.f, 2.f}); });
  high.input.SetAxis("Vertical", 1.f);
  high.engine.RunFor(1.f);
  EXPECT_NEAR(high.Pos().y, 0.f, 0.03f);
  // The crate's face is at z = -2, so contact is at -1.6, with 2 cm of tolerance.
  EXPECT_GT(high.Pos().z, -1.62f);
}

TEST(FirstPersonController, JumpsAndFallsBackDown) {
  World w;
  w.input.PressKey(KeyCode::Space);
  w.engine.Step(1);
  w.input.ReleaseKey(KeyCode::Space);
  float top = 0.f;
  // The peak comes somewhere in mid-run, so the height is sampled after each step. The 60 steps
  // must cover the landing too, which the last two checks rely on.
  for (int i = 0; i < 60; ++i) {
    w.engine.Step(1);
    top = std::max(top, w.Pos().y);
  }
  EXPECT_NEAR(top, w.player->jumpHeight, 0.1f);
  EXPECT_NEAR(w.Pos().y, 0.f, 0.03f);
  EXPECT_TRUE(w.player->IsGrounded());
}

TEST(FirstPersonController, FallsOffALedge) {
  World w([](Scene& s) { Block(s, "Ledge", {0.f, 1.5f, 0.f}, {2.f, 3.f, 2.f}); });
  // The ledge fills the space around the origin up to y = 3, so the player is moved to 1 cm above
  // its top.
  w.player->node().SetPosition({0.f, 3.01f, 0.f});
  w.engine.Step(2);
  ASSERT_TRUE(w.player->IsGrounded());
  w.input.SetAxis("Vertical", 1.f);
  w.engine.RunFor(1.5f);
  EXPECT_NEAR(w.Pos().y, 0.f, 0.03f);
  EXPECT_LT(w.Pos().z, -2.f);
}

// Standing still it need not sweep again while nothing under it changes; when something does,
// it meets the change as a walking one would.
TEST(FirstPersonController, StandingStillMeetsAChangeUnderItsFeet) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> change;
    float y;  // where the feet end up
  };
  // Feet end on whatever is left below: the lowered ledge's top is at 1.3 + 1.5 = 2.8, while the
  // one slid to x = 5 covers only x = 4 to 6 and leaves the floor at 0.
  const Case cases[] = {
      {"ledge removed", [](SceneObject& ledge) { Destroy(&ledge, 0.f); }, 0.f},
      {"ledge lowered", [](SceneObject& ledge) { ledge.node().SetPosition({0.f, 1.3f, 0.f}); }, 2.8f},
      {"ledge slid away", [](SceneObject& ledge) { ledge.node().SetPosition({5.f, 1.5f, 0.f}); }, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* ledge = nullptr;
    World w([&ledge](Scene& s) { ledge = Block(s, "Ledge", {0.f, 1.5f, 0.f}, {2.f, 3.f, 2.f}); });
    w.player->node().SetPosition({0.f, 3.01f, 0.f});
    w.engine.RunFor(1.f);  // stands on it, asking nothing new
    ASSERT_TRUE(w.player->IsGrounded());
    ASSERT_NEAR(w.Pos().y, 3.f, 0.03f);
    c.change(*ledge);
    w.engine.RunFor(1.5f);
    EXPECT_NEAR(w.Pos().y, c.y, 0.03f);
    EXPECT_TRUE(w.player->IsGrounded());
  }
}

TEST(FirstPersonController, LooksWithSensitivityAndPitchLimits) {
  World w;
  Camera* cam = w.player->GetCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(cam->Position().y, w.player->eyeHeight, 1e-4f);
  w.input.SetAxis("Mouse X", 1.f);
  w.engine.Step(10);
  // Turning right lowers the yaw, which wraps below 0: a sensitivity of 2 would give 360 - 20 =
  // 340.
  EXPECT_NEAR(w.player->Yaw(), 360.f - 10 * w.player->lookSensitivity, 1e-3f);  // turned right
  EXPECT_GT(cam->Forward().x, 0.f);
  w.input.SetAxis("Mouse X", 0.f);
  w.input.SetAxis("Mouse Y", 100.f);
  w.engine.Step(3);
  EXPECT_FLOAT_EQ(w.player->Pitch(), w.player->maxPitch);
  EXPECT_GT(cam->Forward().y, 0.9f);
  w.player->lookEnabled = false;
  // A strong pull the other way would move the pitch off its limit if look input were still
  // heeded.
  w.input.SetAxis("Mouse Y", -100.f);
  w.engine.Step(3);
  EXPECT_FLOAT_EQ(w.player->Pitch(), w.player->maxPitch);
}

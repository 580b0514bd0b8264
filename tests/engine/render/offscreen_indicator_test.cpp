#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/render/particle_system.h"

namespace {

// Camera at the origin looking down -Z on a 1920x1080 screen; the indicator keeps a 60 px
// margin, so off-screen arrows sit on the rectangle 60..1860 x 60..1020.
TEST(OffscreenIndicator, EdgePositionAndAngleAllAround) {
  engine::Screen::SetSize(1920, 1080);
  engine::Engine e;
  auto* cam = e.Scenes().Active().CreateObject("Cam")->AddComponent<engine::Camera>();
  struct Case {
    engine::Vec3 world;
    bool onScreen;
    engine::Vec2 pos;
    float angle;
  } cases[] = {
      {{0, 0, -10}, true, {960, 540}, 0.f},      {{100, 0, -10}, false, {1860, 540}, 0.f},  // far right
      {{-100, 0, -10}, false, {60, 540}, 180.f},                                            // far left
      {{0, 100, -10}, false, {960, 1020}, 90.f},                                            // far up
      {{10, 0, 10}, false, {1860, 540}, 0.f},   // behind, to the right: still points right
      {{-10, 0, 10}, false, {60, 540}, 180.f},  // behind, to the left
  };
  for (auto& c : cases) {
    bool on = false;
    engine::Vec2 pos;
    float angle = 0.f;
    engine::OffscreenIndicator::Compute(*cam, c.world, {1920, 1080}, 60.f, on, pos, angle);
    EXPECT_EQ(on, c.onScreen) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(pos.x, c.pos.x, 0.5f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(pos.y, c.pos.y, 0.5f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(angle, c.angle, 0.01f) << c.world.x << "," << c.world.y << "," << c.world.z;
  }
}

TEST(OffscreenIndicator, TargetsUpdateHeadlessAndTheHookPicksSprites) {
  engine::Screen::SetSize(1920, 1080);
  engine::Engine e;
  e.Scenes().Register("S", [](engine::Scene& s) {
    s.CreateObject("Cam")->AddComponent<engine::Camera>();
    auto* ind = s.CreateObject("Ind")->AddComponent<engine::OffscreenIndicator>();
    ind->onArrowKind = [](int kind) { return kind == 2 ? std::string("truck") : std::string(); };
    auto* t = s.CreateObject("Target");
    t->node().SetPosition({-50.f, 0.f, -5.f});
    t->AddComponent<engine::OffscreenTarget>()->arrowKind = 2;
  });
  e.Scenes().Load("S");
  e.Step(1);
  auto* t = e.Scenes().Find("Target")->GetComponent<engine::OffscreenTarget>();
  EXPECT_FALSE(t->onScreen);
  EXPECT_NEAR(t->screenPosition.x, 60.f, 0.5f);
  auto* ind = e.Scenes().Find("Ind")->GetComponent<engine::OffscreenIndicator>();
  EXPECT_EQ(ind->SpriteFor(2), "truck");
  EXPECT_EQ(ind->SpriteFor(0), "arrow");  // the hook's empty answer falls back
}

TEST(ParticleSystem, BurstsAgeOutHeadless) {
  engine::Engine e;
  e.Scenes().Register("S", [](engine::Scene& s) {
    auto* ps = s.CreateObject("Puff")->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 10;
    ps->lifetime = 0.5f;
    ps->lifetimeJitter = 0.f;
    ps->playOnStart = true;
  });
  e.Scenes().Load("S");
  e.Step(1);
  auto* ps = e.Scenes().Find("Puff")->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(ps->Particles().size(), 10u);
  ps->maxParticles = 12;
  ps->Emit(5);  // capped
  EXPECT_EQ(ps->Particles().size(), 12u);
  e.RunFor(0.6f);
  EXPECT_FALSE(ps->IsAlive());
}

}  // namespace

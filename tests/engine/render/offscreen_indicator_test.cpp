#include <gtest/gtest.h>

#include <algorithm>
#include <array>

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

// A puff scaled down with its object is smaller, slower and spreads less, as if seen from
// further away. Each particle's own draws vary by at most 0.8..1.2 (size) and 0.6..1
// (speed), so at a quarter scale every small particle is below every full-size one.
TEST(ParticleSystem, TheObjectsScaleScalesTheBurst) {
  engine::Engine e;
  e.Scenes().Register("S", [](engine::Scene& s) {
    for (auto [name, scale] : {std::pair{"Full", 1.f}, std::pair{"Quarter", 0.25f}}) {
      engine::SceneObject* o = s.CreateObject(name);
      o->node().SetLocalScale(engine::Vec3(scale));
      auto* ps = o->AddComponent<engine::ParticleSystem>();
      ps->burstCount = 12;
      ps->lifetimeJitter = 0.f;
      ps->playOnStart = true;
    }
  });
  e.Scenes().Load("S");
  e.Step(10);
  auto range = [&](const char* name) {
    auto* ps = e.Scenes().Find(name)->GetComponent<engine::ParticleSystem>();
    float minSize = 1e9f, maxSize = 0.f, minReach = 1e9f, maxReach = 0.f;
    for (const engine::Particle& p : ps->Particles()) {
      minSize = std::min(minSize, ps->SizeOf(p));
      maxSize = std::max(maxSize, ps->SizeOf(p));
      minReach = std::min(minReach, glm::length(p.position));
      maxReach = std::max(maxReach, glm::length(p.position));
    }
    EXPECT_EQ(ps->Particles().size(), 12u);
    return std::array{minSize, maxSize, minReach, maxReach};
  };
  const auto full = range("Full");
  const auto quarter = range("Quarter");
  EXPECT_LT(quarter[1], full[0]);  // sizes
  EXPECT_LT(quarter[3], full[2]);  // distance travelled
  EXPECT_LE(quarter[1], full[1] * 0.25f * 1.2f / 0.8f);
}

}  // namespace

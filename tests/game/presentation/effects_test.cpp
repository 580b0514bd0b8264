/*
 * Checks small visual components by running a scene for a set time and reading positions,
 * rotations, texts and active flags. Each fixture builds its scene first; the test then starts the
 * effect and advances the world to moments just before and just after an expected change. Times
 * are therefore chosen with a margin around the durations set in the scene. The effects covered
 * are tweened objects, a shaking camera, a panel that turns to the player, mirrored text and
 * pooled particle puffs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/presentation/camera_shake.h"
#include "game/presentation/canvas_rotator.h"
#include "game/presentation/empty_renderer.h"
#include "game/presentation/particles_manager.h"
#include "game/presentation/pe_destory_timed.h"
#include "game/presentation/ui_animation_controller.h"
#include "game/presentation/update_text_with_text.h"
#include "support/test_world.h"

using engine::Vec3;
using testing_support::TestWorld;

namespace {

// ---- UIAnimationController ---------------------------------------------------------------

class AnimationTest : public ::testing::Test {
 protected:
  // Settings and objects are matched by index, and there may be more objects than settings.
  // Nothing moves yet: the test has to call PlayAnimations or ApplyAnimation itself, which leaves
  // room to place the objects first.
  void Load(std::vector<AnimationSettings> settings, int objects) {
    world.Load([&, settings, objects](engine::Scene& s) {
      controller = s.CreateObject("Animator")->AddComponent<UIAnimationController>();
      controller->animationSettings = settings;
      for (int i = 0; i < objects; ++i) {
        engine::SceneObject* o = s.CreateObject("Obj" + std::to_string(i));
        controller->animatedObjects.push_back(o);
        objs.push_back(o);
      }
    });
  }
  static AnimationSettings MoveOnly(Vec3 to, float duration, int loops, engine::LoopType type) {
    AnimationSettings a;
    // With scale and rotation off, one setting yields a single tween, which the yoyo test relies
    // on when it takes the first element.
    a.useScaleAnimation = a.useRotationAnimation = false;
    a.targetPosition = to;
    a.duration = duration;
    a.loopCount = loops;
    a.loopType = type;
    return a;
  }
  TestWorld world;
  UIAnimationController* controller = nullptr;
  std::vector<engine::SceneObject*> objs;
};

TEST_F(AnimationTest, DefaultsMatchTheDesignersExpectations) {
  AnimationSettings a;
  EXPECT_TRUE(a.usePositionAnimation && a.useScaleAnimation && a.useRotationAnimation);
  EXPECT_EQ(a.duration, 1.f);
  EXPECT_EQ(a.easeType, engine::Ease::Linear);
  EXPECT_EQ(a.loopType, engine::LoopType::Restart);
  EXPECT_EQ(a.loopCount, -1);
  EXPECT_FALSE(a.isRelative);
  // A setting with scale left on and no target given shrinks its object to nothing, which is why
  // the move tests switch scale off.
  EXPECT_EQ(a.targetScale, Vec3(0.f));
}

TEST_F(AnimationTest, OnlyObjectsWithSettingsAnimate) {
  // Two settings for three objects: the third has no partner and must stay at the origin.
  Load({MoveOnly({10.f, 0.f, 0.f}, 1.f, 1, engine::LoopType::Restart),
        MoveOnly({0.f, 10.f, 0.f}, 1.f, 1, engine::LoopType::Restart)},
       3);
  controller->PlayAnimations();
  world.RunFor(1.1f);
  EXPECT_NEAR(objs[0]->node().Position().x, 10.f, 1e-4f);
  EXPECT_NEAR(objs[1]->node().Position().y, 10.f, 1e-4f);
  EXPECT_EQ(objs[2]->node().Position(), Vec3(0.f));
}

TEST_F(AnimationTest, YoyoLoopsGoThereAndBackAndTheTweenOutlivesItsEnd) {
  Load({MoveOnly({4.f, 0.f, 0.f}, 1.f, 2, engine::LoopType::Yoyo)}, 1);
  // Called directly and not through PlayAnimations because it hands back the tweens it made.
  auto made = controller->ApplyAnimation(objs[0], controller->animationSettings[0]);
  ASSERT_EQ(made.size(), 1u);
  engine::Ref<engine::Tween> t = made[0];
  // One loop is one way: x is 2 after 0.5 s and 4 after 1 s, and the second loop brings it back to
  // 0 at 2 s. The total of 2.2 s lies just past that end.
  world.RunFor(0.5f);
  EXPECT_NEAR(objs[0]->node().Position().x, 2.f, 0.1f);  // linear
  world.RunFor(0.5f);
  EXPECT_NEAR(objs[0]->node().Position().x, 4.f, 0.1f);
  world.RunFor(1.2f);
  EXPECT_NEAR(objs[0]->node().Position().x, 0.f, 1e-4f);
  EXPECT_TRUE(t);  // kept for replays
}

TEST_F(AnimationTest, EndlessRestartLoopsKeepGoing) {
  Load({MoveOnly({4.f, 0.f, 0.f}, 1.f, -1, engine::LoopType::Restart)}, 1);
  controller->PlayAnimations();
  // Ten full rounds and half of the next: 4 * 0.5 = 2. An animation that had stopped after any
  // full round would stand at 4 instead.
  world.RunFor(10.5f);
  EXPECT_NEAR(objs[0]->node().Position().x, 2.f, 0.1f);
}

TEST_F(AnimationTest, RelativeMoveAddsToTheStart) {
  AnimationSettings a = MoveOnly({1.f, 2.f, 0.f}, 0.5f, 1, engine::LoopType::Restart);
  a.isRelative = true;
  Load({a}, 1);
  // Moved after loading but before playing, so the offset must be added to the position at play
  // time: (5, 5, 5) plus (1, 2, 0) is (6, 7, 5).
  objs[0]->node().SetPosition({5.f, 5.f, 5.f});
  controller->PlayAnimations();
  world.RunFor(0.6f);
  EXPECT_NEAR(glm::length(objs[0]->node().Position() - Vec3(6.f, 7.f, 5.f)), 0.f, 1e-4f);
}

TEST_F(AnimationTest, RotationTurnsPast360AndScaleReachesItsTarget) {
  AnimationSettings a;
  a.usePositionAnimation = false;
  a.targetScale = Vec3(2.f);
  // Two full turns in one second, so a quarter of the time gives 180 degrees. The scale goes from
  // 1 to 2 and stands at 1.25 at the same moment.
  a.rotationAngles = {0.f, 720.f, 0.f};
  a.duration = 1.f;
  a.loopCount = 1;
  Load({a}, 1);
  controller->PlayAnimations();
  world.RunFor(0.25f);
  // A shortest-way rotation to 720 (= 0) would not turn at all.
  EXPECT_NEAR(objs[0]->node().EulerAngles().y, 180.f, 3.f);
  EXPECT_NEAR(objs[0]->node().LocalScale().x, 1.25f, 0.05f);
  world.RunFor(0.8f);
  EXPECT_NEAR(objs[0]->node().LocalScale().x, 2.f, 1e-4f);
}

// ---- CameraShake -------------------------------------------------------------------------

class ShakeTest : public ::testing::Test {
 protected:
  // The magnitude bounds the sideways step, the duration is the time of jitter, and the reset
  // speed governs the way back to rest afterwards.
  void SetUp() override {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* cam = s.CreateObject("Camera");
      cam->node().SetPosition(rest);
      shake = cam->AddComponent<CameraShake>();
      shake->magnitude = 0.1f;
      shake->duration = 0.5f;
      shake->resetSpeed = 8.f;
    });
  }
  Vec3 Pos() const { return shake->node().Position(); }
  TestWorld world;
  CameraShake* shake = nullptr;
  const Vec3 rest{1.f, 1.7f, -2.f};
};

TEST_F(ShakeTest, JittersInThePlaneThenEasesBackToRest) {
  // The rest position is taken from the camera while the scene loads, before any shake has
  // displaced it.
  EXPECT_EQ(shake->originalPosition, rest);
  shake->StartCameraShake();
  Vec3 last = Pos();
  bool moved = false;
  for (int f = 0; f < 25; ++f) {  // inside the 0.5 s
    world.Step();
    Vec3 p = Pos();
    EXPECT_FLOAT_EQ(p.y, rest.y);
    // The bound applies to the step from the previous frame, not to the distance from rest, so
    // last has to be updated each time round.
    EXPECT_LE(std::abs(p.x - last.x), 0.1f + 1e-5f);
    EXPECT_LE(std::abs(p.z - last.z), 0.1f + 1e-5f);
    // Gathered over all frames because a single random step may happen to land close to rest.
    moved |= glm::length(p - rest) > 1e-3f;
    last = p;
    EXPECT_FALSE(shake->resetPosition);
  }
  EXPECT_TRUE(moved);
  world.RunFor(0.2f);
  // The flag marks the second phase: it is false while the camera jitters and true once it eases
  // back.
  EXPECT_TRUE(shake->resetPosition);
  world.RunFor(2.f);
  EXPECT_LT(glm::length(Pos() - rest), 1e-3f);
}

TEST_F(ShakeTest, ANewShakeReplacesTheOneInProgress) {
  shake->StartCameraShake();
  world.RunFor(0.3f);
  // Restarted at 0.3 s. At 0.65 s the first shake's 0.5 s are over but the second is only 0.35 s
  // old, so the flag must still be false; after 0.25 s more the second has ended as well.
  shake->StartCameraShake();
  world.RunFor(0.35f);  // the first would have ended by now
  EXPECT_FALSE(shake->resetPosition);
  world.RunFor(0.25f);
  EXPECT_TRUE(shake->resetPosition);
  world.RunFor(2.f);
  EXPECT_LT(glm::length(Pos() - rest), 1e-3f);
}

TEST_F(ShakeTest, ShakeSequenceTakesItsOwnDurationAndMagnitude) {
  // The first argument is the duration: 0.1 s is over at 0.2 s, whereas the component's own 0.5 s,
  // or the two arguments swapped, would still be shaking.
  shake->StartSequence(shake->Shake(0.1f, 0.5f));
  world.RunFor(0.2f);
  EXPECT_TRUE(shake->resetPosition);
}

TEST(CameraShakeOnPlayerTest, SettlesOnTheMovingPlayerNotWhereThePlayerStoodAtStart) {
  TestWorld world;
  engine::SceneObject* player = nullptr;
  CameraShake* shake = nullptr;
  world.Load([&](engine::Scene& s) {
    player = s.CreateObject("Player");
    engine::SceneObject* cam = s.CreateObject("Camera", player);
    // The camera is a child of the player, so its rest is an offset of 1.7 above a moving point.
    cam->node().SetLocalPosition({0.f, 1.7f, 0.f});
    shake = cam->AddComponent<CameraShake>();
    shake->magnitude = 0.1f;
    shake->duration = 0.3f;
    shake->resetSpeed = 8.f;
  });
  shake->StartCameraShake();
  // The player covers 180 * 0.05 = 9 units. A rest position remembered in world space would leave
  // the camera that far behind.
  for (int f = 0; f < 180; ++f) {  // the player walks on during and after the shake
    player->node().Translate({0.05f, 0.f, 0.f});
    world.Step();
  }
  const Vec3 expected = player->node().Position() + Vec3(0.f, 1.7f, 0.f);
  EXPECT_LT(glm::length(shake->node().Position() - expected), 1e-3f);
}

// A camera on a rig that stands away from the origin, turned and tilted: the shake stays in
// the horizontal plane of the world and the camera settles back where it was on the rig.
TEST(CameraShakeOnPlayerTest, UnderAnOffsetTurnedParentItShakesLevelAndReturnsToItsPlace) {
  TestWorld world;
  engine::SceneObject* rig = nullptr;
  CameraShake* shake = nullptr;
  world.Load([&](engine::Scene& s) {
    rig = s.CreateObject("Rig");
    rig->node().SetPosition({12.f, 3.f, -7.f});
    // The tilt matters here: the rig's own x-z plane is no longer level, so jitter applied in
    // local axes would change the world height and fail the check on y.
    rig->node().SetEulerAngles({20.f, 75.f, 0.f});
    engine::SceneObject* cam = s.CreateObject("Camera", rig);
    cam->node().SetLocalPosition({0.5f, 1.7f, -0.3f});
    shake = cam->AddComponent<CameraShake>();
    shake->magnitude = 0.1f;
    shake->duration = 0.3f;
    shake->resetSpeed = 8.f;
  });
  engine::Node& cam = shake->node();
  const Vec3 restLocal = cam.LocalPosition();
  const Vec3 restWorld = cam.Position();
  shake->StartCameraShake();
  Vec3 last = cam.Position();
  bool moved = false;
  // Runs for exactly as long as the shake lasts, without counting frames, and ends only when the
  // component sets its flag.
  while (!shake->resetPosition) {
    world.Step();
    const Vec3 p = cam.Position();
    EXPECT_NEAR(p.y, restWorld.y, 1e-4f);
    EXPECT_LE(std::abs(p.x - last.x), 0.1f + 1e-4f);
    EXPECT_LE(std::abs(p.z - last.z), 0.1f + 1e-4f);
    moved |= glm::length(p - restWorld) > 1e-3f;
    last = p;
  }
  EXPECT_TRUE(moved);
  world.RunFor(2.f);
  // The rig stands still, so the camera must be back both in the world and in the rig's space.
  EXPECT_LT(glm::length(cam.Position() - restWorld), 1e-3f);
  EXPECT_LT(glm::length(cam.LocalPosition() - restLocal), 1e-3f);
}

// ---- CanvasRotator and UpdateTextWithText ------------------------------------------------

TEST(CanvasRotatorTest, TurnsAboutTheVerticalOnlyAndKeepsItsRotationWithThePlayerOverhead) {
  TestWorld world;
  CanvasRotator* rot = nullptr;
  engine::SceneObject* player = nullptr;
  world.Load([&](engine::Scene& s) {
    player = s.CreateObject("Player");
    rot = s.CreateObject("Panel")->AddComponent<CanvasRotator>();
    rot->player = player;
  });
  // The player is 3 units higher than the panel, yet the expected forward is (1, 0, 0): the height
  // difference is dropped before the direction is taken.
  player->node().SetPosition({5.f, 3.f, 0.f});
  world.Step();
  Vec3 f = rot->node().Forward();
  EXPECT_NEAR(f.x, 1.f, 1e-4f);
  EXPECT_NEAR(f.y, 0.f, 1e-4f);
  EXPECT_NEAR(f.z, 0.f, 1e-4f);
  player->node().SetPosition({0.f, 0.f, 4.f});
  world.Step();
  EXPECT_NEAR(rot->node().Forward().z, 1.f, 1e-4f);
  const engine::Quat before = rot->node().Rotation();
  // Straight above or below, no horizontal direction is left to turn to, so the panel must keep
  // the rotation it had.
  for (float y : {10.f, -10.f}) {
    player->node().SetPosition({0.f, y, 0.f});
    world.Step();
    // The absolute value is needed because a quaternion and its negative stand for the same
    // rotation.
    EXPECT_NEAR(std::abs(glm::dot(rot->node().Rotation(), before)), 1.f, 1e-6f);
  }
}

TEST(UpdateTextWithTextTest, MirrorsTheSourceEveryFrame) {
  TestWorld world;
  engine::Text *mine = nullptr, *from = nullptr;
  world.Load([&](engine::Scene& s) {
    auto* m = s.CreateObject("Mirror")->AddComponent<UpdateTextWithText>();
    mine = s.CreateObject("Mine")->AddComponent<engine::Text>();
    from = s.CreateObject("From")->AddComponent<engine::Text>();
    m->myText = mine;
    m->updateFrom = from;
  });
  from->SetText("$57.5");
  world.Step();
  EXPECT_EQ(mine->GetText(), "$57.5");
  // A second change shows that the text is copied again and not just once at the start.
  from->SetText("$12");
  world.Step();
  EXPECT_EQ(mine->GetText(), "$12");
}

// ---- ParticlesManager, PEDestoryTimed, EmptyRenderer -------------------------------------

class PuffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](engine::Scene& s) {
      manager = s.CreateObject("Particles")->AddComponent<ParticlesManager>();
      manager->garbageParticles.name = "Puff";
      // The recipe for a new puff: the manager supplies the scene and the parent, and the builder
      // returns the finished object. The Puffs count depends on the name given here.
      manager->garbageParticles.build = [](engine::Scene& sc, engine::Node* parent) {
        engine::SceneObject* o = sc.CreateObject("Puff", parent);
        o->AddComponent<engine::ParticleSystem>()->playOnStart = true;
        o->AddComponent<PEDestoryTimed>();
        return o;
      };
      holder = s.CreateObject("Hand");
      holder->node().SetPosition({2.f, 1.f, 0.f});
      // The holder is moved and turned and the point is offset inside it, so mixing up local and
      // world positions would put the puff in the wrong place.
      holder->node().SetEulerAngles({0.f, 90.f, 0.f});
      point = s.CreateObject("SpawnPoint", holder);
      point->node().SetLocalPosition({0.f, 0.5f, -1.f});
    });
  }
  // Counts hidden puffs as well as visible ones, which is what lets the reuse test tell a revived
  // puff from a new one.
  int Puffs() {
    int n = 0;
    for (auto* o : world.Scene().Objects()) n += o->Name() == "Puff";
    return n;
  }
  TestWorld world;
  ParticlesManager* manager = nullptr;
  engine::SceneObject* holder = nullptr;
  engine::SceneObject* point = nullptr;
};

TEST_F(PuffTest, PuffSitsAtTheSpawnPointUnderItsParentShowsFor1point1SecondsThenHides) {
  EXPECT_EQ(ParticlesManager::instance.Get(), manager);
  engine::SceneObject* puff = manager->SpawnGarabgeParticles(&point->node());
  ASSERT_NE(puff, nullptr);
  // The puff becomes a sibling of the spawn point, not its child, although it takes the point's
  // position.
  EXPECT_EQ(puff->Parent(), holder);
  EXPECT_LT(glm::length(puff->node().Position() - point->node().Position()), 1e-4f);
  EXPECT_NEAR(puff->node().LocalScale().x, 0.35f, 1e-6f);
  EXPECT_NEAR(puff->node().LocalScale().z, 0.35f, 1e-6f);
  world.Step();
  EXPECT_TRUE(puff->GetComponent<engine::ParticleSystem>()->IsAlive());
  // About 1 s in, the puff is still inside its 1.1 s; the further 0.15 s takes it past that limit.
  world.RunFor(1.f);
  EXPECT_TRUE(puff->ActiveSelf());
  world.RunFor(0.15f);
  EXPECT_FALSE(puff->ActiveSelf());
  EXPECT_FALSE(puff->IsDestroying());  // hidden, not destroyed
}

TEST_F(PuffTest, HiddenPuffsAreReusedAndBurstAgain) {
  engine::SceneObject* first = manager->SpawnGarabgeParticles(&point->node());
  engine::SceneObject* second = manager->SpawnGarabgeParticles(&point->node());
  EXPECT_NE(first, second);  // both still showing
  // Longer than 1.1 s, so both puffs are hidden and free to be used again.
  world.RunFor(1.3f);
  EXPECT_EQ(Puffs(), 2);
  engine::SceneObject* third = manager->SpawnGarabgeParticles(&point->node());
  // Either may come back, since the order of reuse is not part of the contract.
  EXPECT_TRUE(third == first || third == second);
  EXPECT_TRUE(third->ActiveSelf());
  world.Step();
  // Switching the object on is not enough: its particle system must also start again, and its time
  // to hide must run anew.
  EXPECT_TRUE(third->GetComponent<engine::ParticleSystem>()->IsAlive());
  EXPECT_EQ(Puffs(), 2);
  world.RunFor(1.2f);
  EXPECT_FALSE(third->ActiveSelf());
}

TEST_F(PuffTest, NoSpawnPointOrTemplateMakesNothing) {
  EXPECT_EQ(manager->SpawnGarabgeParticles(nullptr), nullptr);
  // With the template emptied even a valid spawn point gives null, and no object is left behind.
  manager->garbageParticles = {};
  EXPECT_EQ(manager->SpawnGarabgeParticles(&point->node()), nullptr);
  EXPECT_EQ(Puffs(), 0);
}

TEST(MarkerComponentsTest, DoNothingInTheGame) {
  TestWorld world;
  engine::SceneObject* o = nullptr;
  world.Load([&](engine::Scene& s) {
    o = s.CreateObject("Effect");
    o->node().SetPosition({1.f, 2.f, 3.f});
    // This component is also on the puffs, but alone it neither hides nor destroys its object
    // within 10 s, so the hiding after 1.1 s is the manager's work.
    o->AddComponent<PEDestoryTimed>();
    o->AddComponent<EmptyRenderer>();
  });
  EXPECT_FLOAT_EQ(o->GetComponent<EmptyRenderer>()->radius, 0.1f);
  world.RunFor(10.f);
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_FALSE(o->IsDestroying());
  EXPECT_EQ(o->node().Position(), Vec3(1.f, 2.f, 3.f));
}

}  // namespace

/*
 * Exercises the notification strip, the breathing highlight, the two-picture hand and the arrow
 * picker on small hand-built scenes. Most checks are about time: a test starts an effect, advances
 * the world by a chosen span and reads position, colour, scale or active state just before or
 * after a change is due. Highlight messages go through the same NotificationManager as direct
 * ones, so they share its panel and timing. The arrow tests first call the picker directly, then
 * through the binding to an OffscreenIndicator.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/offscreen_indicator.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/presentation/icons.h"
#include "game/guidance/arrow_type.h"
#include "game/guidance/hand_animation.h"
#include "game/guidance/highlight_animation.h"
#include "game/guidance/notification_manager.h"
#include "support/game_ui.h"
#include "support/test_world.h"

using engine::Vec3;
using engine::Vec4;
using testing_support::TestWorld;

namespace {

// ---- NotificationManager -----------------------------------------------------------------

class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](engine::Scene& s) {
      engine::SceneObject* canvas = game_test::MakeCanvas(s);
      manager = s.CreateObject("Notifications", canvas)->AddComponent<NotificationManager>();
      bg = game_test::MakeUi(s, "Panel", canvas);
      // This starting place is what the manager records as its initial position and returns to
      // after moving out. Its y of -40 must survive every move, since only x is animated.
      bg->GetComponent<engine::RectNode>()->anchoredPosition = {1500.f, -40.f};
      manager->notificationBg = bg;
      manager->notificationMessage = game_test::MakeUi(s, "Message", bg)->AddComponent<engine::Text>();
      manager->movePosition = {0.f, 999.f, 0.f};  // its height is not used
      manager->inEase = engine::Ease::OutQuad;
      manager->outEase = engine::Ease::InQuad;
      // The panel begins inactive, so a test that finds it active knows ShowNotification did it.
      bg->SetActive(false);
    });
    world.Step();
  }
  engine::Vec2 Pos() const { return bg->GetComponent<engine::RectNode>()->anchoredPosition; }
  Vec4 Color() const { return manager->notificationMessage->color; }
  TestWorld world;
  NotificationManager* manager = nullptr;
  engine::SceneObject* bg = nullptr;
};

TEST_F(NotificationTest, MovesInStaysForItsDurationMovesOutAndHidesWithWhiteText) {
  EXPECT_EQ(NotificationManager::InstanceIfAny(), manager);
  EXPECT_EQ(manager->initialPosition, Vec3(1500.f, -40.f, 0.f));
  const Vec4 red{0.88f, 0.31f, 0.37f, 1.f};
  manager->ShowNotification("Truck is back", 3.f, red);
  EXPECT_TRUE(bg->ActiveSelf());
  EXPECT_EQ(manager->notificationMessage->GetText(), "Truck is back");
  EXPECT_EQ(Color(), red);
  // The move in is over by 0.55 s, so x has landed exactly on the target 0.
  world.RunFor(0.55f);
  EXPECT_EQ(Pos(), engine::Vec2(0.f, -40.f));
  // The duration counts from the call and includes the move in: at 2.95 s of 3 the panel has not
  // stirred.
  world.RunFor(2.4f);  // ~2.95 s from the call
  EXPECT_EQ(Pos(), engine::Vec2(0.f, -40.f));
  EXPECT_TRUE(bg->ActiveSelf());
  // At about 3.25 s the panel is partway out, still active and still red. Colour and activity
  // change only when the move ends.
  world.RunFor(0.3f);  // moving out
  EXPECT_GT(Pos().x, 0.f);
  EXPECT_TRUE(bg->ActiveSelf());
  EXPECT_EQ(Color(), red);
  world.RunFor(0.3f);  // ~3.55 s
  EXPECT_FALSE(bg->ActiveSelf());
  EXPECT_EQ(Pos(), engine::Vec2(1500.f, -40.f));
  EXPECT_EQ(Color(), Vec4(1.f));
}

TEST_F(NotificationTest, ANewMessageReplacesTheShownOneAndRestartsTheWait) {
  manager->ShowNotification("one", 3.f, Vec4(1.f));
  world.RunFor(2.f);
  manager->ShowNotification("two", 3.f, Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(manager->notificationMessage->GetText(), "two");
  // This is 4.5 s after the first call, whose own 3 s and move out would be over by about 3.5 s.
  // The panel stays because the second call, 2.5 s old, has 0.5 s left.
  world.RunFor(2.5f);  // past the first one's end
  EXPECT_TRUE(bg->ActiveSelf());
  EXPECT_EQ(Pos().x, 0.f);
  // Now 3.6 s after the second call: its 3 s wait and the move out are both done.
  world.RunFor(1.1f);
  EXPECT_FALSE(bg->ActiveSelf());
}

TEST_F(NotificationTest, AMessageDuringTheMoveOutIsNotHiddenByIt) {
  manager->ShowNotification("one", 1.f, Vec4(1.f));
  world.RunFor(1.2f);  // moving out now
  const Vec4 green{0.23f, 0.7f, 0.45f, 1.f};
  manager->ShowNotification("two", 2.f, green);
  // The first message would have hidden the panel about 1.5 s after its call, and 1.8 s have
  // passed. A leftover end step would also have turned the text white, which the colour check
  // would catch.
  world.RunFor(0.6f);  // the old move out would have ended and hidden the panel
  EXPECT_TRUE(bg->ActiveSelf());
  EXPECT_EQ(Color(), green);
  EXPECT_EQ(Pos(), engine::Vec2(0.f, -40.f));
  world.RunFor(2.f);
  EXPECT_FALSE(bg->ActiveSelf());
}

TEST_F(NotificationTest, HighlightPostsAThreeSecondWhiteNotificationAndBreathes) {
  engine::SceneObject* o = world.Scene().CreateObject("Glow");
  auto* h = o->AddComponent<HighlightAnimation>();
  h->targetScale = Vec3(1.2f);
  h->highlightSpeed = 0.5f;
  h->easeType = engine::Ease::Linear;
  // One leg from 1 to 1.2 takes 0.5 s, so linear easing gives 1.1 at 0.25 s. The tolerance allows
  // for the length of a frame.
  world.RunFor(0.25f);
  EXPECT_NEAR(o->node().LocalScale().x, 1.1f, 0.02f);
  // At 0.75 s in all, the scale has peaked at 1.2 and is halfway back, giving 1.1 again.
  world.RunFor(0.5f);  // on its way back
  EXPECT_NEAR(o->node().LocalScale().x, 1.1f, 0.02f);
  // After many cycles the scale must not have drifted below its resting value of 1.
  world.RunFor(20.f);
  EXPECT_GE(o->node().LocalScale().x, 1.f);

  h->ShowNotification("Hold to throw");
  EXPECT_EQ(manager->notificationMessage->GetText(), "Hold to throw");
  EXPECT_EQ(Color(), Vec4(1.f));
  world.RunFor(2.9f);
  EXPECT_TRUE(bg->ActiveSelf());
  // The total is 3.65 s, past the 3 s duration and the move out.
  world.RunFor(0.75f);
  EXPECT_FALSE(bg->ActiveSelf());
}

// ---- HandAnimation -----------------------------------------------------------------------

TEST(HandAnimationTest, FlipsEveryDelayStartingOnTheSecondFrameAndCarriesTheCountOn) {
  TestWorld world;
  HandAnimation* hand = nullptr;
  engine::SceneObject *h1 = nullptr, *h2 = nullptr;
  world.Load([&](engine::Scene& s) {
    engine::SceneObject* o = s.CreateObject("Hand");
    h1 = s.CreateObject("Hand1", o);
    h2 = s.CreateObject("Hand2", o);
    hand = o->AddComponent<HandAnimation>();
    hand->Hand1 = h1;
    hand->Hand2 = h2;
    hand->delay = 0.1f;
  });
  // An odd count shows Hand2 and an even one Hand1, so 1 means Hand2 is on.
  EXPECT_EQ(hand->count, 1);
  EXPECT_FALSE(h1->ActiveSelf());
  EXPECT_TRUE(h2->ActiveSelf());
  // Just over one delay of 0.1 s, so exactly one flip falls inside; the next span ends at 0.205 s
  // and takes in the second.
  world.RunFor(0.105f);
  EXPECT_EQ(hand->count, 2);
  EXPECT_TRUE(h1->ActiveSelf());
  EXPECT_FALSE(h2->ActiveSelf());
  world.RunFor(0.1f);
  EXPECT_EQ(hand->count, 3);

  hand->SetEnabled(false);
  world.RunFor(1.f);
  EXPECT_EQ(hand->count, 3);  // stopped while disabled
  // Enabling flips at once: the count goes from 3 to 4 before any frame is stepped.
  hand->SetEnabled(true);
  EXPECT_EQ(hand->count, 4);  // goes on from where it was
  EXPECT_TRUE(h1->ActiveSelf());
  EXPECT_FALSE(h2->ActiveSelf());
}

// ---- ArrowType ---------------------------------------------------------------------------

class ArrowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([&](engine::Scene& s) {
      indicatorObject = s.CreateObject("ArrowIndicator");
      engine::SceneObject* a = s.CreateObject("Arrow", indicatorObject);
      arrow = a->AddComponent<ArrowType>();
      p1 = s.CreateObject("Arrow1", a);
      p1->AddComponent<engine::Image>()->sprite = std::string(engine::icons::kArrow);
      p2 = s.CreateObject("Arrow2", a);
      p2->AddComponent<engine::Image>()->sprite = std::string(game::icons::kHand);
      // Both pictures start off, so whichever is on later was switched on by the arrow.
      p1->SetActive(false);
      p2->SetActive(false);
      indicator = s.CreateObject("Indicators")->AddComponent<engine::OffscreenIndicator>();
    });
  }
  TestWorld world;
  engine::SceneObject* indicatorObject = nullptr;
  ArrowType* arrow = nullptr;
  engine::SceneObject *p1 = nullptr, *p2 = nullptr;
  engine::OffscreenIndicator* indicator = nullptr;
};

TEST_F(ArrowTest, PicksTheChildOfTheKindAndNeverDeactivatesUntilDisabled) {
  arrow->SetArrowSprite(Arrows::Arrow2);
  EXPECT_FALSE(p1->ActiveSelf());
  EXPECT_TRUE(p2->ActiveSelf());
  arrow->SetArrowSprite(Arrows::Arrow1);
  EXPECT_TRUE(p1->ActiveSelf());
  EXPECT_TRUE(p2->ActiveSelf());  // both on: nothing deactivates between calls
  // Disabling is what clears the pictures, so an earlier kind stays visible until then.
  arrow->SetEnabled(false);
  EXPECT_FALSE(p1->ActiveSelf());
  EXPECT_FALSE(p2->ActiveSelf());
  arrow->SetEnabled(true);
  arrow->SetArrowSprite(static_cast<Arrows>(5));  // any other value is the first picture
  EXPECT_TRUE(p1->ActiveSelf());
  EXPECT_FALSE(p2->ActiveSelf());
}

TEST_F(ArrowTest, TheIndicatorHandsEachTargetsKindToTheArrow) {
  // After binding, a sprite lookup does two jobs: it activates the child of that kind and returns
  // that child's picture.
  BindArrowType(*indicator, *indicatorObject);
  EXPECT_EQ(indicator->SpriteFor(static_cast<int>(Arrows::Arrow2)), game::icons::kHand);
  EXPECT_TRUE(p2->ActiveSelf());
  EXPECT_FALSE(p1->ActiveSelf());
  EXPECT_EQ(indicator->SpriteFor(static_cast<int>(Arrows::Arrow1)), engine::icons::kArrow);
  EXPECT_TRUE(p1->ActiveSelf());
}

TEST_F(ArrowTest, IndicatorKeepsItsDefaultWhenTheArrowIsGone) {
  BindArrowType(*indicator, *indicatorObject);
  engine::Destroy(arrow);
  world.Step();
  // The binding outlives the arrow, so a lookup through it has to cope with the arrow being gone
  // and leave the indicator's own default in place.
  EXPECT_EQ(indicator->SpriteFor(1), "arrow");
}

}  // namespace

/*
 * Builds the clock pill and the sleep transition screen out of the shared ui helpers and returns
 * the component that drives each, for the caller to wire up. One time text serves two components:
 * DayNightCycle gets it together with the day text, and ClockPill gets it together with the canvas
 * group whose alpha covers the whole pill. Both pieces start out unseen, the pill through zero
 * alpha and the transition by being inactive.
 */
#include "game/scenes/clock_hud.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/day_night_cycle.h"
#include "game/flow/screen_transition.h"
#include "game/presentation/clock_pill.h"
#include "game/scenes/ui_style.h"

namespace game {

namespace {
constexpr engine::Vec2 kClockSize{300.f, 118.f};
constexpr float kFadeSeconds = 1.f;

}  // namespace

DayNightCycle* BuildClockHud(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* pill = ui::MakePanel(s, "Clock", canvas, {0.5f, 1.f}, {0.f, -30.f}, kClockSize);
  // The pill is for display only, so its panel must not catch pointers meant for what lies beneath
  // it.
  pill->GetComponent<engine::Image>()->raycastTarget = false;
  engine::Text* time = ui::MakeText(s, "Time", pill, {0.5f, 1.f}, {0.f, -8.f}, {280.f, 64.f}, "",
                                    ui::kHudSize, engine::TextAnchor::MiddleCenter, ui::kText, true)
                           ->GetComponent<engine::Text>();
  engine::Text* day = ui::MakeText(s, "Day", pill, {0.5f, 0.f}, {0.f, 8.f}, {280.f, 40.f}, "", ui::kSmallSize,
                                   engine::TextAnchor::MiddleCenter, ui::kTextDim)
                          ->GetComponent<engine::Text>();
  auto* shown = pill->AddComponent<ClockPill>();
  shown->time = time;
  shown->group = pill->AddComponent<engine::CanvasGroup>();
  shown->group->alpha = 0.f;
  auto* clock = s.CreateObject("DayNightCycle")->AddComponent<DayNightCycle>();
  clock->timeText = time;
  clock->dayCountText = day;
  return clock;
}

ScreenTransition* BuildTransitionScreen(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* screen = ui::Fill(s, "TransitionScreen", canvas);
  // Black at zero alpha: switching the screen on does not cover the HUD by itself, the fade has to
  // raise the alpha first.
  engine::Image* black = ui::AddImage(screen, {0.f, 0.f, 0.f, 0.f});
  black->raycastTarget = false;
  auto* transition = screen->AddComponent<ScreenTransition>();
  transition->fadeImage = black;
  transition->fadeDuration = kFadeSeconds;
  // Hidden, so that the first sleep's showing it plays the transition.
  screen->SetActive(false);
  return transition;
}

}  // namespace game

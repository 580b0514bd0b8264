/*
 * Slides a one-line banner in and out by animating the x of its background's rectangle. Showing
 * and hiding both go through SlideTo, which keeps the running tween in slide_ so that a new slide
 * replaces the old one. Completing an objective chains timed stages: the tick grows, holds, then
 * shrinks while the banner leaves and the caller's continuation runs.
 */
#include "game/guidance/objective_manager.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/function_timer.h"
#include "game/presentation/audio_manager.h"

engine::Ref<ObjectiveManager> ObjectiveManager::Instance;

void ObjectiveManager::Awake() {
  if (Instance && Instance.Get() != this) {
    engine::Destroy(&Owner());
    return;
  }
  Instance = this;
}

void ObjectiveManager::OnDestroy() {
  // A duplicate that Awake turned away also comes through here, and must not clear the Instance
  // that the first one holds.
  if (Instance.Get() == this) Instance.Reset();
}

void ObjectiveManager::Start() {
  engine::CheckRequired(*this, {{"objectiveText", objectiveText},
                                {"backgroundImage", backgroundImage},
                                {"completeObjectiveImage", completeObjectiveImage}});
  // Placed directly, without a tween, so the banner begins at its hidden position.
  if (engine::Image* bg = backgroundImage.Get()) {
    if (engine::RectNode* rect = bg->Rect()) rect->anchoredPosition.x = hiddenPositionX;
  }
}

void ObjectiveManager::SetObjective(const std::string& newObjective) {
  ShowBackground();
  if (engine::Text* t = objectiveText.Get()) t->SetText(newObjective);
}

void ObjectiveManager::HideObjective() {
  HideBackground();
}

void ObjectiveManager::ShowBackground() {
  SlideTo(shownPositionX, true);
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::ShowObjective);
}

void ObjectiveManager::HideBackground() {
  SlideTo(hiddenPositionX, false);
}

void ObjectiveManager::SlideTo(float x, bool in) {
  engine::Image* bg = backgroundImage.Get();
  engine::RectNode* rect = bg ? bg->Rect() : nullptr;
  if (!rect) return;
  // One slide at a time: a show that follows a hide at once (the next objective set from a
  // completion callback) must end shown, whatever order the two would finish in.
  if (engine::Tween* running = slide_.Get()) running->Kill(false);
  slide_ = &engine::tw::AnchorPosX(*rect, x, fadeDuration)
                .SetEase(in ? engine::Ease::OutBack : engine::Ease::InBack);
}

void ObjectiveManager::CompleteObjective(std::function<void()> onComplete) {
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(SoundName::CompleteObjective);
  // Blank text keeps the banner on show behind the tick; if it was hidden, this slides it in and
  // plays the show sound as well.
  SetObjective("");
  engine::Ref<ObjectiveManager> self = this;
  auto finish = [self, onComplete = std::move(onComplete)] {
    ObjectiveManager* m = self.Get();
    if (!m) return;
    if (engine::Image* tick = m->completeObjectiveImage.Get()) {
      engine::tw::Scale(tick->Owner(), 0.f, kTickShrinkSeconds);
    }
    // Must come before onComplete: an objective set there starts a show that replaces this hide.
    // In the other order the hide would replace the show and take the new text away.
    m->HideBackground();
    if (onComplete) onComplete();
  };
  engine::Image* tick = completeObjectiveImage.Get();
  if (!tick) {
    // No tick to show: keep the same timing so the caller's continuation still comes.
    FunctionTimer::CreateCountdownWithSlider(kTickGrowSeconds + kTickHoldSeconds, std::nullopt, nullptr,
                                             false)
        ->OnComplete(finish);
    return;
  }
  engine::tw::Scale(tick->Owner(), 1.f, kTickGrowSeconds).OnComplete([finish] {
    FunctionTimer::CreateCountdownWithSlider(kTickHoldSeconds, std::nullopt, nullptr, false)
        ->OnComplete(finish);
  });
}

/*
 * Slides a message panel in, waits in a sequence, then slides it out and deactivates it. Two
 * handles carry the state between calls: the pending wait and the running move. A new message
 * cancels both before starting its own.
 */
#include "game/guidance/notification_manager.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/presentation/element_motion.h"

void NotificationManager::Start() {
  engine::CheckRequired(*this,
                        {{"notificationBg", notificationBg}, {"notificationMessage", notificationMessage}});
  // This must be read while the panel is still at rest, because the move out returns to it.
  if (engine::SceneObject* bg = notificationBg.Get()) initialPosition = ElementPosition(*bg);
}

void NotificationManager::ShowNotification(const std::string& message, float duration,
                                           const engine::Vec4& color) {
  if (_notificationCoroutine != 0) {
    StopSequence(_notificationCoroutine);
    _notificationCoroutine = 0;
  }
  if (engine::Text* t = notificationMessage.Get()) {
    t->SetText(message);
    t->color = color;
  }
  engine::SceneObject* bg = notificationBg.Get();
  if (!bg) return;
  bg->SetActive(true);
  movePosition.y = initialPosition.y;
  MoveBg(movePosition, inEase, false);
  // The wait starts together with the move in, so a duration of 3 s leaves about 2.5 s at rest
  // after the 0.5 s slide.
  _notificationCoroutine = StartSequence(HideAfter(duration));
}

engine::Sequence NotificationManager::HideAfter(float duration) {
  co_await engine::Wait(duration);
  // Cleared before the move out, so a message arriving then has no wait to stop and only replaces
  // the move.
  _notificationCoroutine = 0;
  MoveBg(initialPosition, outEase, true);
}

void NotificationManager::MoveBg(const engine::Vec3& to, engine::Ease ease, bool hideAtEnd) {
  engine::SceneObject* bg = notificationBg.Get();
  if (!bg) return;
  // A message that arrives during the move out must not be hidden when that move ends.
  if (engine::Tween* running = move_.Get()) running->Kill(false);
  engine::Tween& t = MoveElement(*bg, to, kMoveSeconds).SetEase(ease);
  if (hideAtEnd) {
    engine::Ref<NotificationManager> self = this;
    t.OnComplete([self] {
      NotificationManager* m = self.Get();
      if (!m) return;
      if (engine::Text* text = m->notificationMessage.Get()) text->color = engine::Vec4(1.f);
      if (engine::SceneObject* b = m->notificationBg.Get()) b->SetActive(false);
    });
  }
  move_ = &t;
}

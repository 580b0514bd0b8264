/*
 * Pulses the owner's scale with an endless tween and forwards messages to the shared notification
 * panel.
 */
#include "game/guidance/highlight_animation.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "game/guidance/notification_manager.h"

void HighlightAnimation::Highlight() {
  // Yoyo runs alternate loops backwards, so 0.5 s per loop gives a 1 s pulse.
  engine::tw::Scale(Owner(), targetScale, highlightSpeed)
      .SetEase(easeType)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void HighlightAnimation::ShowNotification(const std::string& notification) {
  NotificationManager::Instance()->ShowNotification(notification, kNotificationSeconds, engine::Vec4(1.f));
}

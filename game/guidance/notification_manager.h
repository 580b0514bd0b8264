#pragma once
// NotificationManager: a message panel that moves in, stays for the asked time and moves back
// out, then hides. A new message while one shows replaces it and restarts the wait. The panel
// moves only in x and z (its height stays); a screen-space panel moves by its anchored
// position (see game/presentation/element_motion.h), so there only x changes.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/tween/ease.h"
#include "game/core/singleton.h"

namespace engine {
class SceneObject;
class Text;
class Tween;
}  // namespace engine

class NotificationManager : public Singleton<NotificationManager> {
 public:
  engine::SequenceId _notificationCoroutine = 0;  // the running hide sequence; 0 when idle
  engine::Ref<engine::SceneObject> notificationBg;
  engine::Ref<engine::Text> notificationMessage;
  engine::Vec3 movePosition{0.f};
  engine::Vec3 initialPosition{0.f};
  engine::Ease inEase = engine::Ease::OutBack;
  engine::Ease outEase = engine::Ease::InBack;

  static constexpr float kMoveSeconds = 0.5f;

  void Start() override;
  void ShowNotification(const std::string& message, float duration, const engine::Vec4& color);
  const char* TypeName() const override { return "NotificationManager"; }

 private:
  engine::Sequence HideAfter(float duration);
  void MoveBg(const engine::Vec3& to, engine::Ease ease, bool hideAtEnd);
  engine::Ref<engine::Tween> move_;
};

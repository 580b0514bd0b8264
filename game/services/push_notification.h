#pragma once
// Connects the game to push messages: checks that the messaging service is usable, asks for
// the notification permission when it is not held, and reports "notification_open" (with the
// message's id) when the player opened the app from a push message. Messages that arrive
// while the game is open change nothing. None of this touches gameplay.
#include "engine/core/component.h"
#include "engine/services/push_messaging.h"

class PushNotification : public engine::Behaviour {
 public:
  // Unavailable until the service's check answers.
  engine::DependencyStatus _dependencyStatus = engine::DependencyStatus::UnavailableOther;

  void Awake() override;
  const char* TypeName() const override { return "PushNotification"; }

  static const char* DependencyStatusName(engine::DependencyStatus status);

 private:
  void OnDependencies(engine::DependencyStatus status);
  void OnMessage(const engine::PushMessage& message);
};

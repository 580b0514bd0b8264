/*
 * Runs the push set-up as a chain of callbacks: Awake starts the dependency check, the answer
 * arrives in OnDependencies, and an Available answer leads on to the permission request, the
 * listeners and Initialize. After another answer the component logs an error and stays idle, so
 * OnMessage is not reached.
 */
#include "game/services/push_notification.h"

#include <string>

#include "engine/core/log.h"
#include "engine/services/analytics.h"

const char* PushNotification::DependencyStatusName(engine::DependencyStatus status) {
  switch (status) {
    case engine::DependencyStatus::Available:
      return "Available";
    case engine::DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case engine::DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case engine::DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case engine::DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators; without a default case a compiler can warn
  // about an unhandled status.
  return "UnavailableOther";
}

void PushNotification::Awake() {
  engine::PushMessaging& push = engine::PushMessaging::Current();
  // Subscribed before the check starts, so an answer given during the call itself is not missed.
  push.OnDependencyStatus.AddListener(this, [this](engine::DependencyStatus s) { OnDependencies(s); });
  push.CheckDependencies();
}

void PushNotification::OnDependencies(engine::DependencyStatus status) {
  engine::PushMessaging& push = engine::PushMessaging::Current();
  // One answer per check; a later check (another scene's component) is not ours.
  push.OnDependencyStatus.RemoveListeners(this);
  _dependencyStatus = status;
  if (status != engine::DependencyStatus::Available) {
    engine::Log::Error(std::string("push: could not resolve the messaging dependencies: ") +
                       DependencyStatusName(status));
    return;
  }
  if (!push.HasNotificationPermission()) push.RequestNotificationPermission();
  // Both listeners are in place before Initialize, so a message delivered while it runs still
  // reaches OnMessage.
  push.OnTokenReceived.AddListener(this, [](const std::string&) {
    engine::Log::Info("push: received a registration token");
  });
  push.OnMessageReceived.AddListener(this, [this](const engine::PushMessage& m) { OnMessage(m); });
  push.Initialize();
}

void PushNotification::OnMessage(const engine::PushMessage& message) {
  if (!message.notificationOpened) return;
  // The id comes from outside, so it is escaped for the log line; the analytics event gets it as
  // received.
  engine::Log::Info("push: opened from message " + engine::EscapeForLog(message.messageId));
  engine::Analytics::Current().LogEvent("notification_open", {{"message_id", message.messageId}});
}

#pragma once
// PushMessaging: push notifications served from a local inbox. Messages are JSON files
// dropped into <dataDir>/inbox/ (write them under a dot-name and rename, so a half-written
// file is never read); the inbox is polled, and each message is delivered once and then
// moved to inbox/processed/ (unreadable ones to inbox/rejected/). `--push ID` starts the app
// as if opened from the notification of message ID. All answers arrive through events on
// the main thread, on a later frame.
//
// Message file: {"messageId": "...", "title": "...", "body": "...", "data": {"k": "v"},
//                "opened": false}   (every field optional; the id defaults to the file name)
// A message id comes from outside: one longer than kMaxMessageIdBytes is refused (the file
// goes to rejected/, a --push id is ignored), and ids reach the log only through
// EscapeForLog.
// The runtime notification permission is kept in the settings store ("push.permission":
// 1 granted, -1 denied, absent = not asked yet).
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/core/event.h"
#include "engine/core/frame.h"

namespace engine {

class Engine;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther
};

struct PushMessage {
  std::string messageId;
  std::string title;
  std::string body;
  std::map<std::string, std::string> data;
  bool notificationOpened = false;
};

// Text from outside as a quoted log token: printable ASCII stays; a quote, a backslash, < and > and
// every other byte (control characters, line breaks, UTF-8) become \xNN, so a value can never
// forge a line or a tag. At most `maxBytes` of it are shown, then "...".
std::string EscapeForLog(const std::string& text, size_t maxBytes = 64);

class PushMessaging final : public Subsystem {
 public:
  static constexpr size_t kMaxMessageBytes = 64 * 1024;
  static constexpr size_t kMaxMessageIdBytes = 128;
  static constexpr const char* kPermissionSetting = "push.permission";

  // Without a data directory there is no inbox (only --push messages arrive).
  explicit PushMessaging(std::string dataDir = "");
  static PushMessaging& Of(Engine& engine);
  static PushMessaging& Current();

  void CheckDependencies();
  Event<DependencyStatus> OnDependencyStatus;
  // Starts delivery: the device token, then messages.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  Event<const std::string&> OnTokenReceived;
  Event<const PushMessage&> OnMessageReceived;

  // The app was started from the notification of this message (--push ID). An empty or too
  // long id is refused with a warning.
  void SetLaunchMessage(const std::string& messageId);
  bool WasOpenedFromNotification() const { return openedFromNotification_; }
  const std::string& OpenedMessageId() const { return openedMessageId_; }

  const std::string& InboxDir() const { return inbox_; }
  void SetPollInterval(float seconds) { pollInterval_ = seconds; }

  bool HasNotificationPermission() const;
  // Asks for the permission (the desktop grants it; a stored answer stands).
  void RequestNotificationPermission();
  Event<bool> OnPermissionResult;

  void BeginFrame() override;

 private:
  void Poll();
  bool ParseMessage(const std::string& path, PushMessage& out, std::string& why) const;

  std::string inbox_;
  bool initialized_ = false;
  bool pendingDeps_ = false, pendingToken_ = false, pendingPermission_ = false, pendingLaunch_ = false;
  uint64_t requestFrame_ = 0;
  bool openedFromNotification_ = false;
  std::string openedMessageId_;
  float pollInterval_ = 0.5f;
  float sincePoll_ = 1e9f;
  std::set<std::string> stuck_;  // files that could not be moved out (reported once)
  // The inbox's modification time when it was last read, and the clock then: while it stays
  // unchanged (and was already old at that read) nothing came in, so the scan is skipped.
  std::filesystem::file_time_type scannedMtime_{};
  std::filesystem::file_time_type scannedAt_{};
  bool scanned_ = false;
};

}  // namespace engine

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/push_messaging.h"
#include "engine/settings/settings.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

fs::path TempDir(const char* tag) {
  fs::path d =
      fs::temp_directory_path() / (std::string("sortyard_push_") + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

EngineConfig WithDataDir(const fs::path& dir) {
  EngineConfig c;
  c.dataDir = dir.string();  // settings stay in memory; the inbox lives here
  return c;
}

class PushTest : public ::testing::Test {
 protected:
  PushTest() : dir(TempDir("inbox")), e(WithDataDir(dir)) {
    push.OnMessageReceived.AddListener([this](const PushMessage& m) { received.push_back(m); });
    push.OnDependencyStatus.AddListener([this](DependencyStatus s) { deps.push_back(s); });
    push.CheckDependencies();
    e.Step(1);
  }
  ~PushTest() override { fs::remove_all(dir); }
  void Drop(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(push.InboxDir()) / name) << text;
  }
  fs::path dir;
  Engine e;
  PushMessaging& push = PushMessaging::Of(e);
  std::vector<PushMessage> received;
  std::vector<DependencyStatus> deps;
};

TEST_F(PushTest, DependencyCheckAnswersOnTheNextFrame) {
  ASSERT_EQ(deps.size(), 1u);
  EXPECT_EQ(deps[0], DependencyStatus::Available);
  EXPECT_TRUE(fs::is_directory(push.InboxDir()));
}

TEST_F(PushTest, AnInboxMessageReachesTheListenerOnce) {
  Drop("m1.json", R"({"messageId": "msg-1", "title": "Truck", "body": "A truck is waiting",
                      "data": {"contract": "7", "priority": 2}, "opened": true})");
  push.Initialize();
  e.RunFor(3.f);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].messageId, "msg-1");
  EXPECT_EQ(received[0].title, "Truck");
  EXPECT_EQ(received[0].body, "A truck is waiting");
  EXPECT_EQ(received[0].data.at("contract"), "7");
  EXPECT_EQ(received[0].data.at("priority"), "2");
  EXPECT_TRUE(received[0].notificationOpened);
  EXPECT_FALSE(fs::exists(fs::path(push.InboxDir()) / "m1.json"));
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / "processed" / "m1.json"));

  // The same name again is a new message, kept apart from the first in processed/.
  Drop("m1.json", R"({"title": "again"})");
  e.RunFor(1.f);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].messageId, "m1");  // id from the file name
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / "processed" / "m1.1.json"));
}

TEST_F(PushTest, MessagesWaitForInitialiseAndArriveInNameOrder) {
  Drop("b.json", R"({"messageId": "b"})");
  Drop("a.json", R"({"messageId": "a"})");
  Drop(".c.json", R"({"messageId": "still being written"})");
  Drop("notes.txt", "not a message");
  e.RunFor(1.f);
  EXPECT_TRUE(received.empty());
  push.Initialize();
  e.RunFor(1.f);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].messageId, "a");
  EXPECT_EQ(received[1].messageId, "b");
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / ".c.json"));
}

// A quiet inbox is not read again until something changes in it; what comes in after a long
// quiet spell is still delivered on the next poll, and so is a second message after it.
TEST_F(PushTest, AMessageAfterAQuietSpellStillArrives) {
  const fs::path inbox = push.InboxDir();
  fs::last_write_time(inbox, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  push.Initialize();
  e.RunFor(3.f);  // several polls of the old, empty inbox
  EXPECT_TRUE(received.empty());
  Drop("late.json", R"({"messageId": "late"})");
  e.RunFor(1.f);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].messageId, "late");
  fs::last_write_time(inbox, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  e.RunFor(3.f);
  Drop("later.json", R"({"messageId": "later"})");
  e.RunFor(1.f);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].messageId, "later");
}

TEST_F(PushTest, BadMessagesAreRejectedWithTheirReason) {
  LogCapture log;
  Drop("broken.json", R"({"title": )");
  Drop("wrong.json", R"({"title": 5})");
  Drop("deep.json", "{\"data\": {\"k\": " + std::string(20000, '[') + std::string(20000, ']') + "}}");
  push.Initialize();
  e.RunFor(1.f);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / "rejected" / "broken.json"));
  EXPECT_TRUE(log.ContainsSubstring("broken.json is not valid JSON"));
  EXPECT_TRUE(log.ContainsSubstring("wrong.json field 'title' must be a string"));
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / "rejected" / "deep.json"));
  EXPECT_TRUE(log.ContainsSubstring("deep.json field 'data.k' is nested deeper than 64 levels"));
}

TEST_F(PushTest, LaunchFromANotificationDeliversItsMessageOnce) {
  push.SetLaunchMessage("promo-42");
  EXPECT_TRUE(push.WasOpenedFromNotification());
  EXPECT_EQ(push.OpenedMessageId(), "promo-42");
  std::string token;
  push.OnTokenReceived.AddListener([&](const std::string& t) { token = t; });
  push.Initialize();
  EXPECT_TRUE(received.empty());
  e.RunFor(1.f);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].messageId, "promo-42");
  EXPECT_TRUE(received[0].notificationOpened);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(e.GetSettings().GetString("push.token"), token);
}

TEST_F(PushTest, NotificationPermissionIsHeldAsASetting) {
  std::vector<bool> answers;
  push.OnPermissionResult.AddListener([&](bool granted) { answers.push_back(granted); });
  EXPECT_FALSE(push.HasNotificationPermission());
  push.RequestNotificationPermission();
  EXPECT_TRUE(answers.empty());
  e.Step(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(push.HasNotificationPermission());
  EXPECT_EQ(e.GetSettings().GetInt(PushMessaging::kPermissionSetting), 1);

  e.GetSettings().SetInt(PushMessaging::kPermissionSetting, -1);  // the player said no
  push.RequestNotificationPermission();
  e.Step(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_FALSE(push.HasNotificationPermission());
}

// A message id comes from outside: a too long one is refused wherever it comes from, and an
// id that reaches the log cannot forge a line or a rich-text tag.
TEST_F(PushTest, MessageIdsAreLimitedAndLoggedOnlyEscaped) {
  LogCapture log;
  const std::string tooLong(PushMessaging::kMaxMessageIdBytes + 1, 'x');
  const std::string longest(PushMessaging::kMaxMessageIdBytes, 'y');
  Drop("a.json", R"({"messageId": ")" + tooLong + R"("})");
  Drop("b.json", R"({"messageId": ")" + longest + R"("})");
  Drop("c.json", R"({"messageId": "evil\n[E] forged <color=red>x</color>"})");
  Drop("d.json", R"({"messageId": ""})");
  push.SetLaunchMessage(tooLong);
  EXPECT_FALSE(push.WasOpenedFromNotification());
  push.Initialize();
  e.RunFor(1.f);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].messageId, longest);
  EXPECT_EQ(received[1].messageId, "evil\n[E] forged <color=red>x</color>");
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / "rejected" / "a.json"));
  EXPECT_TRUE(fs::exists(fs::path(push.InboxDir()) / "rejected" / "d.json"));
  EXPECT_TRUE(log.ContainsSubstring("has a message id longer than 128 bytes"));
  EXPECT_TRUE(log.ContainsSubstring("refused the launch message id"));
  for (const LogEntry& entry : log.Entries()) {
    EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
    EXPECT_EQ(entry.message.find("<color=red>"), std::string::npos) << entry.message;
    EXPECT_EQ(entry.message.find(tooLong), std::string::npos) << entry.message;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Info, R"(push: message "evil\x0a[E] forged \x3ccolor=red\x3ex\x3c/color\x3e" received)"));
}

TEST(PushEscape, KeepsPrintableAsciiAndSpellsOutTheRest) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {{"promo-42", "\"promo-42\""},
                        {"a\"b\\c", R"("a\x22b\x5cc")"},
                        {"\r\n\t", R"("\x0d\x0a\x09")"},
                        {"caf\xc3\xa9", R"("caf\xc3\xa9")"},
                        {std::string(70, 'z'), "\"" + std::string(64, 'z') + "\"..."}};
  for (const Case& c : cases) EXPECT_EQ(EscapeForLog(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace engine

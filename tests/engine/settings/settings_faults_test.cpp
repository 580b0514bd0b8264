// The settings store under faults: a process killed while writing, damaged files, locations
// that cannot be used, a full disk. Child processes are forked before any store exists in
// them, so the writer thread is created after the fork.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_test_support.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;
using settings_test::ReadBytes;
using settings_test::TempDir;
using settings_test::WriteBytes;

namespace {

constexpr int kBatchKeys = 16;

std::string BatchKey(int j) {
  return "batch." + std::to_string(j);
}

// Child: every frame sets a counter and a group of keys that all carry the same frame number,
// commits, and every few frames saves and reports the frame number once Save returned.
[[noreturn]] void WriteUntilKilled(const std::string& path, int ackFd) {
  auto s = Settings::OpenFile(path);
  for (int frame = 1;; ++frame) {
    s->SetInt("counter", frame);
    s->SetFloat("counter.f", static_cast<float>(frame) * 0.1f);
    for (int j = 0; j < kBatchKeys; ++j) s->SetString(BatchKey(j), std::to_string(frame));
    s->Commit();
    if (frame % 3 == 0) {
      if (!s->WaitUntilDurable()) _exit(3);
      if (write(ackFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
  }
}

int ErrorCount(const LogCapture& log) {
  int n = 0;
  for (auto& e : log.Entries()) n += e.level >= LogLevel::Warning;
  return n;
}

int CountMovedAside(const TempDir& dir) {
  int n = 0;
  for (auto& name : dir.Entries()) n += name.find(".corrupt-") != std::string::npos;
  return n;
}

}  // namespace

TEST(SettingsFaults, KilledWriterKeepsEveryAcknowledgedValueAndOpensClean) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  // Several kills at different points, each child reopening what the previous one left (its
  // counter starts again at 1, and once it has acknowledged a save only its frames count).
  const int killAfterAcks[] = {1, 25, 60};
  for (int acksWanted : killAfterAcks) {
    SCOPED_TRACE("kill after " + std::to_string(acksWanted) + " acknowledged saves");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      WriteUntilKilled(path, fds[1]);
    }
    close(fds[1]);
    int lastAck = 0;
    int value = 0;
    for (int acks = 0; acks < acksWanted && read(fds[0], &value, sizeof value) == sizeof value; ++acks) {
      lastAck = value;
    }
    kill(pid, SIGKILL);
    // Acknowledgements already in the pipe count too: those Saves had returned.
    while (read(fds[0], &value, sizeof value) == sizeof value) lastAck = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_GT(lastAck, 0);

    EXPECT_EQ(settings_test::QueryText(path, "PRAGMA quick_check"), "ok");
    LogCapture log;
    auto s = Settings::OpenFile(path);
    ASSERT_TRUE(s->IsPersistent());
    EXPECT_TRUE(s->MovedAsidePath().empty());
    EXPECT_EQ(ErrorCount(log), 0);
    EXPECT_EQ(CountMovedAside(dir), 0);
    // Every acknowledged frame is there; a later, unacknowledged frame may be too, but only
    // as a whole: all keys of one frame were committed in one transaction.
    int counter = s->GetInt("counter");
    EXPECT_GE(counter, lastAck);
    EXPECT_GT(counter, 0);
    EXPECT_EQ(s->GetFloat("counter.f"), static_cast<float>(counter) * 0.1f);
    for (int j = 0; j < kBatchKeys; ++j) EXPECT_EQ(s->GetString(BatchKey(j)), std::to_string(counter)) << j;
  }
}

namespace {

// A real store file, large enough that cutting it in half leaves pages missing.
std::string MakeRealStoreBytes(const TempDir& dir) {
  std::string path = dir / "source.db";
  {
    auto s = Settings::OpenFile(path);
    for (int i = 0; i < 400; ++i) s->SetString("key." + std::to_string(i), std::string(300, 'a' + i % 26));
    s->WaitUntilDurable();
  }
  std::string bytes = ReadBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

struct DamagedCase {
  const char* name;
  std::function<std::string(const TempDir&)> bytes;
  bool withWal;  // also leave a -wal beside it, which must move with the file
};

class SettingsDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

}  // namespace

TEST_P(SettingsDamagedTest, IsMovedAsideWithItsBytesAndAFreshStoreWorks) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "settings.db";
  const std::string original = c.bytes(dir);
  WriteBytes(path, original);
  const std::string walBytes(4096, '\x5a');
  if (c.withWal) WriteBytes(path + "-wal", walBytes);

  std::string moved;
  {
    LogCapture log;
    auto s = Settings::OpenInDirectory(dir.Path());
    ASSERT_TRUE(s->IsPersistent());
    moved = s->MovedAsidePath();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.rfind(path + ".corrupt-", 0), 0u) << moved;
    // Compared as booleans: a failure would otherwise print megabytes of bytes.
    EXPECT_TRUE(ReadBytes(moved) == original) << "moved file differs from the damaged one";
    if (c.withWal) {
      EXPECT_TRUE(ReadBytes(moved + "-wal") == walBytes) << "the -wal did not move unchanged";
      EXPECT_FALSE(ReadBytes(path + "-wal") == walBytes) << "the fresh store kept the old -wal";
    }
    EXPECT_TRUE(s->Values().empty());
    // One error line naming both paths.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].message.find(path + " "), std::string::npos) << log.Entries()[0].message;
    EXPECT_NE(log.Entries()[0].message.find(moved), std::string::npos) << log.Entries()[0].message;

    s->SetInt("fresh", 7);
    EXPECT_TRUE(s->WaitUntilDurable());
  }
  LogCapture log;
  auto s = Settings::OpenInDirectory(dir.Path());
  EXPECT_TRUE(s->MovedAsidePath().empty());
  EXPECT_EQ(s->GetInt("fresh"), 7);
  EXPECT_EQ(s->Values().size(), 1u);
  EXPECT_EQ(ErrorCount(log), 0);
  EXPECT_TRUE(ReadBytes(moved) == original) << "moved file changed";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsDamagedTest,
    ::testing::Values(
        DamagedCase{"Garbage",
                    [](const TempDir&) {
                      std::string g;
                      for (int i = 0; i < 10000; ++i) g.push_back(static_cast<char>((i * 7919) % 251));
                      return g;
                    },
                    true},
        DamagedCase{"TextFile", [](const TempDir&) { return std::string("volume=3\n"); }, false},
        DamagedCase{"TruncatedStore",
                    [](const TempDir& dir) {
                      std::string b = MakeRealStoreBytes(dir);
                      return b.substr(0, b.size() / 2);
                    },
                    false},
        DamagedCase{"StoreWithDamagedPage",
                    [](const TempDir& dir) {
                      std::string b = MakeRealStoreBytes(dir);
                      // Overwrite the middle of the file, past the header and schema pages.
                      for (size_t i = b.size() / 2; i < b.size() / 2 + 8192; ++i) b[i] = '\xff';
                      return b;
                    },
                    false},
        DamagedCase{"ForeignDatabase",
                    [](const TempDir& dir) {
                      std::string p = dir / "foreign.db";
                      sqlite3* db = nullptr;
                      sqlite3_open(p.c_str(), &db);
                      sqlite3_exec(db, "CREATE TABLE settings (a, b); INSERT INTO settings VALUES (1, 2);",
                                   nullptr, nullptr, nullptr);
                      sqlite3_close(db);
                      std::string b = ReadBytes(p);
                      std::filesystem::remove(p);
                      return b;
                    },
                    false}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(SettingsFaults, SecondDamagedStoreGetsItsOwnName) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  std::vector<std::string> moved;
  for (int round = 0; round < 2; ++round) {
    WriteBytes(path, "not a database " + std::to_string(round));
    LogCapture log;
    auto s = Settings::OpenFile(path);
    moved.push_back(s->MovedAsidePath());
  }
  ASSERT_NE(moved[0], moved[1]);
  EXPECT_EQ(ReadBytes(moved[0]), "not a database 0");
  EXPECT_EQ(ReadBytes(moved[1]), "not a database 1");
}

namespace {

struct UnusableCase {
  const char* name;
  // Prepares the temp dir and opens a store in it.
  std::function<std::unique_ptr<Settings>(const TempDir&)> open;
  const char* pathInLog;  // relative to the temp dir
};

class SettingsUnusableTest : public ::testing::TestWithParam<UnusableCase> {};

}  // namespace

TEST_P(SettingsUnusableTest, ReportsAndRunsInMemory) {
  const UnusableCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "file", "a plain file");
  LogCapture log;
  auto s = c.open(dir);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsPersistent());
  EXPECT_TRUE(s->MovedAsidePath().empty());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  EXPECT_NE(log.Entries()[0].message.find(dir / c.pathInLog), std::string::npos) << log.Entries()[0].message;

  // The session goes on in memory; saving reports that nothing reached the disk.
  s->SetInt("coins", 5);
  s->Commit();
  EXPECT_EQ(s->GetInt("coins"), 5);
  EXPECT_FALSE(s->Save());
  EXPECT_EQ(ReadBytes(dir / "file"), "a plain file");
}

INSTANTIATE_TEST_SUITE_P(
    Locations, SettingsUnusableTest,
    ::testing::Values(
        UnusableCase{"DirectoryUnderAFile",
                     [](const TempDir& d) { return Settings::OpenInDirectory(d / "file/sub"); }, "file/sub"},
        UnusableCase{"MissingParent",
                     [](const TempDir& d) { return Settings::OpenFile(d / "missing/settings.db"); },
                     "missing/settings.db"}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

// A healthy store held by another process (a second game instance) is not damaged: it must be
// left where it is, not moved aside.
TEST(SettingsFaults, LockedStoreIsLeftAloneAndTheSessionRunsInMemory) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  {
    auto s = Settings::OpenFile(path);
    s->SetInt("coins", 42);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  {
    LogCapture log;
    auto s = Settings::OpenFile(path);
    EXPECT_FALSE(s->IsPersistent());
    EXPECT_TRUE(s->MovedAsidePath().empty());
    EXPECT_TRUE(log.ContainsSubstring(path));
    EXPECT_EQ(CountMovedAside(dir), 0);
  }
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  auto s = Settings::OpenFile(path);
  EXPECT_EQ(s->GetInt("coins"), 42);
}

namespace {

// Child: fills the store until the file size limit makes writes fail like a full disk, then
// lifts the limit. Returns 0 when every expectation held, else the number of the failed one.
int DiskFullScenario(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead
  LogCapture log;
  {
    auto s = Settings::OpenFile(path);
    if (!s->IsPersistent()) return 10;
    s->SetInt("before", 1);
    if (!s->WaitUntilDurable()) return 11;

    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    small.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 12;
    s->SetString("big", std::string(256 * 1024, 'b'));
    s->SetInt("after", 2);
    for (int frame = 0; frame < 20; ++frame) {
      s->SetInt("frame", frame);
      s->Commit();
    }
    if (s->WaitUntilDurable()) return 13;  // must not claim the values are durable
    if (s->GetInt("after") != 2) return 14;
    int errors = 0;
    for (auto& e : log.Entries()) errors += e.level == LogLevel::Error;
    if (errors != 1) return 15;  // logged once per failure streak, on this thread
    if (!log.ContainsSubstring(path)) return 16;

    if (setrlimit(RLIMIT_FSIZE, &original) != 0) return 17;
    if (!s->WaitUntilDurable()) return 18;  // the kept changes are retried
    if (!log.ContainsSubstring("written again")) return 19;
  }
  auto s = Settings::OpenFile(path);
  if (!s->MovedAsidePath().empty()) return 20;
  if (s->GetInt("before") != 1 || s->GetInt("after") != 2 || s->GetInt("frame") != 19) return 21;
  if (s->GetString("big").size() != 256 * 1024) return 22;
  return 0;
}

}  // namespace

TEST(SettingsFaults, FullDiskIsReportedRetriedAndNothingIsLost) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::Log::SetConsoleEnabled(false);
    _exit(DiskFullScenario(path));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "child died from signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
}

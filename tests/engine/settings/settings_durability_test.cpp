// Save() off the main thread: it returns while the disk is held up, the writer catches up on
// its own, and what reaches the disk arrives in frame order and a frame at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/settings/settings.h"
#include "engine/settings/settings_test_support.h"

using engine::Settings;
using settings_test::EventuallyOnDisk;
using settings_test::TempDir;

TEST(SettingsDurability, SaveReturnsWhileTheDiskIsHeldAndTheWriterCatchesUp) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  auto s = Settings::OpenFile(path);
  ASSERT_TRUE(s->IsPersistent());
  s->SetInt("coins", 1);
  ASSERT_TRUE(s->WaitUntilDurable());

  // Another connection holds the write lock: nothing can reach the file until it lets go. A
  // Save that waited for the disk would come back only after the writer gave up (false).
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->SetInt("coins", 2);
  s->SetString("deal", "bought");
  EXPECT_TRUE(s->Save());
  EXPECT_FALSE(s->IsDurable());
  EXPECT_EQ(s->GetInt("coins"), 2);  // reads never wait either
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);

  EXPECT_TRUE(EventuallyOnDisk(path, "coins", "2"));
  EXPECT_TRUE(EventuallyOnDisk(path, "deal", "bought"));
  EXPECT_TRUE(s->WaitUntilDurable());
  EXPECT_TRUE(s->IsDurable());
}

TEST(SettingsDurability, FramesReachTheDiskInOrderAndWhole) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  auto s = Settings::OpenFile(path);
  ASSERT_TRUE(s->IsPersistent());
  s->SetInt("frame", 0);
  s->SetInt("copy", 0);
  ASSERT_TRUE(s->WaitUntilDurable());

  // A reader on its own connection watches the file while the frames go out: the frame number
  // never goes back, and its copy, written in the same frame, always matches it.
  constexpr int kFrames = 400;
  std::atomic<bool> done{false};
  std::string problem;
  int observations = 0;
  std::thread reader([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      problem = "cannot open a reader";
      return;
    }
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT value FROM settings WHERE key = 'frame'),"
                       "       (SELECT value FROM settings WHERE key = 'copy')",
                       -1, &q, nullptr);
    long long last = -1;
    while (problem.empty()) {
      const bool finished = done.load();
      if (sqlite3_step(q) == SQLITE_ROW) {
        const long long frame = sqlite3_column_int64(q, 0), copy = sqlite3_column_int64(q, 1);
        ++observations;
        if (frame != copy) problem = "frame " + std::to_string(frame) + " with copy " + std::to_string(copy);
        if (frame < last) problem = "frame went back from " + std::to_string(last) + " to " + std::to_string(frame);
        last = frame;
      }
      sqlite3_reset(q);
      if (finished) break;
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
  });
  for (int frame = 1; frame <= kFrames; ++frame) {
    s->SetInt("frame", frame);
    s->SetInt("copy", frame);
    if (frame % 7 == 0) {
      s->Save();
    } else {
      s->Commit();
    }
  }
  EXPECT_TRUE(s->WaitUntilDurable());
  done = true;
  reader.join();
  EXPECT_EQ(problem, "");
  EXPECT_GT(observations, 0);
  EXPECT_EQ(settings_test::QueryText(path, "SELECT value FROM settings WHERE key = 'frame'"),
            std::to_string(kFrames));
}

namespace {

constexpr int kFrameKeys = 12;

// Child: frames as the game makes them, never waiting on the disk: every frame changes a
// counter and a group of keys that all carry its number; every third frame saves. When the store
// reports everything durable at the start of a frame, the last saved frame is acknowledged.
// Frames are paced like a game's, so the writer has moments with nothing left to sync.
[[noreturn]] void PlayUntilKilled(const std::string& path, int ackFd) {
  auto s = Settings::OpenFile(path);
  int saved = 0, acked = 0;
  for (int frame = 1;; ++frame) {
    // A game's frame later: the writer has had time to catch up, as it must within 50 ms.
    if (saved > acked && s->IsDurable()) {
      acked = saved;
      if (write(ackFd, &acked, sizeof acked) != sizeof acked) _exit(4);
    }
    s->SetInt("frame", frame);
    for (int j = 0; j < kFrameKeys; ++j) s->SetInt("key." + std::to_string(j), frame);
    if (frame % 3 == 0) {
      s->Save();
      saved = frame;
    } else {
      s->Commit();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

}  // namespace

// Kills land while saves are in flight: what was reported durable is there, and whatever else
// made it is whole frames only.
TEST(SettingsDurability, AKillWithSavesInFlightKeepsWholeFramesAndEveryDurableOne) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  for (int acksWanted : {1, 4, 12}) {
    SCOPED_TRACE("killed after " + std::to_string(acksWanted) + " durable saves");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PlayUntilKilled(path, fds[1]);
    }
    close(fds[1]);
    int lastAck = 0, value = 0;
    for (int acks = 0; acks < acksWanted && read(fds[0], &value, sizeof value) == sizeof value; ++acks)
      lastAck = value;
    kill(pid, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) lastAck = value;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(lastAck, 0);

    auto s = Settings::OpenFile(path);
    ASSERT_TRUE(s->IsPersistent());
    const int frame = s->GetInt("frame");
    EXPECT_GE(frame, lastAck);
    for (int j = 0; j < kFrameKeys; ++j) EXPECT_EQ(s->GetInt("key." + std::to_string(j)), frame) << j;
  }
}

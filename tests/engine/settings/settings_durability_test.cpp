// Save() off the main thread: it returns while the disk is held up, the writer catches up on
// its own, and what reaches the disk arrives in frame order and a frame at a time.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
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

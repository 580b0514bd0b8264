// What a start finds where the settings store should be, and what it makes of it: a store
// whose creation was killed half-way, a rollback journal left by a killed writer, a directory
// in the store's place, a data directory that cannot be written. Only an unusable directory
// keeps the session in memory; everything else ends with a store that saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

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

int WarningsOrWorse(const LogCapture& log) {
  int n = 0;
  for (auto& e : log.Entries()) n += e.level >= LogLevel::Warning;
  return n;
}

std::string AllLines(const LogCapture& log) {
  std::string out;
  for (auto& e : log.Entries()) out += e.message + "\n";
  return out;
}

// Waits for a child that is expected to kill itself; false (with a failure) otherwise.
bool DiedBySigkill(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "waitpid failed";
    return false;
  }
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    ADD_FAILURE() << "the child was not killed (exit " << WEXITSTATUS(status) << ")";
    return false;
  }
  return true;
}

// --- a file system layer that kills the process at its n-th write, sync or truncate ---------

sqlite3_vfs* realVfs = nullptr;
std::atomic<int> fileOps{0};
int killAtOp = 0;  // 0: never

struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<CountingFile*>(f)->real;
}

void CountOp() {
  if (++fileOps == killAtOp) kill(getpid(), SIGKILL);
}

int FileClose(sqlite3_file* f) {
  return Real(f)->pMethods->xClose(Real(f));
}
int FileRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int FileWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  CountOp();
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int FileTruncate(sqlite3_file* f, sqlite3_int64 size) {
  CountOp();
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int FileSync(sqlite3_file* f, int flags) {
  CountOp();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int FileLock(sqlite3_file* f, int l) {
  return Real(f)->pMethods->xLock(Real(f), l);
}
int FileUnlock(sqlite3_file* f, int l) {
  return Real(f)->pMethods->xUnlock(Real(f), l);
}
int FileCheckReserved(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int FileSectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int FileDevice(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int FileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int FileShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void FileShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int FileShmUnmap(sqlite3_file* f, int del) {
  return Real(f)->pMethods->xShmUnmap(Real(f), del);
}
int FileFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  return Real(f)->pMethods->xFetch(Real(f), o, n, p);
}
int FileUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), o, p);
}

sqlite3_io_methods countingMethods = {
    3,           FileClose,      FileRead,          FileWrite,   FileTruncate,   FileSync,   FileSize,
    FileLock,    FileUnlock,     FileCheckReserved, FileControl, FileSectorSize, FileDevice, FileShmMap,
    FileShmLock, FileShmBarrier, FileShmUnmap,      FileFetch,   FileUnfetch};

int VfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* cf = reinterpret_cast<CountingFile*>(f);
  cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
  cf->base.pMethods = nullptr;
  int rc = realVfs->xOpen(realVfs, name, cf->real, flags, outFlags);
  if (cf->real->pMethods) cf->base.pMethods = &countingMethods;
  return rc;
}
int VfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  CountOp();
  return realVfs->xDelete(realVfs, name, syncDir);
}
int VfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return realVfs->xAccess(realVfs, name, flags, out);
}
int VfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return realVfs->xFullPathname(realVfs, name, n, out);
}
int VfsRandomness(sqlite3_vfs*, int n, char* out) {
  return realVfs->xRandomness(realVfs, n, out);
}
int VfsSleep(sqlite3_vfs*, int us) {
  return realVfs->xSleep(realVfs, us);
}
int VfsCurrentTime(sqlite3_vfs*, double* out) {
  return realVfs->xCurrentTime(realVfs, out);
}
int VfsLastError(sqlite3_vfs*, int n, char* out) {
  return realVfs->xGetLastError(realVfs, n, out);
}
int VfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return realVfs->xCurrentTimeInt64(realVfs, out);
}

// Makes the counting layer SQLite's default in this process (a forked child).
void UseCountingFiles(int killAt) {
  static sqlite3_vfs vfs;
  realVfs = sqlite3_vfs_find(nullptr);
  std::memset(&vfs, 0, sizeof vfs);
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + realVfs->szOsFile;
  vfs.mxPathname = realVfs->mxPathname;
  vfs.zName = "counting";
  vfs.xOpen = VfsOpen;
  vfs.xDelete = VfsDelete;
  vfs.xAccess = VfsAccess;
  vfs.xFullPathname = VfsFullPathname;
  vfs.xRandomness = VfsRandomness;
  vfs.xSleep = VfsSleep;
  vfs.xCurrentTime = VfsCurrentTime;
  vfs.xGetLastError = VfsLastError;
  vfs.xCurrentTimeInt64 = VfsCurrentTimeInt64;
  killAtOp = killAt;
  fileOps = 0;
  sqlite3_vfs_register(&vfs, 1);
}

// Child: creates the store in `dir`, saves one value, closes it; writes how many file
// operations that took to `countFile` (when it lives to tell).
[[noreturn]] void CreateStore(const std::string& dir, int killAt, const std::string& countFile) {
  engine::Log::SetConsoleEnabled(false);
  UseCountingFiles(killAt);
  {
    auto s = Settings::OpenInDirectory(dir);
    if (!s->IsPersistent()) _exit(2);
    s->SetInt("coins", 7);
    if (!s->WaitUntilDurable()) _exit(3);
  }
  if (FILE* f = std::fopen(countFile.c_str(), "w")) {
    std::fprintf(f, "%d", fileOps.load());
    std::fclose(f);
  }
  _exit(0);
}

}  // namespace

// Whenever a kill lands while the store is created (and its first value written), the next
// start finds a store it can use and keeps saving: a half-made store is rolled back, never
// reported unavailable.
TEST(SettingsOpen, AKillAtAnyPointOfTheStoresCreationLeavesAStoreTheNextStartUses) {
  TempDir scratch;
  const std::string countFile = scratch / "ops";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) CreateStore(scratch / "count", 0, countFile);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the counting run failed";
  const int ops = std::stoi(ReadBytes(countFile));
  ASSERT_GT(ops, 3);

  int hotJournals = 0;
  for (int killAt = 1; killAt <= ops; ++killAt) {
    SCOPED_TRACE("killed at file operation " + std::to_string(killAt) + " of " + std::to_string(ops));
    TempDir dir;
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) CreateStore(dir.Path(), killAt, dir / "unused");
    ASSERT_TRUE(DiedBySigkill(pid));
    hotJournals += std::filesystem::exists(dir / "settings.db-journal");

    LogCapture log;
    {
      auto s = Settings::OpenInDirectory(dir.Path());
      EXPECT_TRUE(s->IsPersistent()) << AllLines(log);
      EXPECT_TRUE(s->MovedAsidePath().empty()) << AllLines(log);
      EXPECT_EQ(WarningsOrWorse(log), 0) << AllLines(log);
      const int coins = s->GetInt("coins", 0);
      EXPECT_TRUE(coins == 0 || coins == 7) << coins;
      s->SetInt("coins", 8);
      EXPECT_TRUE(s->WaitUntilDurable());
    }
    auto again = Settings::OpenInDirectory(dir.Path());
    EXPECT_EQ(again->GetInt("coins"), 8);
    EXPECT_EQ(settings_test::QueryText(dir / "settings.db", "PRAGMA integrity_check"), "ok");
  }
  // The kills must have met the window this test is about at least once.
  EXPECT_GT(hotJournals, 0);
}

namespace {

// Child: a store file in rollback-journal mode (as before a switch to WAL) with one committed
// value, then a big change whose pages spill into the file before the process dies.
[[noreturn]] void DieMidTransaction(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
  const char* setup =
      "PRAGMA journal_mode=DELETE;"
      "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
      "INSERT INTO settings VALUES ('coins', 'int', 42);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
      " INSERT INTO settings SELECT 'pad.' || i, 'string', printf('%.200c', 'x') FROM n;";
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
  const char* change =
      "PRAGMA cache_size=1; BEGIN;"
      "UPDATE settings SET value = 99 WHERE key = 'coins';"
      "UPDATE settings SET value = 'y' || value WHERE type = 'string';";
  if (sqlite3_exec(db, change, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
  kill(getpid(), SIGKILL);
  _exit(5);
}

}  // namespace

TEST(SettingsOpen, AHotJournalLeftByAKilledWriterIsRolledBackAndTheStoreKeepsSaving) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) DieMidTransaction(path);
  ASSERT_TRUE(DiedBySigkill(pid));
  ASSERT_TRUE(std::filesystem::exists(path + "-journal")) << "no hot journal was left";

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    LogCapture log;
    auto s = Settings::OpenFile(path);
    ASSERT_TRUE(s->IsPersistent()) << AllLines(log);
    EXPECT_TRUE(s->MovedAsidePath().empty());
    EXPECT_EQ(WarningsOrWorse(log), 0) << AllLines(log);
    EXPECT_EQ(s->GetInt("coins"), 42 + start);  // the unfinished change is gone
    EXPECT_EQ(s->GetString("pad.1"), std::string(200, 'x'));
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    s->SetInt("coins", 43);
    EXPECT_TRUE(s->WaitUntilDurable());
  }
}

namespace {

struct StartCase {
  const char* name;
  // Prepares the data directory (made empty) and returns false to skip, with `why` set.
  std::function<bool(const TempDir&, std::string& why)> prepare;
  bool persistent;
  bool movedAside;
  const char* cause;  // in the error line
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsStartTest : public ::testing::TestWithParam<StartCase> {};

// True when the process can still create files in `dir` (root ignores permission bits).
bool CanWriteInto(const std::string& dir) {
  const std::string probe = dir + "/.probe";
  FILE* f = std::fopen(probe.c_str(), "w");
  if (!f) return false;
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

}  // namespace

TEST_P(SettingsStartTest, TheLogNamesTheCauseOnEveryStart) {
  const StartCase& c = GetParam();
  TempDir root;
  const std::string dataDir = root / "data";
  std::filesystem::create_directory(dataDir);
  struct Restore {  // the temp dir must be removable again
    std::string dir;
    ~Restore() { chmod(dir.c_str(), 0755); }
  } restore{dataDir};
  std::string why;
  if (!c.prepare(root, why)) GTEST_SKIP() << why;

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    LogCapture log;
    auto s = Settings::OpenInDirectory(dataDir);
    EXPECT_EQ(s->IsPersistent(), c.persistent) << AllLines(log);
    if (c.movedAside && start == 0) {
      ASSERT_FALSE(s->MovedAsidePath().empty()) << AllLines(log);
      EXPECT_TRUE(std::filesystem::exists(s->MovedAsidePath()));
    } else {
      EXPECT_TRUE(s->MovedAsidePath().empty()) << AllLines(log);
    }
    if (start == 0 || !c.persistent) {
      // One error line, with the path and the real cause.
      ASSERT_EQ(WarningsOrWorse(log), 1) << AllLines(log);
      EXPECT_NE(AllLines(log).find(dataDir), std::string::npos) << AllLines(log);
      EXPECT_NE(AllLines(log).find(c.cause), std::string::npos) << AllLines(log);
    } else {
      EXPECT_EQ(WarningsOrWorse(log), 0) << AllLines(log);  // the fresh store is fine
    }
    s->SetInt("coins", 3);
    EXPECT_EQ(s->Save(), c.persistent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, SettingsStartTest,
    ::testing::Values(StartCase{"DirectoryInTheStoresPlace",
                                [](const TempDir& root, std::string&) {
                                  std::filesystem::create_directory(root / "data/settings.db");
                                  return true;
                                },
                                true, true, "is a directory"},
                      StartCase{"GarbageFile",
                                [](const TempDir& root, std::string&) {
                                  WriteBytes(root / "data/settings.db", std::string(5000, '\x17'));
                                  return true;
                                },
                                true, true, "is damaged"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The directory in the store's place is moved aside whole, with what it held.
TEST(SettingsOpen, ADirectoryInTheStoresPlaceIsMovedAsideWithItsContents) {
  TempDir dir;
  std::filesystem::create_directories(dir / "settings.db/inside");
  WriteBytes(dir / "settings.db/inside/note", "kept");
  LogCapture log;
  auto s = Settings::OpenInDirectory(dir.Path());
  ASSERT_TRUE(s->IsPersistent()) << AllLines(log);
  ASSERT_FALSE(s->MovedAsidePath().empty());
  EXPECT_EQ(ReadBytes(s->MovedAsidePath() + "/inside/note"), "kept");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "settings.db"));
}

namespace {

// The checks of one start in a read-only data directory; 0 when all held, else which failed.
int ReadOnlyStart(const std::string& dataDir) {
  LogCapture log;
  auto s = Settings::OpenInDirectory(dataDir);
  if (s->IsPersistent()) return 10;
  if (!s->MovedAsidePath().empty()) return 11;
  if (WarningsOrWorse(log) != 1) return 12;
  const std::string lines = AllLines(log);
  if (lines.find(dataDir + " is read-only") == std::string::npos) return 13;
  if (lines.find("kept in memory only") == std::string::npos) return 14;
  s->SetInt("coins", 3);
  if (s->Save()) return 15;
  return 0;
}

}  // namespace

// Nothing can be saved when the data directory is read-only: the session runs in memory and
// every start says why, naming the directory. A store already there is left as it is.
TEST(SettingsOpen, AReadOnlyDataDirectoryRunsInMemoryAndSaysSoOnEveryStart) {
  for (bool withStore : {false, true}) {
    SCOPED_TRACE(withStore ? "with a store in it" : "empty");
    TempDir root;
    const std::string dataDir = root / "data";
    std::filesystem::create_directory(dataDir);
    if (withStore) {
      auto s = Settings::OpenInDirectory(dataDir);
      s->SetInt("coins", 1);
    }
    const std::string before = withStore ? ReadBytes(dataDir + "/settings.db") : "";
    chmod(root.Path().c_str(), 0755);
    chmod(dataDir.c_str(), 0555);
    struct Restore {
      std::string dir;
      ~Restore() { chmod(dir.c_str(), 0755); }
    } restore{dataDir};

    // Permission bits do not stop root: then the starts run as an unprivileged user.
    const bool asNobody = CanWriteInto(dataDir);
    if (asNobody && geteuid() != 0) GTEST_SKIP() << "the read-only directory can be written anyway";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      engine::Log::SetConsoleEnabled(false);
      if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
      if (CanWriteInto(dataDir)) _exit(3);
      for (int start = 0; start < 2; ++start)
        if (int failed = ReadOnlyStart(dataDir)) _exit(failed + start * 10);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check " << WEXITSTATUS(status);
    if (withStore) {
      EXPECT_TRUE(ReadBytes(dataDir + "/settings.db") == before) << "the store was changed";
    }
  }
}

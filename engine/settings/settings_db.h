#pragma once
// One SQLite settings file: a single table of (key, type, value). Not thread-safe; it is used
// by one thread at a time (opened on the main thread, then owned by the settings writer).
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings/settings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One frame's changes as the frame hands them over: a clear-all first (when DeleteAll ran),
// then each changed key with its value, or nullopt when it was deleted.
struct SettingsBatch {
  bool deleteAll = false;
  std::vector<std::pair<std::string, std::optional<SettingValue>>> changes;
};

// Several batches folded together in order: what one transaction writes.
struct SettingsChangeSet {
  bool deleteAll = false;
  std::map<std::string, std::optional<SettingValue>> changes;

  void Merge(SettingsBatch&& later);
  bool Empty() const { return !deleteAll && changes.empty(); }
  void Clear();
};

enum class SettingsOpenResult {
  Ok,
  Corrupt,      // the file's content is the problem (not a database, damaged, foreign schema)
  NotAFile,     // something else (a directory) stands where the file belongs
  Unavailable,  // the environment is (read-only file, locked by another process, I/O error)
};

class SettingsDb {
 public:
  SettingsDb() = default;
  ~SettingsDb();
  SettingsDb(const SettingsDb&) = delete;
  SettingsDb& operator=(const SettingsDb&) = delete;

  // Opens or creates the file, runs the integrity check, switches to WAL with full sync and
  // loads every row into `values`. An unfinished transaction left by a killed process (a hot
  // rollback journal) is rolled back first. On failure the connection is closed again and
  // `error` says why.
  SettingsOpenResult Open(const std::string& path, std::map<std::string, SettingValue>& values,
                          std::string& error);
  // Writes the changes in one transaction; on failure nothing of them is written.
  bool Apply(const SettingsChangeSet& changes, std::string& error);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

 private:
  bool Exec(const char* sql, std::string& error);
  std::string Message() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine

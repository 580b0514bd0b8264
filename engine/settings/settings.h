#pragma once
// The settings store: typed int/float/string values by key, kept for the player between
// runs. Reads come from an in-memory copy; writes mark keys dirty and, at the end of every
// frame that changed something (Commit), the changed keys go to one writer thread that owns
// the SQLite connection and commits them in one transaction, so what one frame changed is on
// disk as a whole or not at all. No call here waits on the disk except WaitUntilDurable():
// Save() only marks a durability point that the writer reaches within a few milliseconds.
// Typed reads of a key stored with another type give the default.
// Used from the main thread only; the writer thread never touches the fields below.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using SettingValue = std::variant<int, float, std::string>;

class SettingsBackend;

class Settings {
 public:
  // Kept in memory only (tests).
  static std::unique_ptr<Settings> InMemory();
  // "<dir>/settings.db"; the directory is created when missing.
  static std::unique_ptr<Settings> OpenInDirectory(const std::string& dir);
  // Opens (or creates) a store file. An unfinished transaction left by a killed process is
  // rolled back. A file that is damaged or not a settings database, or a directory standing in
  // its place, is moved aside (never deleted, see MovedAsidePath), logged with both paths, and
  // a fresh store starts. When the store cannot be used where it is (its directory missing or
  // read-only, the file read-only or locked by another process) it is left alone, the cause is
  // logged on every start and the store runs in memory for this session (IsPersistent() is
  // false, Save() returns false).
  static std::unique_ptr<Settings> OpenFile(const std::string& path);
  // The running engine's store.
  static Settings& Current();

  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  // Reads for values the game relies on, from a store that may be damaged or edited: a stored
  // value outside [min, max] is logged as damaged and clamped into the range; a float that is
  // not a number or infinite is logged and gives `defaultValue` (so does a missing key).
  int GetIntInRange(const std::string& key, int defaultValue, int min, int max) const;
  float GetFloatInRange(const std::string& key, float defaultValue, float min, float max) const;
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Counts every change to the values (each write, delete, clear): a reader that remembers
  // what it last saw needs no look-up while this stays the same.
  uint64_t Revision() const { return revision_; }

  // Hands this frame's changes to the writer (called by the engine at frame end).
  void Commit();
  // A durability point: Commit, and make sure the writer is awake to sync it. Never waits on
  // the disk. False when the store runs in memory because its file could not be used, or the
  // writer's last write failed (logged; it keeps the changes and retries them). Always true
  // for InMemory().
  bool Save();
  // Commit, then wait until every handed-over change is durable (shutdown, tests, tools).
  // False when something could not be written or the store runs in memory because its file
  // could not be used. Always true for InMemory().
  bool WaitUntilDurable();
  // Everything handed over so far is on disk (true for a store without a file). Does not wait.
  bool IsDurable() const;

  const std::map<std::string, SettingValue>& Values() const { return values_; }
  const std::string& Path() const { return path_; }
  bool IsPersistent() const { return backend_ != nullptr; }
  // Where a damaged store found at open was moved; empty when none was.
  const std::string& MovedAsidePath() const { return movedAsidePath_; }

 private:
  Settings() = default;
  void Set(const std::string& key, SettingValue value);

  std::map<std::string, SettingValue> values_;
  std::set<std::string> dirty_;
  uint64_t revision_ = 0;
  bool clearAll_ = false;
  std::string path_;
  std::string movedAsidePath_;
  bool unavailable_ = false;  // a file was asked for but could not be used
  std::unique_ptr<SettingsBackend> backend_;
};

}  // namespace engine

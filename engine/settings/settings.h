#pragma once
// The settings store: typed int/float/string values by key, kept for the player between
// runs. Reads come from an in-memory copy; writes mark keys dirty and, at the end of every
// frame that changed something (Commit), the changed keys go to one writer thread that owns
// the SQLite connection and commits them in one transaction. Save() waits until everything
// handed over is durable. Typed reads of a key stored with another type give the default.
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
  // Opens (or creates) a store file. A file that cannot be opened or fails its integrity
  // check is moved aside (never deleted), logged with both paths, and a fresh store starts.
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
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Hands this frame's changes to the writer (called by the engine at frame end).
  void Commit();
  // Commit, then wait until every handed-over change is durable.
  void Save();

  const std::map<std::string, SettingValue>& Values() const { return values_; }
  const std::string& Path() const { return path_; }
  bool IsPersistent() const { return backend_ != nullptr; }

 private:
  Settings() = default;
  void Set(const std::string& key, SettingValue value);

  std::map<std::string, SettingValue> values_;
  std::set<std::string> dirty_;
  bool clearAll_ = false;
  std::string path_;
  std::unique_ptr<SettingsBackend> backend_;
};

}  // namespace engine

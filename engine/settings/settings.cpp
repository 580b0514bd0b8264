/*
 * Keeps the game's settings in memory and passes changes to a writer thread that stores them in a
 * database file. Reads and writes touch only the map of values; a write also marks its key dirty,
 * and Commit turns the marks into one batch for the backend. Opening loads the stored values,
 * moves a damaged store aside and tries once more, and otherwise carries on without a backend, in
 * memory only.
 */
#include "engine/settings/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/settings/settings_backend.h"
#include "engine/settings/settings_db.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// SQLite's companions of a database file. They move with it: a leftover -wal next to a fresh
// file could be replayed into it, and the moved copy stays openable with its log.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  if (fs::exists(base, ec)) return true;
  for (const char* suffix : kSidecars) {
    if (fs::exists(base + suffix, ec)) return true;
  }
  return false;
}

// Renames `path` (and its sidecars) to "<path>.corrupt-<timestamp>[-n]".
bool MoveAside(const std::string& path, std::string& moved, std::string& error) {
  std::string base = path + ".corrupt-" + Timestamp();
  moved = base;
  // The names of the sidecars are tested as well, so an earlier moved copy is not overwritten. A
  // second move within the same second gets "-2", the next "-3".
  for (int n = 2; AnyExists(moved); ++n) moved = base + "-" + std::to_string(n);
  std::error_code ec;
  // The main file goes first: if this fails, nothing has moved. A sidecar failing later leaves the
  // main file under its new name, and the caller then stays in memory.
  fs::rename(path, moved, ec);
  if (ec) {
    error = "cannot rename it to " + moved + ": " + ec.message();
    return false;
  }
  for (const char* suffix : kSidecars) {
    std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, moved + suffix, ec);
    if (ec) {
      error = "cannot rename " + from + " to " + moved + suffix + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// Why files cannot be made in the store's directory; empty when they can. Only this keeps a
// session in memory for good: whatever stands at the store's own path can be moved aside.
std::string DirectoryProblem(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare file name such as "settings.db" has an empty parent, which means the working directory.
  const std::string dir = parent.empty() ? std::string(".") : parent.string();
  std::error_code ec;
  const auto status = fs::status(dir, ec);
  if (!fs::exists(status)) return "its directory " + dir + " does not exist";
  if (!fs::is_directory(status)) return dir + " is not a directory";
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    // Saved at once, since building the strings below may change errno.
    const int err = errno;
    if (err == EACCES || err == EROFS || err == EPERM)
      return "its directory " + dir + " is read-only (" + std::strerror(err) + ")";
    return "its directory " + dir + " cannot be written (" + std::strerror(err) + ")";
  }
  return {};
}

}  // namespace

std::unique_ptr<Settings> Settings::InMemory() {
  return std::unique_ptr<Settings>(new Settings());
}

std::unique_ptr<Settings> Settings::OpenInDirectory(const std::string& dir) {
  std::string path = (dir.empty() ? std::string(".") : dir) + "/settings.db";
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  // Can only be set by create_directories above; an existing directory is not an error.
  if (ec) {
    auto s = InMemory();
    s->path_ = path;
    s->unavailable_ = true;
    Log::Error("Settings: cannot create the directory " + dir + " (" + ec.message() +
               "); settings are kept in memory only and will not be saved");
    return s;
  }
  return OpenFile(path);
}

std::unique_ptr<Settings> Settings::OpenFile(const std::string& path) {
  auto s = InMemory();
  s->path_ = path;
  auto db = std::make_unique<SettingsDb>();
  // Checked before opening, so a directory problem leads straight to memory-only mode and never to
  // moving the store aside.
  std::string error = DirectoryProblem(path);
  SettingsOpenResult result =
      error.empty() ? db->Open(path, s->values_, error) : SettingsOpenResult::Unavailable;
  if (result == SettingsOpenResult::Corrupt || result == SettingsOpenResult::NotAFile) {
    std::string moved, moveError;
    if (MoveAside(path, moved, moveError)) {
      s->movedAsidePath_ = moved;
      const std::string what = result == SettingsOpenResult::NotAFile
                                   ? "Settings: " + path + " " + error
                                   : "Settings: the store " + path + " is damaged (" + error + ")";
      Log::Error(what + "; moved it to " + moved + " and started a fresh store");
      // One retry only: if the fresh store fails too, its result and error lead to the memory-only
      // path below.
      result = db->Open(path, s->values_, error);
    } else {
      error += "; it could not be moved aside: " + moveError;
    }
  }
  if (result == SettingsOpenResult::Ok) {
    try {
      s->backend_ = std::make_unique<SettingsBackend>(std::move(db), path);
      return s;
    } catch (const std::system_error& e) {
      error = std::string("cannot start the writer thread: ") + e.what();
    }
  }
  // The values may already be loaded when the writer thread fails to start. They are dropped, so
  // an unavailable store always begins empty and reads give their defaults.
  s->values_.clear();
  s->unavailable_ = true;
  Log::Error("Settings: cannot use " + path + " (" + error +
             "); settings are kept in memory only and will not be saved");
  return s;
}

Settings& Settings::Current() {
  return Engine::Current().GetSettings();
}

// Commits what is still dirty and waits for it before the writer goes, so changes made without a
// Save are handed over too. An in-memory store has nothing to wait for.
Settings::~Settings() {
  if (!backend_) return;
  WaitUntilDurable();
  backend_.reset();  // joins the writer and logs its last lines
}

// The stored type must match exactly: a key written with SetFloat gives the default here, with no
// conversion.
int Settings::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float Settings::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string Settings::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

namespace {

std::string Text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

void LogDamaged(const std::string& key, const std::string& held, const std::string& range,
                const std::string& used) {
  Log::Warning("Settings: \"" + key + "\" holds " + held + ", " + range + "; the value is damaged, using " +
               used);
}

}  // namespace

// With a range of 0..10, a stored 42 is logged and read as 10. The store itself is not corrected,
// so each such read logs again. A default outside the range is clamped in the same way.
int Settings::GetIntInRange(const std::string& key, int def, int min, int max) const {
  const int v = GetInt(key, def);
  if (v >= min && v <= max) return v;
  const int used = std::clamp(v, min, max);
  LogDamaged(key, std::to_string(v), "outside " + std::to_string(min) + ".." + std::to_string(max),
             std::to_string(used));
  return used;
}

float Settings::GetFloatInRange(const std::string& key, float def, float min, float max) const {
  const float v = GetFloat(key, def);
  // Must come before the range test: NaN fails both comparisons and std::clamp would return it
  // unchanged. The default is given back as it is, without clamping.
  if (!std::isfinite(v)) {
    LogDamaged(key, Text(v), "not a finite number", Text(def));
    return def;
  }
  if (v >= min && v <= max) return v;
  const float used = std::clamp(v, min, max);
  LogDamaged(key, Text(v), "outside " + Text(min) + ".." + Text(max), Text(used));
  return used;
}

void Settings::Set(const std::string& key, SettingValue value) {
  values_[key] = std::move(value);
  // Only the key is remembered; Commit looks up the value, so several writes between two commits
  // send just the last one. The revision rises even when the value is the same.
  dirty_.insert(key);
  ++revision_;
}

void Settings::SetInt(const std::string& key, int value) {
  Set(key, value);
}
void Settings::SetFloat(const std::string& key, float value) {
  Set(key, value);
}
void Settings::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}
bool Settings::HasKey(const std::string& key) const {
  return values_.count(key) > 0;
}

void Settings::DeleteKey(const std::string& key) {
  // Deleting an absent key leaves no mark and no new revision.
  if (values_.erase(key)) {
    dirty_.insert(key);
    ++revision_;
  }
}

void Settings::DeleteAll() {
  values_.clear();
  // The flag covers earlier marks. A Set after this marks its key again, so the next batch carries
  // both the flag and the new value.
  dirty_.clear();
  clearAll_ = true;
  ++revision_;
}

void Settings::Commit() {
  if (backend_ && (clearAll_ || !dirty_.empty())) {
    SettingsBatch batch;
    batch.deleteAll = clearAll_;
    batch.changes.reserve(dirty_.size());
    while (!dirty_.empty()) {
      // Extracting the node lets the key be moved out; elements of a set are const and could only
      // be copied.
      std::string key = std::move(dirty_.extract(dirty_.begin()).value());
      auto it = values_.find(key);
      if (it == values_.end()) {
        // A dirty key with no value was deleted, which the batch records as nullopt.
        batch.changes.emplace_back(std::move(key), std::nullopt);
      } else {
        batch.changes.emplace_back(std::move(key), it->second);
      }
    }
    backend_->Hand(std::move(batch));
  }
  // Also runs without a backend, so the marks of an in-memory store do not pile up.
  dirty_.clear();
  clearAll_ = false;
  if (backend_) backend_->DrainLog();
}

bool Settings::Save() {
  Commit();
  // True for a store meant to live in memory, false for one that fell back to it after a failed
  // open.
  if (!backend_) return !unavailable_;
  return backend_->Nudge();
}

bool Settings::WaitUntilDurable() {
  Commit();
  if (!backend_) return !unavailable_;
  bool ok = backend_->Flush();
  backend_->DrainLog();
  return ok;
}

// Asks the backend alone and commits nothing, so keys still marked dirty are not considered; call
// it after Commit or Save. Without a backend it is true, even when the store was unavailable.
bool Settings::IsDurable() const {
  return !backend_ || backend_->Written();
}

}  // namespace engine

#include "engine/settings/settings_db.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

// The type column keeps what the game wrote, so a typed read of another type still gets its
// default after a restart. Floats are stored as their 32-bit pattern: exact for every value,
// including -0 and NaN (SQLite turns a NaN REAL into NULL).
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

bool IsContentError(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

SettingsOpenResult Classify(int rc) {
  return IsContentError(rc) ? SettingsOpenResult::Corrupt : SettingsOpenResult::Unavailable;
}

// Binds one value as (type, value) into parameters 2 and 3. The statement is stepped before
// the value goes away, so text is bound without a copy.
void BindValue(sqlite3_stmt* stmt, const SettingValue& value) {
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_text(stmt, 2, kTypeInt, -1, SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_text(stmt, 2, kTypeFloat, -1, SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 3, static_cast<sqlite3_int64>(std::bit_cast<std::uint32_t>(*f)));
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_text(stmt, 2, kTypeString, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
}

// Reads one row back; false when the row is not one this store could have written.
bool ReadValue(sqlite3_stmt* stmt, SettingValue& out) {
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
  if (!type) return false;
  std::string_view t(type);
  int valueType = sqlite3_column_type(stmt, 2);
  if (t == kTypeInt) {
    if (valueType != SQLITE_INTEGER) return false;
    sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (t == kTypeFloat) {
    if (valueType != SQLITE_INTEGER) return false;
    sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v < 0 || v > std::numeric_limits<std::uint32_t>::max()) return false;
    out = std::bit_cast<float>(static_cast<std::uint32_t>(v));
    return true;
  }
  if (t == kTypeString) {
    if (valueType != SQLITE_TEXT) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
    out = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
    return true;
  }
  return false;
}

// Runs `sql` and returns its first column of the first row; false with `rc` on error.
bool QueryOne(sqlite3* db, const char* sql, std::string& out, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    out = t ? t : "";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_OK || rc == SQLITE_DONE;
}

std::string ErrorText(sqlite3* db) {
  if (!db) return "out of memory";
  return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// Checks an existing file. The connection is writable, because only a writable connection
// rolls back a hot journal (a process killed mid-transaction, e.g. while the store was being
// created, before the switch to WAL); a read-only one fails on it for good. Nothing else is
// written to a file that may yet be moved aside: the connection is query-only (no table made in
// a foreign database, no journal mode switched) and does not checkpoint a log into the file
// when it closes.
SettingsOpenResult CheckExisting(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  struct Closer {
    sqlite3*& db;
    ~Closer() { sqlite3_close(db); }
  } closer{db};
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    error = "cannot open: " + ErrorText(db);
    return Classify(rc);
  }
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
    return SettingsOpenResult::Unavailable;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  // Another process holding the file (a second instance) gets a moment to let go; after that
  // the file is left alone rather than treated as damaged.
  sqlite3_busy_timeout(db, 1000);

  // A file that is not a database fails here with NOTADB.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  std::string firstLine;
  int lines = 0;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
      if (lines++ == 0) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        firstLine = t ? t : "";
      }
    }
    sqlite3_finalize(check);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    error = "integrity check failed: " + ErrorText(db);
    return Classify(rc);
  }
  if (lines != 1 || firstLine != "ok") {
    // The report can run to many lines; the log gets the start of it on one line.
    for (char& ch : firstLine) {
      if (ch == '\n') ch = ' ';
    }
    if (firstLine.size() > 160) firstLine = firstLine.substr(0, 160) + "...";
    error = "integrity check failed: " + firstLine;
    return SettingsOpenResult::Corrupt;
  }

  // Ours, or empty: anything else belongs to someone else and is not written into.
  std::string tables, ours;
  if (!QueryOne(db, "SELECT count(*) FROM sqlite_schema", tables, rc) ||
      !QueryOne(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", ours,
                rc)) {
    error = "cannot read the schema: " + ErrorText(db);
    return Classify(rc);
  }
  if (tables == "0") return SettingsOpenResult::Ok;
  if (ours != "1") {
    error = "not a settings store (no settings table)";
    return SettingsOpenResult::Corrupt;
  }
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    error = "unexpected table layout: " + ErrorText(db);
    return (rc & 0xff) == SQLITE_ERROR ? SettingsOpenResult::Corrupt : Classify(rc);
  }
  return SettingsOpenResult::Ok;
}

}  // namespace

void SettingsChangeSet::Merge(SettingsBatch&& later) {
  if (later.deleteAll) {
    changes.clear();
    deleteAll = true;
  }
  for (auto& [key, value] : later.changes) changes.insert_or_assign(std::move(key), std::move(value));
}

void SettingsChangeSet::Clear() {
  deleteAll = false;
  changes.clear();
}

SettingsDb::~SettingsDb() {
  Close();
}

void SettingsDb::Close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(deleteAll_);
  upsert_ = delete_ = deleteAll_ = nullptr;
  // Closing the last connection checkpoints the WAL into the main file and removes it.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

std::string SettingsDb::Message() const {
  return ErrorText(db_);
}

bool SettingsDb::Exec(const char* sql, std::string& error) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  error = Message();
  return false;
}

SettingsOpenResult SettingsDb::Open(const std::string& path, std::map<std::string, SettingValue>& values,
                                    std::string& error) {
  Close();
  values.clear();
  auto fail = [&](SettingsOpenResult result, std::string why) {
    error = std::move(why);
    Close();
    return result;
  };

  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error =
        std::filesystem::is_directory(status) ? "is a directory, not a store file" : "is not a regular file";
    return SettingsOpenResult::NotAFile;
  }
  if (std::filesystem::exists(status) || (ec && ec != std::errc::no_such_file_or_directory)) {
    SettingsOpenResult checked = CheckExisting(path, error);
    if (checked != SettingsOpenResult::Ok) return checked;
  }

  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(Classify(rc), "cannot open: " + Message());
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 1000);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    return fail(SettingsOpenResult::Unavailable, "the file is read-only");
  }

  // WAL: a commit appends to the log and a torn append is discarded on the next open, so a
  // killed process never damages the store. FULL syncs the log on every commit.
  sqlite3_stmt* mode = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
  if (rc != SQLITE_OK) return fail(Classify(rc), "cannot set the journal mode: " + Message());
  std::string journal;
  if ((rc = sqlite3_step(mode)) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    journal = t ? t : "";
  }
  sqlite3_finalize(mode);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    return fail(Classify(rc), "cannot set the journal mode: " + Message());
  }
  if (journal != "wal") {
    // Some file systems cannot share the WAL index; the rollback journal is slower but just
    // as safe, so keep the store rather than losing persistence.
    Log::Warning("Settings: " + path + " runs with journal mode '" + journal + "' instead of WAL");
  }
  std::string why;
  if (!Exec("PRAGMA synchronous=FULL", why)) return fail(SettingsOpenResult::Unavailable, why);

  // The file's content was checked above, so failures from here on are the environment's
  // (disk full, I/O) unless SQLite itself says the file is damaged.
  rc = sqlite3_exec(db_,
                    "CREATE TABLE IF NOT EXISTS settings ("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " type TEXT NOT NULL,"
                    " value)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(Classify(rc), "cannot create the table: " + Message());

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &delete_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "DELETE FROM settings", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(select);
    return fail(Classify(rc), "unexpected table layout: " + Message());
  }

  int skipped = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    SettingValue value;
    if (!key || !ReadValue(select, value)) {
      ++skipped;
      continue;
    }
    values.insert_or_assign(std::string(key, static_cast<size_t>(sqlite3_column_bytes(select, 0))),
                            std::move(value));
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    values.clear();
    return fail(Classify(rc), "cannot read the values: " + Message());
  }
  if (skipped > 0) {
    Log::Warning("Settings: ignored " + std::to_string(skipped) + " unreadable entries in " + path);
  }
  return SettingsOpenResult::Ok;
}

bool SettingsDb::Apply(const SettingsChangeSet& changes, std::string& error) {
  if (!db_) {
    error = "the store is closed";
    return false;
  }
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  auto step = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    error = Message();
    return false;
  };
  bool ok = true;
  if (changes.deleteAll) ok = step(deleteAll_);
  for (auto it = changes.changes.begin(); ok && it != changes.changes.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* stmt = it->second ? upsert_ : delete_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it->second) BindValue(stmt, *it->second);
    ok = step(stmt);
  }
  if (ok) ok = Exec("COMMIT", error);
  // A failed statement or COMMIT (disk full, I/O error) may already have rolled back.
  if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

}  // namespace engine

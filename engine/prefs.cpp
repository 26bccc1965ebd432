#include "engine/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <mutex>
#include <set>
#include <unordered_map>
#include <variant>

#include "engine/log.h"

namespace qv {
namespace {

using Value = std::variant<std::string, int>;

struct PrefsState {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  std::unordered_map<std::string, Value> values;
  // Keys changed since the last save; a key missing from `values` was deleted.
  std::set<std::string> dirty;
  // DeleteAll since the last save: the file is emptied before the dirty keys are written.
  bool clearAll = false;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

std::string DbError(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "out of memory";
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// RAII for one prepared statement.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  int size = sqlite3_column_bytes(stmt, column);
  if (!text || size <= 0) return {};
  return std::string(text, static_cast<std::size_t>(size));
}

// Reads every row into `values`. Rows of a type the store never writes are skipped (counted).
bool LoadAll(sqlite3* db, std::unordered_map<std::string, Value>& values, int& skipped) {
  Statement select(db, "SELECT key, value FROM prefs");
  if (!select) return false;
  for (;;) {
    int rc = sqlite3_step(select.get());
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return false;
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) {
      ++skipped;
      continue;
    }
    std::string key = ColumnText(select.get(), 0);
    switch (sqlite3_column_type(select.get(), 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
        if (v < INT_MIN || v > INT_MAX) {
          ++skipped;
        } else {
          values[key] = static_cast<int>(v);
        }
        break;
      }
      case SQLITE_TEXT:
        values[key] = ColumnText(select.get(), 1);
        break;
      default:
        ++skipped;
        break;
    }
  }
}

// Opens and prepares the file; on failure returns nullptr and sets `error`.
sqlite3* OpenDatabase(const std::string& path, std::unordered_map<std::string, Value>& values,
                      std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = DbError(db);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  // WAL with a full sync on every commit: a commit is either entirely in the file or not at all.
  // The table has no declared value type, so stored values keep theirs (text stays text).
  bool ok = Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, "PRAGMA synchronous=FULL") &&
            Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
  int skipped = 0;
  if (ok) ok = LoadAll(db, values, skipped);
  if (!ok) {
    error = DbError(db);
    values.clear();
    sqlite3_close(db);
    return nullptr;
  }
  if (skipped > 0) {
    Log::Warning("Preferences: skipped " + std::to_string(skipped) + " unreadable entries in " + path);
  }
  return db;
}

bool WritePending(PrefsState& s) {
  if (!Exec(s.db, "BEGIN IMMEDIATE")) return false;
  bool ok = !s.clearAll || Exec(s.db, "DELETE FROM prefs");
  Statement upsert(s.db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
  Statement erase(s.db, "DELETE FROM prefs WHERE key = ?1");
  ok = ok && upsert && erase;
  for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
    auto found = s.values.find(*it);
    sqlite3_stmt* stmt = found == s.values.end() ? erase.get() : upsert.get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    BindText(stmt, 1, *it);
    if (found != s.values.end()) {
      if (const int* i = std::get_if<int>(&found->second)) {
        sqlite3_bind_int64(stmt, 2, *i);
      } else {
        BindText(stmt, 2, std::get<std::string>(found->second));
      }
    }
    ok = sqlite3_step(stmt) == SQLITE_DONE;
  }
  if (ok && Exec(s.db, "COMMIT")) return true;
  std::string error = DbError(s.db);
  Exec(s.db, "ROLLBACK");
  Log::Warning("Preferences: saving " + s.path + " failed: " + error);
  return false;
}

bool SaveLocked(PrefsState& s) {
  if (!s.db) return false;
  if (!s.clearAll && s.dirty.empty()) return true;
  if (!WritePending(s)) return false;
  s.dirty.clear();
  s.clearAll = false;
  return true;
}

void CloseLocked(PrefsState& s) {
  SaveLocked(s);
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.path.clear();
  s.values.clear();
  s.dirty.clear();
  s.clearAll = false;
}

void Put(const std::string& key, Value value) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  s.values[key] = std::move(value);
  s.dirty.insert(key);
}

}  // namespace

bool Preferences::Open(const std::string& path) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  std::string error;
  s.db = OpenDatabase(path, s.values, error);
  if (!s.db) {
    Log::Warning("Preferences: cannot use " + path + " (" + error + "); keeping preferences in memory only");
    return false;
  }
  s.path = path;
  return true;
}

void Preferences::Close() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
}

bool Preferences::IsOpen() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.db != nullptr;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  Put(key, value);
}

void Preferences::SetInt(const std::string& key, int value) {
  Put(key, value);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const std::string* text = std::get_if<std::string>(&it->second);
  return text ? *text : defaultValue;
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const int* number = std::get_if<int>(&it->second);
  return number ? *number : defaultValue;
}

bool Preferences::HasKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.values.erase(key) > 0) s.dirty.insert(key);
}

void Preferences::DeleteAll() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  s.values.clear();
  s.dirty.clear();
  s.clearAll = true;
}

bool Preferences::Save() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return SaveLocked(s);
}

}  // namespace qv

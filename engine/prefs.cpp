#include "engine/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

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
  // The values came from a file that cannot be written; saves stay in memory.
  bool readOnly = false;
  bool warnedReadOnly = false;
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

// Why a file could not be used.
enum class Fault { None, Damaged, ReadOnly, Other };

Fault Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Fault::Damaged;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return Fault::ReadOnly;
    default:
      return Fault::Other;
  }
}

struct OpenResult {
  sqlite3* db = nullptr;
  Fault fault = Fault::None;
  std::string error;
};

OpenResult Failed(sqlite3* db, Fault fault, std::string error) {
  sqlite3_close(db);
  return {nullptr, fault, std::move(error)};
}
OpenResult Failed(sqlite3* db) {
  const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
  return Failed(db, Classify(code), DbError(db));
}

// Our file holds the table "prefs" (key, value) and nothing else of its own, or nothing yet.
struct Schema {
  bool readable = true;
  bool hasPrefs = false;
  std::string foreign;  // what is wrong when the file is not the store's
};

Schema ReadSchema(sqlite3* db) {
  Schema schema;
  bool others = false;
  {
    Statement tables(db, "SELECT name, type FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
    if (!tables) return {false, false, {}};
    int rc;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
      const std::string name = ColumnText(tables.get(), 0);
      const std::string type = ColumnText(tables.get(), 1);
      if (name == "prefs" && type == "table") {
        schema.hasPrefs = true;
      } else if (type == "table" || type == "view" || name == "prefs") {
        others = true;
      }
    }
    if (rc != SQLITE_DONE) return {false, false, {}};
  }
  if (!schema.hasPrefs) {
    if (others) schema.foreign = "it holds tables of another program";
    return schema;
  }
  Statement columns(db, "PRAGMA table_info(prefs)");
  if (!columns) return {false, false, {}};
  std::vector<std::string> names;
  bool keyIsPrimary = false;
  int rc;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    names.push_back(ColumnText(columns.get(), 1));
    if (names.back() == "key") keyIsPrimary = sqlite3_column_int(columns.get(), 5) == 1;
  }
  if (rc != SQLITE_DONE) return {false, false, {}};
  if (names != std::vector<std::string>{"key", "value"} || !keyIsPrimary)
    schema.foreign = "its prefs table is not the store's";
  return schema;
}

// SQLite's file name as a URI, with the characters that URIs give a meaning escaped.
std::string FileUri(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Opens, checks and loads the file. Read-only opens an existing file as unchanging, which needs no
// journal files beside it (a read-only folder cannot hold them).
OpenResult OpenDatabase(const std::string& path, bool readOnly,
                        std::unordered_map<std::string, Value>& values) {
  sqlite3* db = nullptr;
  const int flags =
      readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const std::string name = readOnly ? FileUri(path) + "?mode=ro&immutable=1" : path;
  if (int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr); rc != SQLITE_OK)
    return Failed(db, Classify(rc), DbError(db));
  sqlite3_busy_timeout(db, 2000);
  // Checked before anything is written: a file that is not the store's stays exactly as it was.
  const Schema schema = ReadSchema(db);
  if (!schema.readable) return Failed(db);
  if (!schema.foreign.empty()) return Failed(db, Fault::Damaged, schema.foreign);
  if (!readOnly) {
    if (sqlite3_db_readonly(db, "main") == 1)
      return Failed(db, Fault::ReadOnly, "the file cannot be written");
    // WAL with a full sync on every commit: a commit is either entirely in the file or not at all.
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=FULL")) return Failed(db);
  }
  // The table has no declared value type, so stored values keep theirs (text stays text).
  if (!readOnly &&
      !Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"))
    return Failed(db);
  int skipped = 0;
  if ((!readOnly || schema.hasPrefs) && !LoadAll(db, values, skipped)) {
    values.clear();
    return Failed(db);
  }
  if (skipped > 0) {
    Log::Warning("Preferences: skipped " + std::to_string(skipped) + " unreadable entries in " + path);
  }
  return {db, Fault::None, {}};
}

// Renames a damaged store (with its journal) to "<path>.damaged-<UTC time>"; the new name, or empty.
std::string MoveAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string target = path + ".damaged-" + stamp;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec) && n < 100; ++n)
    target = path + ".damaged-" + stamp + "-" + std::to_string(n);
  std::filesystem::rename(path, target, ec);
  if (ec) return {};
  std::error_code ignored;
  if (std::filesystem::exists(path + "-wal", ignored))
    std::filesystem::rename(path + "-wal", target + "-wal", ignored);
  std::filesystem::remove(path + "-shm", ignored);
  return target;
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
  const bool pending = s.clearAll || !s.dirty.empty();
  if (s.readOnly) {
    if (pending && !s.warnedReadOnly) {
      s.warnedReadOnly = true;
      Log::Warning("Preferences: " + s.path + " cannot be written; changes are kept in memory only");
    }
    return !pending;
  }
  if (!s.db) return false;
  if (!pending) return true;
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
  s.readOnly = false;
  s.warnedReadOnly = false;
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
  OpenResult r = OpenDatabase(path, false, s.values);
  if (r.fault == Fault::Damaged) {
    // A damaged store would turn every later start into a first launch: keep it aside and begin anew.
    const std::string aside = MoveAside(path);
    if (!aside.empty()) {
      Log::Warning("Preferences: " + path + " is damaged (" + r.error + "); it was moved aside as " + aside +
                   " and a fresh store begins");
      r = OpenDatabase(path, false, s.values);
      if (!r.db) {
        Log::Warning("Preferences: cannot use " + path + " (" + r.error +
                     "); keeping preferences in memory only");
        return false;
      }
    }
  } else if (r.fault == Fault::ReadOnly) {
    // A read-only home: what is stored is still used.
    OpenResult ro = OpenDatabase(path, true, s.values);
    if (ro.db) {
      sqlite3_close(ro.db);  // everything is loaded; an unchanging file has nothing more to give
      s.path = path;
      s.readOnly = true;
      Log::Info("Preferences: " + path + " is read-only (" + r.error + "); stored values are used");
      return true;
    }
  }
  if (!r.db) {
    Log::Warning("Preferences: cannot use " + path + " (" + r.error +
                 "); keeping preferences in memory only");
    return false;
  }
  s.db = r.db;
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

bool Preferences::IsReadOnly() {
  PrefsState& s = State();
  std::lock_guard lock(s.mutex);
  return s.readOnly;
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

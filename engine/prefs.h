#pragma once
// Key-value preferences (strings and integers) kept in one SQLite file in the client's home folder.
//
// Set* and Delete* change the in-memory view at once; Get* sees them immediately. Save() writes every
// change since the last save in one transaction, so after a crash the file holds either the old or the
// new state, never a mix. Close() saves what is pending.
//
// A damaged file (truncated, not a database, not the store's tables) is moved aside as
// "<path>.damaged-<UTC time>" and a fresh store begins (one warning). A file that cannot be written
// (a read-only home) is read: its values are used, and saves keep changes in memory (one warning at
// the first save with changes). A file that cannot be used at all leaves an empty in-memory store
// (one warning); the game keeps running.
// All calls are thread-safe; the game uses them from the main thread.
#include <string>

namespace qv {

class Preferences {
 public:
  // Opens (creating if needed) the store at `path` and loads it. Closes a store already open (saving
  // it first). False when no file could be read; the store is then empty and memory-only.
  static bool Open(const std::string& path);
  // Saves pending changes and forgets the loaded values; Get* afterwards sees an empty store.
  static void Close();
  static bool IsOpen();      // saves reach a file
  static bool IsReadOnly();  // values came from a file that cannot be written

  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);
  // A key holding the other type answers the default.
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int GetInt(const std::string& key, int defaultValue = 0);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Commits all pending changes in one transaction. True when the file now matches memory; false with
  // no file or when the write failed (the changes stay pending and the next Save retries).
  static bool Save();
};

}  // namespace qv

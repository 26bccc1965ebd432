/*
 * Exercises the preference store against a real file in a private temporary folder. The store is
 * reached through calls on qv::Preferences rather than an object, so its state carries over within
 * the process, and the tests pair Open with Close to tell what is only in memory from what reached
 * the file. Crashes are played out in forked children that exit abruptly or are killed, after
 * which the parent reopens the file and checks what survived. Warnings are counted through
 * qv::Log, which a test clears first when the exact number matters.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so the string must be writable and holds the real folder
  // name afterwards. No store is opened here, which lets a test fork first or prepare the file
  // itself.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_prefs_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.sqlite").string();
  }
  // Close comes first so that the store has let go of its file before the folder is removed, and
  // so that no values leak into the next test. The error_code overload keeps a failed removal from
  // throwing.
  void TearDown() override {
    qv::Preferences::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs `body` in a child process that ends with _exit (no destructors, no Close): a crash as the
  // store sees it. The parent must not hold the store open across the fork.
  static void InChild(const std::function<void()>& body) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(PrefsTest, TypesAndDefaults) {
  ASSERT_TRUE(qv::Preferences::Open(path_));
  qv::Preferences::SetString("name", "Aria");
  qv::Preferences::SetInt("level", 42);
  qv::Preferences::SetInt("negative", -7);
  qv::Preferences::SetString("digits", "123");
  qv::Preferences::SetString("empty", "");
  // The explicit length 4 covers 'a', a zero byte, 'b' and 0xff. Without it the string would end
  // at the zero byte and the case would test just "a".
  qv::Preferences::SetString("bytes", std::string("a\0b\xff", 4));

  struct Case {
    const char* key;
    std::string asString;  // GetString(key, "dflt")
    int asInt;             // GetInt(key, -1)
    bool has;
  };
  // A getter of the other type gives the default and never converts: "digits" holds the text
  // "123", yet GetInt gives -1, and "level" holds 42, yet GetString gives "dflt". An empty text
  // still counts as present.
  const Case cases[] = {
      {"name", "Aria", -1, true},
      {"level", "dflt", 42, true},
      {"negative", "dflt", -7, true},
      {"digits", "123", -1, true},
      {"empty", "", -1, true},
      {"missing", "dflt", -1, false},
      {"bytes", std::string("a\0b\xff", 4), -1, true},
  };
  // The same answers before saving, after saving, and after a reopen from the file.
  for (int round = 0; round < 3; ++round) {
    if (round == 1) {
      EXPECT_TRUE(qv::Preferences::Save());
    }
    if (round == 2) {
      qv::Preferences::Close();
      // Close empties the memory as well, so the answers in this last round can only come from the
      // file.
      EXPECT_FALSE(qv::Preferences::HasKey("name"));
      ASSERT_TRUE(qv::Preferences::Open(path_));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " round " + std::to_string(round));
      EXPECT_EQ(qv::Preferences::GetString(c.key, "dflt"), c.asString);
      EXPECT_EQ(qv::Preferences::GetInt(c.key, -1), c.asInt);
      EXPECT_EQ(qv::Preferences::HasKey(c.key), c.has);
    }
  }
  EXPECT_EQ(qv::Preferences::GetString("missing"), "");
  EXPECT_EQ(qv::Preferences::GetInt("missing"), 0);

  // A key changes type when set with the other setter.
  qv::Preferences::SetInt("name", 5);
  EXPECT_EQ(qv::Preferences::GetInt("name"), 5);
  EXPECT_EQ(qv::Preferences::GetString("name", "none"), "none");
  EXPECT_FALSE(qv::Log::Contains("Preferences", qv::LogLevel::Warning));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  ASSERT_TRUE(qv::Preferences::Open(path_));
  qv::Preferences::SetInt("a", 1);
  qv::Preferences::SetInt("b", 2);
  qv::Preferences::SetString("c", "three");
  ASSERT_TRUE(qv::Preferences::Save());

  qv::Preferences::DeleteKey("a");
  // Deleting an absent key must be harmless: the Save below still has to succeed.
  qv::Preferences::DeleteKey("never-there");
  EXPECT_FALSE(qv::Preferences::HasKey("a"));
  // The default 9 differs from the deleted value 1, so a leftover value would show.
  EXPECT_EQ(qv::Preferences::GetInt("a", 9), 9);
  ASSERT_TRUE(qv::Preferences::Save());
  qv::Preferences::Close();
  ASSERT_TRUE(qv::Preferences::Open(path_));
  EXPECT_FALSE(qv::Preferences::HasKey("a"));
  EXPECT_EQ(qv::Preferences::GetInt("b"), 2);

  // DeleteAll, then a key set afterwards: only that key survives the save.
  qv::Preferences::DeleteAll();
  EXPECT_FALSE(qv::Preferences::HasKey("b"));
  qv::Preferences::SetInt("d", 4);
  ASSERT_TRUE(qv::Preferences::Save());
  qv::Preferences::Close();
  ASSERT_TRUE(qv::Preferences::Open(path_));
  // Both keys were in the file from the first save, so their absence shows that DeleteAll removed
  // stored rows and did not merely clear the memory.
  EXPECT_FALSE(qv::Preferences::HasKey("b"));
  EXPECT_FALSE(qv::Preferences::HasKey("c"));
  EXPECT_EQ(qv::Preferences::GetInt("d"), 4);
}

TEST_F(PrefsTest, UnsavedChangesAreLostInACrashButKeptByClose) {
  ASSERT_TRUE(qv::Preferences::Open(path_));
  qv::Preferences::SetInt("kept", 1);
  qv::Preferences::SetString("doomed", "old");
  ASSERT_TRUE(qv::Preferences::Save());
  // Closed before forking, because an SQLite connection must not be carried into a child process.
  qv::Preferences::Close();

  InChild([&] {
    // Exit code 2 means the open failed and 3 that the changes were not visible in memory; InChild
    // fails on either.
    if (!qv::Preferences::Open(path_)) _exit(2);
    qv::Preferences::SetInt("unsaved", 5);
    qv::Preferences::SetInt("kept", 2);
    qv::Preferences::DeleteKey("doomed");
    // Visible at once in memory, before any save.
    if (qv::Preferences::GetInt("unsaved") != 5 || qv::Preferences::HasKey("doomed")) _exit(3);
  });
  // None of the child's three changes may show: "kept" is still 1 rather than 2, and "doomed" is
  // back with its old text.
  ASSERT_TRUE(qv::Preferences::Open(path_));
  EXPECT_FALSE(qv::Preferences::HasKey("unsaved"));
  EXPECT_EQ(qv::Preferences::GetInt("kept"), 1);
  EXPECT_EQ(qv::Preferences::GetString("doomed"), "old");
  qv::Preferences::Close();

  // The same kind of changes, again without Save, but Close runs before the exit and has to write
  // them out.
  InChild([&] {
    if (!qv::Preferences::Open(path_)) _exit(2);
    qv::Preferences::SetInt("unsaved", 5);
    qv::Preferences::DeleteKey("doomed");
    qv::Preferences::Close();
  });
  ASSERT_TRUE(qv::Preferences::Open(path_));
  EXPECT_EQ(qv::Preferences::GetInt("unsaved"), 5);
  EXPECT_FALSE(qv::Preferences::HasKey("doomed"));
}

TEST_F(PrefsTest, UnusableFileGivesAWarningAndAMemoryStore) {
  struct Case {
    const char* name;
    std::string path;
  };
  // SQLite creates a missing file but not a missing parent folder, and a folder cannot be opened
  // as a database file.
  const Case cases[] = {
      {"missing folder", (dir_ / "no-such-folder" / "prefs.sqlite").string()},
      {"a folder", dir_.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    EXPECT_FALSE(qv::Preferences::Open(c.path));
    EXPECT_FALSE(qv::Preferences::IsOpen());
    EXPECT_EQ(qv::Log::Count("Preferences", qv::LogLevel::Warning), 1u);
    // Values still work for the session although there is no file. Save reports false, and Close
    // then drops them.
    qv::Preferences::SetInt("x", 3);
    EXPECT_EQ(qv::Preferences::GetInt("x"), 3);
    EXPECT_FALSE(qv::Preferences::Save());
    qv::Preferences::Close();
    EXPECT_FALSE(qv::Preferences::HasKey("x"));
  }
}

// A store with some values, closed.
void WriteStore(const std::string& path, int entries) {
  // With 2000 entries the values alone take 400,000 bytes, so the file spans many database pages;
  // with a few it stays small. "TOC_Agree" is the one integer, used later to tell old content from
  // fresh.
  ASSERT_TRUE(qv::Preferences::Open(path));
  for (int i = 0; i < entries; ++i)
    qv::Preferences::SetString("key" + std::to_string(i), std::string(200, 'v'));
  qv::Preferences::SetInt("TOC_Agree", 1);
  ASSERT_TRUE(qv::Preferences::Save());
  qv::Preferences::Close();
}

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The temporary stream is destroyed at the end of the statement, so
// the bytes are written out before the function returns.
void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds a database with SQLite directly, bypassing the store, so that the file can hold tables
// the store would not create.
void MakeDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(PrefsTest, ADamagedStoreIsMovedAsideAndAFreshOneBegins) {
  // `damage` creates the bad file at the given path, and `why` is text that the single warning
  // must contain.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    const char* why;
  };
  const Case cases[] = {
      {"truncated",
       [](const std::string& path) {
         // Halving the file keeps its valid header but cuts off pages the database still refers
         // to, so it looks like SQLite until it is examined.
         WriteStore(path, 2000);
         fs::resize_file(path, fs::file_size(path) / 2);
       },
       "malformed"},
      {"not a database", [](const std::string& path) { WriteAll(path, std::string(4096, 'x')); },
       "not a database"},
      {"another program's prefs table",
       [](const std::string& path) {
         // The table has the name "prefs" but foreign columns, so a check of the name alone would
         // accept it.
         MakeDatabase(path, "CREATE TABLE prefs (a, b, c); INSERT INTO prefs VALUES (1, 2, 3)");
       },
       "not the store's"},
      {"another program's tables",
       [](const std::string& path) { MakeDatabase(path, "CREATE TABLE scores (name, points)"); },
       "another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears out the files set aside by the previous case, since exactly one is expected below.
    // The store is closed at this point.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.damage(path_);
    // Taken before Open, so the renamed file can be compared byte for byte.
    const std::string damaged = ReadAll(path_);
    qv::Log::Clear();

    EXPECT_TRUE(qv::Preferences::Open(path_));
    EXPECT_TRUE(qv::Preferences::IsOpen());
    EXPECT_EQ(qv::Log::Count("Preferences", qv::LogLevel::Warning), 1u);
    EXPECT_EQ(qv::Log::Count(c.why, qv::LogLevel::Warning), 1u);
    // The damaged file is kept, renamed with the time, as it was.
    std::vector<fs::path> aside;
    // Companion "-wal" files, SQLite's write-ahead logs, may share the prefix and are left out of
    // the count.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0 &&
          e.path().filename().string().find("-wal") == std::string::npos)
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damaged);
    EXPECT_TRUE(qv::Log::Contains(aside[0].string(), qv::LogLevel::Warning));

    // The fresh store persists, and opens quietly from then on.
    EXPECT_FALSE(qv::Preferences::HasKey("TOC_Agree"));
    qv::Preferences::SetInt("TOC_Agree", 1);
    EXPECT_TRUE(qv::Preferences::Save());
    qv::Preferences::Close();
    // Cleared again so that the warning from the first open does not hide a new one.
    qv::Log::Clear();
    EXPECT_TRUE(qv::Preferences::Open(path_));
    EXPECT_EQ(qv::Preferences::GetInt("TOC_Agree"), 1);
    EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 0u);
    qv::Preferences::Close();
  }
}

// A home the client cannot write (as the unprivileged user when the tests run as root).
TEST_F(PrefsTest, AReadOnlyHomeUsesTheStoredValuesAndKeepsChangesInMemory) {
  WriteStore(path_, 3);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder must be read-only too, because SQLite creates its journal files beside the
  // database. Others keep read and execute rights so that the unprivileged child can still reach
  // the file.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  InChild([&] {
    // Root ignores permission bits, so the child gives up its rights. The group goes first, since
    // after setuid it could no longer be changed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // Failures are gathered instead of stopping at the first, then printed to stderr, and exit
    // code 1 carries the verdict to the parent.
    std::string failures;
    auto check = [&](bool ok, const char* what) {
      if (!ok) failures += std::string(what) + "; ";
    };
    qv::Log::Clear();
    check(qv::Preferences::Open(path_), "opens");
    check(qv::Preferences::IsReadOnly(), "read-only");
    check(!qv::Preferences::IsOpen(), "saves reach no file");
    check(qv::Preferences::GetInt("TOC_Agree") == 1, "stored value used");
    check(qv::Preferences::GetString("key2") == std::string(200, 'v'), "stored text used");
    check(qv::Log::Count("", qv::LogLevel::Warning) == 0, "no warning at open");
    // With no changes pending, Save succeeds even though the file cannot be written.
    check(qv::Preferences::Save(), "nothing to save matches");
    qv::Preferences::SetInt("TOC_Agree", 0);
    check(!qv::Preferences::Save(), "a save fails");
    qv::Preferences::SetInt("later", 5);
    check(!qv::Preferences::Save(), "a second save fails");
    check(qv::Log::Count("cannot be written", qv::LogLevel::Warning) == 1, "one warning");
    // The default 9 tells a stored 0 from a missing key.
    check(qv::Preferences::GetInt("TOC_Agree", 9) == 0 && qv::Preferences::GetInt("later") == 5,
          "kept in memory");
    qv::Preferences::Close();
    check(qv::Log::Count("", qv::LogLevel::Warning) == 1, "closing warns no more");
    if (!failures.empty()) {
      std::fprintf(stderr, "%s\n", failures.c_str());
      _exit(1);
    }
  });
  // Rights are restored even when the child failed, so that the reopen below and the removal in
  // TearDown can work.
  fs::permissions(dir_, fs::perms::owner_all);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  // Nothing was written, nothing moved aside.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir_)) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.sqlite"});
  ASSERT_TRUE(qv::Preferences::Open(path_));
  EXPECT_EQ(qv::Preferences::GetInt("TOC_Agree"), 1);
  EXPECT_FALSE(qv::Preferences::HasKey("later"));
}

// A writer saving generation after generation is killed at random moments; every time, the store
// must open and hold one whole generation, never older than the last one seen.
TEST_F(PrefsTest, KillDuringSavesNeverLeavesAMixedStore) {
  constexpr int kKills = 30;
  constexpr int kKeys = 8;
  // The fixed seed repeats the same delays on each run, though where in a save the kill lands
  // still varies.
  std::mt19937 random(12345);
  int lastGeneration = 0;
  int waitedForSave = 0;

  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      if (!qv::Preferences::Open(path_)) _exit(2);
      int generation = qv::Preferences::GetInt("gen");
      // `told` turns true after the first pass, so one byte is sent, after the first successful
      // save. The loop has no normal end: the child leaves by the kill or with code 2, 3 or 4.
      for (bool told = false;; told = true) {
        ++generation;
        // All ten keys carry the same generation number before Save, so a half-applied save would
        // show up as differing numbers.
        for (int k = 0; k < kKeys; ++k) qv::Preferences::SetInt("k" + std::to_string(k), generation);
        qv::Preferences::SetString("text", "generation " + std::to_string(generation));
        qv::Preferences::SetInt("gen", generation);
        if (!qv::Preferences::Save()) _exit(3);
        if (!told && write(ready[1], "s", 1) != 1) _exit(4);
      }
    }
    // With the parent's write end closed, a child that dies early hangs up the pipe and poll
    // returns at once instead of waiting out its 10 seconds.
    close(ready[1]);
    // Half the rounds kill while the child may still be opening or in its first save; the other
    // half only after a first save went through, so the generation must move on.
    bool waitForSave = round % 2 == 1;
    if (waitForSave) {
      pollfd fd{ready[0], POLLIN, 0};
      ASSERT_EQ(poll(&fd, 1, 10000), 1);
      ++waitedForSave;
    }
    // A delay of 0 to 3999 microseconds moves the kill to different points in the writer's work.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure it is gone, and its file locks with it, before the parent
    // opens the store.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

    qv::Log::Clear();
    ASSERT_TRUE(qv::Preferences::Open(path_));
    int generation = qv::Preferences::GetInt("gen");
    // If the last generation was 7, a writer that reported a save stored at least 8. Without that
    // report, 7 may still be the newest.
    if (waitForSave) {
      EXPECT_GT(generation, lastGeneration);
    } else {
      EXPECT_GE(generation, lastGeneration);
    }
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "k" + std::to_string(k);
      // Generation 0 means no save has completed yet, so none of the keys may exist.
      EXPECT_EQ(qv::Preferences::HasKey(key), generation > 0) << key;
      EXPECT_EQ(qv::Preferences::GetInt(key, 0), generation) << key;
    }
    EXPECT_EQ(qv::Preferences::GetString("text"),
              generation > 0 ? "generation " + std::to_string(generation) : "");
    EXPECT_FALSE(qv::Log::Contains("Preferences", qv::LogLevel::Warning));
    qv::Preferences::Close();
    lastGeneration = generation;
  }
  // The 15 odd rounds each moved the generation on by at least one, so it must end at 15 or more.
  EXPECT_GE(lastGeneration, waitedForSave);
}

}  // namespace

/*
 * Exercises the Store, a key-to-integer settings store backed by an SQLite file, through what it
 * returns, what it logs and what it leaves on disk. Most tests work in a fresh temporary
 * directory: they write a file by hand or through a Store, let that writer go out of scope so that
 * the file is closed, then open a Store on the same path and compare. A second, plain SQLite
 * connection checks rows without trusting the Store's own answers. Log lines gather in one list
 * per test, so a test that checks several cases has to clear it between them. The remaining tests
 * cover killed writers, the message shown to the player and the default path taken from the
 * environment.
 */
#include "platform/services/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  // Binary mode keeps the bytes as they are, which the comparisons need. A file that cannot be
  // opened comes back as an empty string, not as an error.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // Truncation matters where the file already exists: without it the tail of a longer old file
  // would stay behind the new bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file in `dir` with its contents, so a test can tell whether anything was touched or added.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Only regular files enter the map, so an empty directory that was added or removed does not
  // show in a snapshot. Keys are whole paths, because callers cut a known path off the front of
  // them.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path());
  }
  return files;
}

// The files added, removed or changed between two snapshots (empty when nothing changed). A -shm
// file is left out: it is SQLite's shared-memory index of a WAL, rebuilt by every reader.
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> changes;
  // Two passes are needed: this one finds files that are gone or differ, the one over `after`
  // finds those that had no entry before.
  for (const auto& [name, bytes] : before) {
    if (name.ends_with("-shm")) continue;
    const auto it = after.find(name);
    if (it == after.end()) {
      changes.push_back("removed " + name);
    } else if (it->second != bytes) {
      changes.push_back("changed " + name);
    }
  }
  for (const auto& [name, bytes] : after) {
    if (!before.count(name) && !name.ends_with("-shm")) changes.push_back("added " + name);
  }
  return changes;
}

// Opens `file` with plain SQLite, outside the Store, to build or inspect databases.
class RawDb {
 public:
  // Opening creates the database when the file is missing, so the same class serves for building
  // files and for inspecting them. A failure is recorded as a test failure and does not stop the
  // test.
  explicit RawDb(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << file;
  }
  // Closing the last connection to a WAL database normally merges the WAL and removes it. Tests
  // that need the WAL to stay switch that off through Get() before the object goes out of scope.
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  void Exec(const std::string& sql) {
    char* error = nullptr;
    // sqlite3_exec runs all the statements of a semicolon-separated string in turn. The message it
    // may hand back is allocated by SQLite and belongs to the caller, hence the sqlite3_free,
    // which accepts null.
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  // The (value, kind) row stored for `key`, or nothing when the key is absent.
  std::optional<std::pair<int, int>> Row(const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db_, "SELECT value, kind FROM kv WHERE key = ?1", -1, &stmt, nullptr),
        SQLITE_OK);
    // The length is passed explicitly so that a key with a zero byte inside is matched whole.
    // Parameters count from 1, while the result columns read below count from 0.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::pair<int, int>> row;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      row = {sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)};
    }
    // Must run on both paths, row or no row: sqlite3_close refuses to close a connection that
    // still has an unfinalized statement.
    sqlite3_finalize(stmt);
    return row;
  }
  sqlite3* Get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and that
    // string holds the real directory name afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "store-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(SavesDir());
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Characters that need escaping in an SQLite URI, so every test also checks the path handling.
  fs::path SavesDir() const { return dir_ / "saves ?#%41"; }
  std::string StorePath() const { return (SavesDir() / "store.sqlite").string(); }
  Store::LogFn Logger() {
    // The lambda holds the fixture's address, so a store made with it must not outlive the test.
    // Stores opened one after another add to the same list.
    return [this](const std::string& line) { logLines_.push_back(line); };
  }
  // Writes a real store holding `keys` keys and closes it, so its file is complete on disk.
  void MakeStore(const fs::path& file, int keys) {
    Store store(file.string(), Logger());
    for (int i = 0; i < keys; ++i) {
      // The 40 extra characters make each row large, so that a few hundred keys spread over many
      // database pages. The damage tests with 400 keys depend on that.
      store.SetInt("progress-key-" + std::to_string(i) + std::string(40, 'x'), i);
    }
  }

  fs::path dir_;
  std::vector<std::string> logLines_;
};

TEST_F(StoreFileTest, ValuesSurviveReopen) {
  {
    // The inner scope closes the store before the file is counted and reopened; while it is open,
    // a -wal file may stand next to the database.
    Store store(StorePath(), Logger());
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Path(), StorePath());
    EXPECT_TRUE(store.SetInt("level", 3));
    EXPECT_TRUE(store.SetInt("level", 12));
    EXPECT_TRUE(store.SetInt("lowest", INT_MIN));
    EXPECT_TRUE(store.SetInt("highest", INT_MAX));
    EXPECT_TRUE(store.SetBool("vibration", true));
    EXPECT_TRUE(store.SetBool("vibration", false));
    EXPECT_TRUE(store.SetBool("tutorialSeen", true));
  }
  // At rest the store is one file: the WAL was checkpointed and removed on close.
  EXPECT_EQ(Snapshot(dir_).size(), 1u);

  Store store(StorePath(), Logger());
  ASSERT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("level"), 12);
  EXPECT_EQ(store.GetInt("lowest"), INT_MIN);
  EXPECT_EQ(store.GetInt("highest"), INT_MAX);
  // The default is the opposite of the stored value, so this passes only if the stored false was
  // really read.
  EXPECT_FALSE(store.GetBool("vibration", true));
  EXPECT_TRUE(store.GetBool("tutorialSeen"));
  EXPECT_TRUE(store.HasKey("vibration"));
  EXPECT_FALSE(store.HasKey("scene"));
  EXPECT_EQ(store.GetInt("scene", 77), 77);
  EXPECT_EQ(store.GetInt("scene"), 0);
  EXPECT_TRUE(store.GetBool("scene", true));
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(StoreFileTest, ReopenReadsWhatTheFileHolds) {
  {
    Store store(StorePath(), Logger());
    store.SetInt("level", 3);
    store.SetBool("vibration", true);
  }
  {
    RawDb raw(StorePath());
    // Changes the rows behind the Store's back. The second Store can answer 8 and report the
    // deleted key as missing only by reading the file again.
    raw.Exec("UPDATE kv SET value = 8 WHERE key = 'level'");
    raw.Exec("DELETE FROM kv WHERE key = 'vibration'");
  }
  Store store(StorePath(), Logger());
  EXPECT_EQ(store.GetInt("level"), 8);
  EXPECT_FALSE(store.HasKey("vibration"));
}

TEST_F(StoreFileTest, IntsAndBoolsReadAsEachOther) {
  struct Case {
    const char* key;
    bool writeBool;
    int written;  // for bools: 0 or 1
    int asInt;
    bool asBool;
  };
  const Case cases[] = {
      {"boolTrue", true, 1, 1, true},    {"boolFalse", true, 0, 0, false},
      {"seven", false, 7, 7, true},      {"zero", false, 0, 0, false},
      {"negative", false, -3, -3, true},
  };
  auto check = [&](const Store& store, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + when);
      EXPECT_EQ(store.GetInt(c.key, 99), c.asInt);
      // Passing the negated expectation as the default exposes a lookup that misses. For "seven"
      // the call is GetBool("seven", false), which has to return true because 7 is not zero.
      EXPECT_EQ(store.GetBool(c.key, !c.asBool), c.asBool);
    }
  };
  {
    Store store(StorePath(), Logger());
    for (const Case& c : cases) {
      if (c.writeBool) {
        store.SetBool(c.key, c.written != 0);
      } else {
        store.SetInt(c.key, c.written);
      }
    }
    // The same checks run before and after reopening, since the first pass can be answered from
    // memory and the second has only the file to go by.
    check(store, "before reopen");
  }
  Store store(StorePath(), Logger());
  check(store, "after reopen");
  RawDb raw(StorePath());
  // The kind column tells the types apart on disk: 1 for a value written as a bool, 0 for one
  // written as an int, even though the getters read either as the other.
  EXPECT_EQ(raw.Row("boolTrue"), std::make_pair(1, 1));
  EXPECT_EQ(raw.Row("seven"), std::make_pair(7, 0));
}

TEST_F(StoreFileTest, AnyKeyRoundTrips) {
  const std::vector<std::string> keys = {
      "plain",
      "",
      "it's",
      "say \"hi\"",
      "'); DROP TABLE kv; --",
      "back\\slash %_ wildcards",
      "Уровень",
      "关卡 3",
      "emoji \xF0\x9F\x8E\xAF",
      "a",
      std::string("a\0b", 3),
      std::string("a\0c", 3),
      std::string(5000, 'k'),
  };
  {
    Store store(StorePath(), Logger());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Each key gets a value of its own, from 5 for the first to 137 for the thirteenth, so two
      // keys that were merged into one would show. None equals the -1 used as default below.
      ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i) * 11 + 5));
    }
  }
  Store store(StorePath(), Logger());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE("key #" + std::to_string(i));
    EXPECT_TRUE(store.HasKey(keys[i]));
    EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i) * 11 + 5);
  }
  // This two-byte key is the common start of the two stored keys with a zero byte inside. It would
  // be found if keys were compared only by prefix.
  EXPECT_FALSE(store.HasKey(std::string("a\0", 2)));
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(StoreFileTest, CreatesMissingParentDirectories) {
  const fs::path nested = dir_ / "a" / "b" / "c" / "store.sqlite";
  {
    Store store(nested.string(), Logger());
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("level", 4);
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  Store store(nested.string(), Logger());
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(StoreFileTest, ObserverRunsAfterTheWriteIsCommitted) {
  Store store(StorePath(), Logger());
  std::vector<std::tuple<std::string, int, bool>> seen;
  store.SetWriteObserver([&](const std::string& key, int value, bool isBool) {
    // The value arrives as an int together with a flag, so a bool true is heard as 1 with isBool
    // set.
    seen.emplace_back(key, value, isBool);
    // Another connection already sees the row: the write was committed before the callback.
    RawDb raw(StorePath());
    EXPECT_EQ(raw.Row(key), std::make_pair(value, isBool ? 1 : 0)) << key;
  });
  store.SetInt("level", 4);
  store.SetBool("vibration", true);
  // An empty function takes the observer off again, which is why the write of 5 is missing from
  // the expected list.
  store.SetWriteObserver({});
  store.SetInt("level", 5);
  using Seen = std::tuple<std::string, int, bool>;
  EXPECT_EQ(seen, (std::vector<Seen>{{"level", 4, false}, {"vibration", 1, true}}));
}

TEST_F(StoreFileTest, DeferredCreationMakesTheFileWhenAskedAndKeepsEveryWrite) {
  const std::string left = (SavesDir() / "left.sqlite").string();
  {
    // The third argument defers creation: the store takes writes and reports itself persistent
    // before its file exists.
    Store store(StorePath(), Logger(), true);
    EXPECT_TRUE(store.IsPersistent());
    std::vector<std::pair<std::string, int>> seen;
    store.SetWriteObserver(
        [&](const std::string& key, int value, bool) { seen.emplace_back(key, value); });
    EXPECT_TRUE(store.SetInt("currentLevel", 1));
    EXPECT_TRUE(store.SetBool("sound", false));
    EXPECT_TRUE(store.SetInt("currentLevel", 2));
    // Heard at once, read back at once, and nothing on disk yet.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(store.GetInt("currentLevel"), 2);
    EXPECT_TRUE(fs::is_empty(SavesDir()));

    store.CreateDeferred();
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(seen.size(), 3u) << "the observer hears of no write twice";
    // A separate connection that stays open across the next write, so it sees that write only if
    // the Store has committed it.
    RawDb raw(StorePath());
    EXPECT_EQ(raw.Row("currentLevel"), std::make_pair(2, 0));
    EXPECT_EQ(raw.Row("sound"), std::make_pair(0, 1));
    // From now on a write is committed before the setter returns.
    store.SetInt("currentLevel", 3);
    EXPECT_EQ(raw.Row("currentLevel"), std::make_pair(3, 0));

    // A deferred store that is never asked still keeps its writes when it closes.
    Store other(left, Logger(), true);
    // This store goes out of scope without CreateDeferred, so its write can reach the file only
    // while it is being destroyed. The check after the block opens that file anew.
    other.SetInt("currentLevel", 7);
  }
  EXPECT_EQ(Store(left, Logger()).GetInt("currentLevel"), 7);
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(StoreFileTest, DeferredCreationReadsAFileThatIsThereOrAppearsMeanwhile) {
  MakeStore(StorePath(), 2);
  // Deferring applies to making a file, not to reading one: an existing store is loaded by the
  // constructor, without a call to CreateDeferred.
  Store existing(StorePath(), Logger(), true);
  EXPECT_EQ(existing.GetInt("progress-key-1" + std::string(40, 'x')), 1) << "read at once";

  const std::string later = (SavesDir() / "later.sqlite").string();
  Store store(later, Logger(), true);
  store.SetInt("currentLevel", 4);
  {
    // Another copy of the game makes the file first.
    Store first(later, Logger());
    first.SetInt("currentLevel", 9);
    first.SetInt("bestLevel", 9);
  }
  // Finds the file made in the meantime and merges: bestLevel, written only by the other copy, is
  // taken over as 9, while currentLevel goes from that copy's 9 to this session's 4, in memory and
  // on disk.
  store.CreateDeferred();
  EXPECT_EQ(store.GetInt("bestLevel"), 9);
  EXPECT_EQ(store.GetInt("currentLevel"), 4) << "this session's write goes on top";
  EXPECT_EQ(RawDb(later).Row("currentLevel"), std::make_pair(4, 0));
  EXPECT_TRUE(logLines_.empty());
}

TEST_F(StoreFileTest, DeferredCreationThatFailsRunsOnInMemory) {
  const fs::path blocker = dir_ / "blocker";
  // A regular file stands where the store's parent directory would have to be, so creating the
  // directory must fail.
  WriteBytes(blocker, "not a directory");
  const std::string path = (blocker / "store.sqlite").string();
  Store store(path, Logger(), true);
  EXPECT_TRUE(store.SetInt("currentLevel", 5));
  EXPECT_TRUE(logLines_.empty());
  // The path is first tried here, so the one log line comes now and not from the constructor. The
  // value set earlier has to survive the switch to memory.
  store.CreateDeferred();
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(logLines_.size(), 1u);
  EXPECT_NE(logLines_[0].find("cannot create directory"), std::string::npos) << logLines_[0];
  EXPECT_EQ(store.GetInt("currentLevel"), 5);
  EXPECT_TRUE(store.SetInt("currentLevel", 6));
  EXPECT_EQ(store.GetInt("currentLevel"), 6);
}

TEST(StoreMemoryTest, EmptyPathKeepsValuesInMemory) {
  std::vector<std::string> log;
  Store store("", [&](const std::string& line) { log.push_back(line); });
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.Path(), "");
  int observed = 0;
  store.SetWriteObserver([&](const std::string&, int, bool) { ++observed; });
  EXPECT_TRUE(store.SetInt("level", 6));
  EXPECT_TRUE(store.SetBool("vibration", true));
  EXPECT_EQ(store.GetInt("level"), 6);
  EXPECT_EQ(store.GetInt("vibration"), 1);
  EXPECT_EQ(observed, 2);
  EXPECT_TRUE(log.empty());
  // A second store in memory starts with no keys: the values belong to the object, not to the
  // process.
  Store fresh("", [&](const std::string& line) { log.push_back(line); });
  EXPECT_FALSE(fresh.HasKey("level"));
}

TEST_F(StoreFileTest, UnreadableFilesAreKeptAsideAndANewStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& file) {
         // The fixed seed gives the same bytes on each run. The first byte is forced to X because
         // an SQLite file starts with S, so the bytes can never pass for a database header.
         std::mt19937 random(1234);
         std::string bytes(3000, '\0');
         for (char& b : bytes) b = static_cast<char>(random());
         bytes[0] = 'X';
         WriteBytes(file, bytes);
       },
       "file is not a database"},
      {"text file", [](const fs::path& file) { WriteBytes(file, "level=3\n"); },
       "file is not a database"},
      {"truncated header",
       [this](const fs::path& file) {
         MakeStore(file, 1);
         // An SQLite header is 100 bytes long, so 60 bytes cut it in the middle.
         fs::resize_file(file, 60);
       },
       "database header is truncated at 60 bytes"},
      {"truncated database",
       [this](const fs::path& file) {
         MakeStore(file, 400);
         ASSERT_GT(fs::file_size(file), 8192u);
         // The header survives but describes more pages than are left, so the damage shows only
         // once the contents are looked at.
         fs::resize_file(file, 8192);
       },
       "malformed"},
      {"damaged data page",
       [this](const fs::path& file) {
         MakeStore(file, 400);
         std::string bytes = ReadBytes(file);
         // Bytes 16-17 of the header hold the page size; page 3 holds some of the rows.
         const std::size_t page = static_cast<std::size_t>(
             static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]));
         ASSERT_GT(bytes.size(), 4 * page);
         // Pages count from 1, so page 3 covers the bytes from 2 * page up to 3 * page; with a
         // page size of 4096 that is 8192 to 12287. The header and first page stay intact, so the
         // file still opens as a database and the damage has to be found by the integrity check.
         for (std::size_t i = 2 * page; i < 3 * page; ++i) bytes[i] = static_cast<char>(i * 7);
         WriteBytes(file, bytes);
       },
       "integrity check failed: Page 3: "},
      {"kv table with other columns",
       [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE kv(a TEXT, b INTEGER)"); },
       "table kv has columns (a, b)"},
      {"kv table without a primary key",
       [](const fs::path& file) {
         // The column names are the right ones here; only the primary key is missing, so a check
         // of names alone would let this file through.
         RawDb(file).Exec("CREATE TABLE kv(key TEXT, value INTEGER, kind INTEGER)");
       },
       "not (key primary key, value, kind)"},
      {"another program's database",
       [](const fs::path& file) {
         RawDb(file).Exec("CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('ann')");
       },
       "it holds other tables (scores), no kv table"},
      {"another program's database with an unmerged WAL",
       [](const fs::path& file) {
         RawDb raw(file);
         raw.Exec(
             "PRAGMA journal_mode = WAL; CREATE TABLE scores(name TEXT);"
             "INSERT INTO scores VALUES('ann')");
         // Leaves the rows in the -wal file, as a crash of that program would.
         sqlite3_db_config(raw.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
       },
       "no kv table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's SetUp runs once per test, not per case, so each case has to start with an
    // empty directory and an empty log by hand.
    fs::remove_all(dir_);
    fs::create_directories(SavesDir());
    logLines_.clear();
    c.make(StorePath());
    // Has to be taken after the writer has closed the file and before a Store touches it, since it
    // is the reference for the byte comparison below.
    const auto before = Snapshot(dir_);
    std::string aside;
    {
      Store store(StorePath(), Logger());
      EXPECT_TRUE(store.IsPersistent()) << "a new store saves again";
      aside = store.SetAsidePath();
      ASSERT_EQ(logLines_.size(), 1u);
      const std::string& line = logLines_[0];
      const std::string head = "store: " + StorePath() + " is not a readable store (";
      const std::string tail = "); kept it as " + aside + " and started a new store";
      // rfind with position 0 can match only at the start of the line, so this tests that the line
      // begins with `head`. The reason is then expected somewhere in the line, and the line has to
      // finish with `tail`.
      EXPECT_EQ(line.rfind(head, 0), 0u) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      EXPECT_TRUE(line.size() > tail.size() && line.ends_with(tail)) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_EQ(fs::path(aside).parent_path(), SavesDir()) << aside;
      EXPECT_TRUE(std::regex_match(fs::path(aside).filename().string(),
                                   std::regex(R"(store\.unreadable-\d{8}-\d{6}\.sqlite)")))
          << aside;
      // Some cases start from a real store that held this key, so finding it would mean that old
      // data leaked into the new store.
      EXPECT_FALSE(store.HasKey("progress-key-0" + std::string(40, 'x')));
      EXPECT_EQ(store.GetInt("level", 5), 5);
      EXPECT_TRUE(store.SetInt("level", 9));
    }
    // Every file that was there is kept, byte for byte, under the new name; its SQLite files go
    // with it, so nothing of the old store is replayed into the new one.
    const auto after = Snapshot(dir_);
    for (const auto& [name, bytes] : before) {
      if (name.ends_with("-shm")) continue;
      // Keeps what follows the store's path and puts it behind the new name: the database itself
      // has nothing left over, while "store.sqlite-wal" leaves "-wal", which is expected at aside
      // + "-wal".
      const std::string moved = aside + name.substr(StorePath().size());
      ASSERT_TRUE(after.count(moved)) << name << " should be at " << moved;
      EXPECT_EQ(after.at(moved), bytes) << moved;
    }
    // Opening once more shows that the replacement is itself readable: nothing is set aside this
    // time, and the log still has its single line.
    Store reopened(StorePath(), Logger());
    EXPECT_EQ(reopened.GetInt("level"), 9);
    EXPECT_EQ(reopened.SetAsidePath(), "");
    EXPECT_EQ(logLines_.size(), 1u) << logLines_.back();
  }
}

TEST_F(StoreFileTest, ASecondUnreadableFileDoesNotTakeTheFirstOnesName) {
  std::vector<std::string> asides;
  for (const char* bytes : {"first sentence, not a store", "second sentence, not one either"}) {
    // On the second round this overwrites the new store that the first round left at the path,
    // while the first file set aside is still in the directory. The rounds follow each other at
    // once, so the time alone may not tell the two names apart.
    WriteBytes(StorePath(), bytes);
    Store store(StorePath(), Logger());
    asides.push_back(store.SetAsidePath());
    ASSERT_NE(asides.back(), "");
    EXPECT_EQ(ReadBytes(asides.back()), bytes);
  }
  EXPECT_NE(asides[0], asides[1]);
  EXPECT_EQ(ReadBytes(asides[0]), "first sentence, not a store") << "not overwritten";
}

TEST_F(StoreFileTest, ValuesThatAreNotIntegersReadAsMissing) {
  {
    RawDb raw(StorePath());
    // The value column has no type and no NOT NULL, so SQLite stores the text, real, blob and null
    // just as given. The column names and the primary key are the expected ones, so the file is
    // accepted and only single rows are at fault.
    raw.Exec(
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value, kind INTEGER NOT NULL DEFAULT 0)"
        " WITHOUT ROWID;"
        "INSERT INTO kv VALUES('currentSceneIndex', 'abc', 0), ('currentLevel', 2.5, 0),"
        " ('vibration', x'01', 1), ('loadSceneRandomly', NULL, 1), ('kept', 4, 0)");
  }
  struct Case {
    const char* key;
    const char* described;
  };
  const Case cases[] = {{"currentSceneIndex", "text 'abc'"},
                        {"currentLevel", "a real number 2.5"},
                        {"vibration", "a blob of 1 bytes"},
                        {"loadSceneRandomly", "no value"}};
  Store store(StorePath(), Logger());
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("kept"), 4);
  // One line per bad row and none for "kept". The lines are searched for below without regard to
  // their order.
  ASSERT_EQ(logLines_.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(store.HasKey(c.key));
    EXPECT_EQ(store.GetInt(c.key, 77), 77);
    const std::string line = "store: " + StorePath() + ": \"" + c.key + "\" holds " + c.described +
                             ", not an integer; it reads as missing";
    EXPECT_NE(std::find(logLines_.begin(), logLines_.end(), line), logLines_.end()) << line;
  }
  EXPECT_TRUE(store.SetInt("currentSceneIndex", 3)) << "a bad value is replaced by a write";
  Store reopened(StorePath(), Logger());
  EXPECT_EQ(reopened.GetInt("currentSceneIndex"), 3);
}

TEST_F(StoreFileTest, AcceptedFilesBecomeStores) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"empty file", [](const fs::path& file) { WriteBytes(file, ""); }},
      {"database without tables",
       [](const fs::path& file) {
         // Setting user_version makes SQLite write a header page without creating a table. The
         // temporary connection is closed at the end of this statement, so the size is read from a
         // finished file.
         RawDb(file).Exec("PRAGMA user_version = 7");
         ASSERT_GT(fs::file_size(file), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(SavesDir());
    c.make(StorePath());
    {
      Store store(StorePath(), Logger());
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_TRUE(store.SetInt("level", 2));
    }
    Store store(StorePath(), Logger());
    EXPECT_EQ(store.GetInt("level"), 2);
    // front() on an empty list would be invalid, but the streamed message is evaluated only when
    // the expectation fails, and then there is a line.
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
  }
}

TEST_F(StoreFileTest, CutShortCheckpointIsRecoveredFromTheWal) {
  {
    RawDb raw(StorePath());
    raw.Exec(
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL,"
        " kind INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
        "INSERT INTO kv VALUES('level', 14, 0)");
    // Together with wal_autocheckpoint = 0 this leaves the committed row in the -wal file after
    // closing, where recovery has to find it.
    sqlite3_db_config(raw.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // A process killed while copying the WAL into the database leaves pages there half written;
  // the WAL still holds every committed page, so SQLite's recovery restores them.
  std::string bytes = ReadBytes(StorePath());
  ASSERT_GE(bytes.size(), 512u);
  // Starts behind the 100-byte file header, so the file is still recognized as a database, and
  // ruins the part of page 1 that describes the tables. Without the WAL the kv table could not be
  // found.
  for (std::size_t i = 100; i < 512; ++i) bytes[i] = static_cast<char>(0xA5);
  WriteBytes(StorePath(), bytes);

  {
    Store store(StorePath(), Logger());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("level"), 14);
    EXPECT_TRUE(store.SetInt("level", 15));
  }
  Store store(StorePath(), Logger());
  EXPECT_EQ(store.GetInt("level"), 15);
  EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(StoreFileTest, UnopenablePathFallsBackToMemory) {
  struct Case {
    const char* name;
    fs::path path;
    const char* reason;
  };
  const fs::path blocker = dir_ / "blocker";
  const fs::path directory = dir_ / "a-directory";
  const Case cases[] = {
      {"parent is a file", blocker / "store.sqlite", "cannot create directory"},
      {"path is a directory", directory, "not a regular file"},
  };
  WriteBytes(blocker, "not a directory");
  fs::create_directories(directory);
  const auto before = Snapshot(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logLines_.clear();
    {
      Store store(c.path.string(), Logger());
      EXPECT_FALSE(store.IsPersistent());
      EXPECT_EQ(store.Path(), c.path.string());
      ASSERT_EQ(logLines_.size(), 1u);
      EXPECT_EQ(logLines_[0].rfind("store: " + c.path.string() + " cannot be opened (", 0), 0u)
          << logLines_[0];
      EXPECT_NE(logLines_[0].find(c.reason), std::string::npos) << logLines_[0];
      EXPECT_NE(logLines_[0].find("running on defaults in memory"), std::string::npos);
      EXPECT_TRUE(store.SetInt("level", 3));
      EXPECT_EQ(store.GetInt("level"), 3);
    }
    // Checked after the store is gone: neither the write to memory nor the closing added a second
    // line.
    EXPECT_EQ(logLines_.size(), 1u);
  }
  EXPECT_EQ(Changes(before, Snapshot(dir_)), std::vector<std::string>{});
  // Needed besides the snapshot comparison, which lists only files and would miss a subdirectory
  // created in here.
  EXPECT_TRUE(fs::is_empty(directory));
}

TEST_F(StoreFileTest, RefusedWriteIsReportedAndNotObserved) {
  {
    Store store(StorePath(), Logger());
    ASSERT_TRUE(store.SetInt("level", 1));
    int observed = 0;
    store.SetWriteObserver([&](const std::string&, int, bool) { ++observed; });
    {
      // Another process holding the write lock makes the store's write time out.
      RawDb other(StorePath());
      // IMMEDIATE takes the write lock at once, whereas a plain BEGIN would wait for the first
      // write and block nobody.
      other.Exec("BEGIN IMMEDIATE");
      EXPECT_FALSE(store.SetInt("level", 2));
      other.Exec("ROLLBACK");
    }
    // The new value holds for this session although it was not saved. After reopening, the file
    // still gives 1: the later successful write of "scene" does not carry the refused one along.
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_EQ(observed, 0);
    ASSERT_EQ(logLines_.size(), 1u);
    EXPECT_NE(logLines_[0].find("could not save \"level\" (database is locked)"), std::string::npos)
        << logLines_[0];
    EXPECT_TRUE(store.SetInt("scene", 5));
    EXPECT_EQ(observed, 1);
  }
  Store store(StorePath(), Logger());
  EXPECT_EQ(store.GetInt("level"), 1);
  EXPECT_EQ(store.GetInt("scene"), 5);
}

// Reads exactly one int from `fd`; false at end of file.
bool ReadInt(int fd, int& value) {
  char* out = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  // A read from a pipe may deliver fewer bytes than asked for, so the parts are collected until
  // the int is whole. An error counts as the end too, and `value` may then be partly overwritten.
  while (got < sizeof value) {
    const ssize_t n = read(fd, out + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

std::string KillTestKey(int i) {
  return "k" + std::to_string(i);
}
bool KillTestIsBool(int i) {
  return i % 3 == 0;
}
int KillTestValue(int i) {
  // Computed from the index alone, so the parent knows what the child wrote without being told the
  // value. Index 3 is a bool with 3 % 2 = 1, thus true; index 4 is an int with 4 * 7 - 1000 =
  // -972.
  return KillTestIsBool(i) ? i % 2 : i * 7 - 1000;
}

TEST_F(StoreFileTest, ConfirmedWritesSurviveSigkill) {
  std::vector<int> confirmed;
  int first = 0;
  // Later rounds write into a file left behind by a killed writer.
  for (int killAfter : {1, 40, 300}) {
    SCOPED_TRACE("kill after " + std::to_string(killAfter) + " writes");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Store store(StorePath(), [](const std::string&) {});
      // The child leaves through _exit in every branch: returning would run the rest of the tests
      // and the fixture's teardown in a second process and remove the directory under the parent.
      if (!store.IsPersistent()) _exit(3);
      // Writes until killed; the bound only stops a child whose parent died.
      for (int i = first; i < first + 10'000'000; ++i) {
        const bool ok = KillTestIsBool(i) ? store.SetBool(KillTestKey(i), KillTestValue(i) != 0)
                                          : store.SetInt(KillTestKey(i), KillTestValue(i));
        if (!ok) _exit(2);
        // Sent only after the setter has returned true, and that is what makes an index confirmed.
        // A write this small goes into a pipe whole, so a kill cannot leave half an int there.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
      }
      _exit(0);
    }
    // The parent has to give up its copy of the write end. Otherwise the loop that drains the pipe
    // would never see the end of file once the child is dead.
    close(fds[1]);
    int count = 0, index = 0;
    while (count < killAfter && ReadInt(fds[0], index)) {
      confirmed.push_back(index);
      ++count;
    }
    kill(pid, SIGKILL);
    // Writes confirmed between the last read and the kill are still in the pipe.
    while (ReadInt(fds[0], index)) confirmed.push_back(index);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that ended by itself shows its exit code here: 2 for a refused write, 3 for a store
    // that is not persistent, 4 for a failed write to the pipe.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_GE(count, killAfter);
    // The next round goes on behind the last confirmed index. The killed child may have committed
    // that next key without confirming it; writing it again stores the same value.
    first = confirmed.back() + 1;

    // Lives only until the end of the round, so no SQLite connection is open in the parent at the
    // next fork; SQLite does not allow one to be carried into a child.
    Store store(StorePath(), Logger());
    ASSERT_TRUE(store.IsPersistent());
    // The list is never emptied, so later rounds also check that the writes of earlier ones
    // survived another kill.
    for (int i : confirmed) {
      ASSERT_TRUE(store.HasKey(KillTestKey(i))) << KillTestKey(i);
      EXPECT_EQ(store.GetInt(KillTestKey(i)), KillTestValue(i)) << KillTestKey(i);
    }
    EXPECT_TRUE(logLines_.empty());
  }
}

// The words the player sees over the game in one frame, rows joined.
std::string OverlayText(Engine& engine) {
  std::string text;
  for (const OverlayLabel& label : engine.GetOverlay().Labels()) {
    // Also checks for each label that it lies within the screen's width, so the screen size has to
    // be set before this is called.
    EXPECT_GE(label.x, 0.f);
    EXPECT_LE(label.x + label.width, static_cast<float>(engine.GetInput().ScreenWidth()));
    text += label.text;
  }
  return text;
}

TEST_F(StoreFileTest, AStoreStartedAfreshIsShownToThePlayerForAFewSeconds) {
  WriteBytes(StorePath(), "this is not a store, it is a sentence long enough");
  struct Case {
    float seconds;
    bool shown;
  };
  // The second round opens the file that the first one left behind. By then it is a valid store,
  // so the same moments have to pass without the message.
  for (const bool unreadable : {true, false}) {
    SCOPED_TRACE(unreadable ? "unreadable store" : "the new store, next launch");
    testing_support::TestGame game(RICOCHET_FIXTURES_DIR, 1, StorePath());
    Engine& engine = game.E();
    engine.GetInput().SetScreenSize(540, 960);
    game.Load("empty.json");
    float elapsed = 0;
    for (const Case c : {Case{0.1f, true}, Case{7.5f, true}, Case{8.5f, false}}) {
      // `elapsed` carries on from one case to the next, so the moments are reached in one
      // continuous run of 0.1 s frames. The message may vanish anywhere between 7.5 and 8.5 s,
      // which leaves room for rounding in the sum.
      for (; elapsed < c.seconds; elapsed += 0.1f) game.Run(1, 0.1f);
      const std::string text = OverlayText(engine);
      EXPECT_EQ(text.find("saved game could not be read") != std::string::npos,
                unreadable && c.shown)
          << c.seconds << " s: " << text;
    }
    EXPECT_TRUE(engine.GetStore().SetInt("currentLevel", 2)) << "the new store saves";
  }
}

// The environment belongs to the whole process, so both variables are saved before each test and
// put back after it, keeping "unset" apart from "set but empty".
class DefaultPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // Copied into a string because a later setenv may invalidate the pointer that getenv
      // returned.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) SetEnv(name.c_str(), value);
  }
  static void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultPathTest, FollowsXdgThenHomeThenRelative) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/u", "/home/u", "/data/u/ricochet/store.sqlite"},
      {"/data/u", std::nullopt, "/data/u/ricochet/store.sqlite"},
      {"relative/dir", "/home/u", "/home/u/.local/share/ricochet/store.sqlite"},
      {"", "/home/u", "/home/u/.local/share/ricochet/store.sqlite"},
      {std::nullopt, "/home/u", "/home/u/.local/share/ricochet/store.sqlite"},
      {std::nullopt, "", "ricochet-data/store.sqlite"},
      {std::nullopt, std::nullopt, "ricochet-data/store.sqlite"},
  };
  for (const Case& c : cases) {
    // Both variables are set or removed for each case, so nothing carries over from the case
    // before. A relative XDG_DATA_HOME such as "relative/dir" is passed over in favour of HOME,
    // and an empty HOME counts as a missing one.
    SetEnv("XDG_DATA_HOME", c.xdg);
    SetEnv("HOME", c.home);
    EXPECT_EQ(Store::DefaultPath(), c.expected)
        << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace engine

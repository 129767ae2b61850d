#include "platform/services/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "platform/services/DurableFiles.h"

// Durability: the file runs in WAL mode with synchronous=FULL and autocommit, so each SetInt or
// SetBool is its own transaction and returns only after the WAL frame is fsynced (NORMAL would
// survive a killed process but could lose the last commits to a power cut). WAL was chosen
// over the default rollback journal because a commit costs one fsync of one appended file instead
// of syncing a journal, the database and (for power-loss safety) the directory, which keeps the
// stall short when the game saves from the frame loop; a process killed mid-write leaves at most a
// partial frame at the WAL's end, which SQLite ignores on the next open. The last connection to
// close checkpoints the WAL back into the database and deletes it, so at rest the store is a single
// file. If WAL cannot be enabled (a file system without shared memory), the store keeps the
// rollback journal with synchronous=EXTRA, which also syncs the directory when the journal is
// deleted so the commit survives a power cut.

namespace engine {
namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with the terminating NUL
constexpr std::size_t kSqliteHeaderSize = 100;
// Long enough to ride out another process's short transaction, short enough not to freeze a frame
// for long when another game instance holds the file.
constexpr int kBusyTimeoutMs = 250;

// Why a file was refused: either it is not one of our stores (corrupt, foreign), which is moved
// aside for a new store, or it could not be reached at all (permissions, locks, I/O), which is
// left alone.
struct Problem {
  bool notAStore = false;
  std::string reason;
};

Problem SqliteProblem(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  const bool notAStore =
      primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
  return {notAStore, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Looks at the first bytes without SQLite, so a file that is plainly not a database is refused
// before SQLite sees it, even when a stray -wal or -journal beside it would make SQLite try to
// recover into it.
std::optional<Problem> CheckHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Problem{false, "cannot read the file"};
  char header[kSqliteHeaderSize] = {};
  in.read(header, sizeof header);
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got == 0) return std::nullopt;  // An empty file is a new store.
  const std::size_t magicLen = std::min(got, sizeof kSqliteMagic);
  if (std::memcmp(header, kSqliteMagic, magicLen) != 0) {
    return Problem{true, "file is not a database"};
  }
  if (got < kSqliteHeaderSize) {
    return Problem{true, "database header is truncated at " + std::to_string(got) + " bytes"};
  }
  return std::nullopt;
}

// RAII for a prepared statement used during opening.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int PrepareResult() const { return rc_; }
  int Step() { return rc_ = sqlite3_step(stmt_); }
  int LastResult() const { return rc_; }
  sqlite3_stmt* Get() const { return stmt_; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Keeps a multi-line SQLite report on the single log line, without its database banner.
std::string OneLine(std::string text) {
  const std::string banner = "*** in database main ***";
  if (text.rfind(banner, 0) == 0) text.erase(0, banner.size());
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

// Decides, by reading only, whether an opened file is empty, one of our stores, or something else.
std::optional<Problem> InspectDatabase(sqlite3* db) {
  std::vector<std::string> tables;
  {
    Statement list(db,
                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                   "'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    if (list.PrepareResult() != SQLITE_OK) return SqliteProblem(db, list.PrepareResult());
    while (list.Step() == SQLITE_ROW) tables.push_back(list.Text(0));
    if (list.LastResult() != SQLITE_DONE) return SqliteProblem(db, list.LastResult());
  }
  {
    Statement check(db, "PRAGMA quick_check");
    if (check.PrepareResult() != SQLITE_OK) return SqliteProblem(db, check.PrepareResult());
    const int rc = check.Step();
    if (rc != SQLITE_ROW) return SqliteProblem(db, rc);
    const std::string verdict = check.Text(0);
    if (verdict != "ok") return Problem{true, "integrity check failed: " + OneLine(verdict)};
  }
  if (tables.empty()) return std::nullopt;  // A database with no tables yet becomes a store.

  bool hasKv = false;
  for (const auto& name : tables) hasKv = hasKv || name == "kv";
  if (!hasKv) {
    return Problem{true, "it holds other tables (" + JoinNames(tables) + "), no kv table"};
  }

  Statement columns(db, "SELECT name, pk FROM pragma_table_info('kv')");
  if (columns.PrepareResult() != SQLITE_OK) return SqliteProblem(db, columns.PrepareResult());
  std::vector<std::string> names;
  bool keyIsSoleKey = true, hasKey = false, hasValue = false, hasKind = false;
  while (columns.Step() == SQLITE_ROW) {
    const std::string name = columns.Text(0);
    const int pk = sqlite3_column_int(columns.Get(), 1);
    names.push_back(name);
    if (name == "key") {
      hasKey = pk == 1;
    } else if (pk != 0) {
      keyIsSoleKey = false;
    }
    hasValue = hasValue || name == "value";
    hasKind = hasKind || name == "kind";
  }
  if (columns.LastResult() != SQLITE_DONE) return SqliteProblem(db, columns.LastResult());
  if (!(hasKey && keyIsSoleKey && hasValue && hasKind)) {
    return Problem{true, "table kv has columns (" + JoinNames(names) +
                             "), not (key primary key, value, kind)"};
  }
  return std::nullopt;
}

// Percent-encodes `file` into an SQLite URI that opens it immutable: read-only, without locks,
// without looking at or creating a -wal, -shm or -journal file next to it.
std::string ImmutableUri(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : absolute.string()) {
    if (std::isalnum(c) || (c != '\0' && std::strchr("/-._~", c))) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + "?immutable=1";
}

// First look at an existing file, through a connection that cannot change anything on disk, so
// that a corrupt or foreign file is refused before a normal connection adds WAL or lock files.
std::optional<Problem> InspectMainFile(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::optional<Problem> problem = rc == SQLITE_OK ? InspectDatabase(db) : SqliteProblem(db, rc);
  sqlite3_close(db);
  return problem;
}

// True when a non-empty -wal or -journal file lies beside `file`, i.e. a writer stopped before
// finishing and SQLite has recovery to do on the next normal open.
bool RecoveryPending(const std::filesystem::path& file) {
  for (const char* suffix : {"-wal", "-journal"}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.string() + suffix, ec);
    if (!ec && size > 0) return true;
  }
  return false;
}

bool Exec(sqlite3* db, const char* sql, std::string& reason) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  reason = error ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  return false;
}

// "text 'abc'", "a real number 2.5", "a blob of 4 bytes" or "no value", for a log line.
std::string ValueDescription(const Statement& row, int type) {
  switch (type) {
    case SQLITE_TEXT: {
      std::string text = OneLine(row.Text(1));
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "text '" + text + "'";
    }
    case SQLITE_FLOAT: {
      char number[32];
      std::snprintf(number, sizeof number, "%g", sqlite3_column_double(row.Get(), 1));
      return std::string("a real number ") + number;
    }
    case SQLITE_BLOB:
      return "a blob of " + std::to_string(sqlite3_column_bytes(row.Get(), 1)) + " bytes";
    default:
      return "no value";
  }
}

int ClampToInt(sqlite3_int64 v) {
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

void LogToStderr(const std::string& line) {
  std::cerr << line << '\n';
}

}  // namespace

Store::Store(const std::string& path, LogFn log, bool deferCreation)
    : path_(path), log_(log ? std::move(log) : LogFn(LogToStderr)) {
  assert(path_.find('\0') == std::string::npos && "store path must not contain NUL bytes");
  if (path_.empty()) return;
  // Only a missing file waits: one that exists is read now, so that the game starts from it.
  std::error_code ec;
  if (deferCreation &&
      std::filesystem::symlink_status(path_, ec).type() == std::filesystem::file_type::not_found) {
    deferred_ = true;
    return;
  }
  Open();
}

Store::~Store() {
  if (!pending_.empty()) CreateDeferred();
  CloseDb();
}

void Store::CreateDeferred() {
  if (!deferred_) return;
  deferred_ = false;
  std::vector<PendingWrite> pending = std::move(pending_);
  pending_.clear();
  // A scratch in play keeps its values; the session's own are the ones opened.
  std::optional<std::unordered_map<std::string, int>> scratch;
  if (setAsideValues_) {
    scratch = std::move(values_);
    setAsideValues_.reset();
  }
  // Opened as the constructor would have: a file that another copy of the game made meanwhile is
  // read, and this session's writes go on top of it.
  values_.clear();
  Open();
  for (const PendingWrite& w : pending) {
    values_[w.key] = w.value;
    if (db_) Commit(w.key, w.value, w.isBool);
  }
  if (scratch) {
    setAsideValues_ = std::move(values_);
    values_ = std::move(*scratch);
  }
}

std::string Store::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/ricochet/store.sqlite";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/ricochet/store.sqlite";
  return "ricochet-data/store.sqlite";
}

void Store::Open() {
  bool notAStore = false;
  std::string reason;
  if (OpenFile(notAStore, reason)) return;
  CloseDb();
  values_.clear();
  if (!notAStore) {
    log_("store: " + path_ + " cannot be opened (" + reason + "); running on defaults in memory");
    return;
  }
  // A damaged file, or another program's, would otherwise keep the game from saving for good. It
  // is kept under a dated name beside the store (the player may want it back), and a new store
  // starts at the path.
  std::string why;
  std::string aside = SetAside(why);
  if (aside.empty()) {
    log_("store: " + path_ + " is not a readable store (" + reason +
         ") and cannot be moved aside (" + why +
         "); running on defaults, the file is left untouched");
    return;
  }
  std::string freshReason;
  if (!OpenFile(notAStore, freshReason)) {
    CloseDb();
    values_.clear();
    log_("store: " + path_ + " is not a readable store (" + reason + "); kept it as " + aside +
         ", but a new store cannot be opened (" + freshReason + "); running on defaults in memory");
    return;
  }
  setAside_ = aside;
  log_("store: " + path_ + " is not a readable store (" + reason + "); kept it as " + aside +
       " and started a new store");
}

std::string Store::SetAside(std::string& why) const {
  namespace fs = std::filesystem;
  const fs::path file(path_);
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // SQLite's files beside the store go with it under the same new name, so that a WAL still
  // belongs to its database and no stale one is replayed into the new store.
  static constexpr const char* kCompanions[] = {"-wal", "-journal", "-shm"};
  fs::path aside;
  for (int n = 1;; ++n) {
    std::string name = file.stem().string() + ".unreadable-" + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    aside = file.parent_path() / (name + file.extension().string());
    std::error_code ec;
    bool taken = fs::exists(aside, ec);
    for (const char* suffix : kCompanions) taken = taken || fs::exists(aside.string() + suffix, ec);
    if (!taken) break;
  }
  // The companions move first: a stop in between leaves the damaged file where it was, to be set
  // aside again at the next launch, rather than a stray WAL beside a new store. A failure puts
  // back what was moved, so that the files are as they were.
  std::vector<std::string> moved;
  auto undo = [&](const std::error_code& ec) {
    why = ec.message();
    std::error_code ignored;
    for (const std::string& suffix : moved)
      fs::rename(aside.string() + suffix, file.string() + suffix, ignored);
    return std::string();
  };
  for (const char* suffix : kCompanions) {
    std::error_code ec;
    const fs::path companion = file.string() + suffix;
    if (!fs::exists(companion, ec)) continue;
    fs::rename(companion, aside.string() + suffix, ec);
    if (ec) return undo(ec);
    moved.push_back(suffix);
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return undo(ec);
  return aside.string();
}

bool Store::OpenFile(bool& notAStore, std::string& reason) {
  namespace fs = std::filesystem;
  const fs::path file(path_);
  auto refuse = [&](const Problem& problem) {
    notAStore = problem.notAStore;
    reason = problem.reason;
    return false;
  };
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      return refuse(
          {false, "cannot create directory " + file.parent_path().string() + ": " + ec.message()});
    }
  }
  const fs::file_status status = fs::status(file, ec);
  // A store that is not on disk yet has nothing to inspect or load. Skipping both keeps SQLite's
  // checks and queries off a first start, where the page compiles each function it first calls.
  const bool fresh = !fs::exists(status);
  if (!fresh) {
    if (!fs::is_regular_file(status)) return refuse({false, "not a regular file"});
    if (auto problem = CheckHeader(file)) return refuse(*problem);
    // With a crash's WAL or journal beside it the database alone may be torn mid-checkpoint or
    // mid-rollback; only SQLite's recovery on a normal connection can judge it then.
    if (!RecoveryPending(file)) {
      if (auto problem = InspectMainFile(file)) return refuse(*problem);
    }
  }

  const int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return refuse(SqliteProblem(db_, rc));
  // SQLite quietly opens a file it may not write read-only; every later write would then fail.
  if (sqlite3_db_readonly(db_, "main") == 1) return refuse({false, "the file is read-only"});
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file is known to be ours, closing must not checkpoint a WAL into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Checked again with locks and the WAL applied: a WAL left by a crash may hold newer pages.
  if (!fresh) {
    if (auto problem = InspectDatabase(db_)) return refuse(*problem);
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  notAStore = false;
  return PrepareStore(reason) && (fresh || LoadValues(reason));
}

bool Store::PrepareStore(std::string& reason) {
  std::string mode;
  {
    Statement journal(db_, "PRAGMA journal_mode = WAL");
    if (journal.PrepareResult() != SQLITE_OK || journal.Step() != SQLITE_ROW) {
      reason = sqlite3_errmsg(db_);
      return false;
    }
    mode = journal.Text(0);
  }
  const char* sync = mode == "wal" ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = EXTRA";
  if (!Exec(db_, sync, reason)) return false;
  // `kind` records how each value was written (0 int, 1 bool) for anyone inspecting the file; the
  // store itself reads every value as an int.
  if (!Exec(db_,
            "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, "
            "value INTEGER NOT NULL, kind INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID",
            reason)) {
    return false;
  }
  const int rc = sqlite3_prepare_v3(db_,
                                    "INSERT INTO kv(key, value, kind) VALUES(?1, ?2, ?3) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
                                    "kind = excluded.kind",
                                    -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool Store::LoadValues(std::string& reason) {
  Statement all(db_, "SELECT key, value FROM kv");
  if (all.PrepareResult() != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  while (all.Step() == SQLITE_ROW) {
    if (sqlite3_column_type(all.Get(), 0) == SQLITE_NULL) continue;
    // The store writes integers only; anything else was put there by hand or by another program,
    // and reading it as a number ("abc" as 0) would pass for a real value.
    const int type = sqlite3_column_type(all.Get(), 1);
    if (type != SQLITE_INTEGER) {
      log_("store: " + path_ + ": \"" + all.Text(0) + "\" holds " + ValueDescription(all, type) +
           ", not an integer; it reads as missing");
      continue;
    }
    values_[all.Text(0)] = ClampToInt(sqlite3_column_int64(all.Get(), 1));
  }
  if (all.LastResult() != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void Store::CloseDb() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::vector<std::pair<std::string, int>> Store::Values() const {
  std::vector<std::pair<std::string, int>> all(values_.begin(), values_.end());
  std::sort(all.begin(), all.end());
  return all;
}

bool Store::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

int Store::GetInt(const std::string& key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Store::GetBool(const std::string& key, bool defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second != 0;
}

bool Store::SetInt(const std::string& key, int value) {
  return Write(key, value, false);
}

bool Store::SetBool(const std::string& key, bool value) {
  return Write(key, value ? 1 : 0, true);
}

void Store::BeginScratch(const std::vector<std::pair<std::string, int>>& values) {
  if (!setAsideValues_) setAsideValues_ = std::move(values_);
  values_ = std::unordered_map<std::string, int>(values.begin(), values.end());
}

void Store::EndScratch() {
  if (!setAsideValues_) return;
  values_ = std::move(*setAsideValues_);
  setAsideValues_.reset();
}

bool Store::Write(const std::string& key, int value, bool isBool) {
  // The session sees the new value even if the file refuses it, so the game stays consistent with
  // what it just set; the file stays the truth for the next run.
  values_[key] = value;
  if (deferred_ && !setAsideValues_) {
    pending_.push_back({key, value, isBool});
  } else if (db_ && !setAsideValues_ && !Commit(key, value, isBool)) {
    return false;
  }
  // A copy, so an observer that replaces itself does not destroy the function it is running in.
  if (observer_) {
    const WriteFn observer = observer_;
    observer(key, value, isBool);
  }
  return true;
}

bool Store::Commit(const std::string& key, int value, bool isBool) {
  int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  assert(rc == SQLITE_OK && "binding the key of the store's upsert statement failed");
  rc = sqlite3_bind_int(upsert_, 2, value);
  assert(rc == SQLITE_OK && "binding the value of the store's upsert statement failed");
  rc = sqlite3_bind_int(upsert_, 3, isBool ? 1 : 0);
  assert(rc == SQLITE_OK && "binding the kind of the store's upsert statement failed");
  (void)rc;
  const int stepRc = sqlite3_step(upsert_);
  // Taken before reset, which may replace the message with its own.
  const std::string error = stepRc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (stepRc != SQLITE_DONE) {
    log_("store: " + path_ + ": could not save \"" + key + "\" (" + error +
         "); the value is kept for this session only");
    return false;
  }
  detail::KeepWrittenFiles();
  return true;
}

}  // namespace engine

#pragma once
// Persistent key-value store for game progress (level number, scene to resume, settings such as
// the vibration switch). One SQLite file holds one table of string keys and integer values.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// A small persistent map from string keys to ints and bools.
///
/// Every write is committed to the file before the setter returns; reads come from an in-memory
/// copy loaded when the store opens, so they never touch the disk. A file that is not one of our
/// stores (damaged, or another program's) is kept, unchanged, under a dated name beside it, and a
/// new store starts at the path, with one log line. A file that cannot be reached (permissions, a
/// folder) is never modified: the store then runs on defaults in memory for the whole session and
/// says so in one log line.
///
/// Not thread-safe: create and use a Store from one thread (the main thread). Never throws.
class Store {
 public:
  /// Receives one complete log line (no trailing newline). Called synchronously from the
  /// constructor and from failed writes. When no function is given, lines go to stderr.
  using LogFn = std::function<void(const std::string& line)>;
  /// Receives each successful write: the key, the value (bools as 0/1) and whether it was written
  /// with SetBool. Called synchronously from SetInt/SetBool, after the write is committed.
  using WriteFn = std::function<void(const std::string& key, int value, bool isBool)>;

  /// Opens the store file at `path`, creating it and its parent directories when missing.
  /// An empty path opens an in-memory store (tests, headless runs). A file that is not a valid
  /// store is renamed, with its -wal, -journal and -shm files, to
  /// `STEM.unreadable-YYYYMMDD-HHMMSS[-N]EXT` in the same folder (local time; N when that name is
  /// taken), its bytes unchanged, and a new store is started; see SetAsidePath. A file that cannot
  /// be opened, or a bad one that cannot be renamed, leaves the store running on defaults in
  /// memory, the file never modified, truncated or replaced. Either way one log line naming the
  /// file and the reason goes to `log`. A stored value that is not an integer reads as missing,
  /// with one log line naming its key.
  ///
  /// With `deferCreation`, a file that does not exist yet is not created here but by
  /// `CreateDeferred` (a window does so once its first picture is on screen: a first start shows
  /// it sooner so). Until then reads and writes work in memory, the write observer hears of each
  /// write at once, and the writes are committed, in order, when the file is created; one the
  /// file then refuses gets the usual log line. IsPersistent is true meanwhile.
  explicit Store(const std::string& path, LogFn log = {}, bool deferCreation = false);
  /// Closes the file. Nothing is lost: every successful write was already committed, and a
  /// deferred store with writes is created first.
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// The default file: $XDG_DATA_HOME/ricochet/store.sqlite when XDG_DATA_HOME is an absolute
  /// path, else $HOME/.local/share/ricochet/store.sqlite, else the relative
  /// "ricochet-data/store.sqlite" when neither variable is usable.
  static std::string DefaultPath();

  /// Every key and its value (bools as 0/1), in key order.
  std::vector<std::pair<std::string, int>> Values() const;
  /// True when `key` has been written, in this session or in the file.
  bool HasKey(const std::string& key) const;
  /// The value of `key`, or `defaultValue` when it was never written. A bool key reads as 0/1.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  /// The value of `key`, or `defaultValue` when it was never written. An int key reads as true
  /// when nonzero.
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  /// Writes `value` under `key` (any string: quotes, unicode and NUL bytes are kept as they are)
  /// and commits it. Returns false, after one log line, when the file rejected the write; the value
  /// is then kept for this session only and the write observer is not called. In-memory stores
  /// always succeed.
  bool SetInt(const std::string& key, int value);
  /// As SetInt; stored as 0/1 and remembered as a bool.
  bool SetBool(const std::string& key, bool value);

  /// Creates the file of a store whose creation was deferred, and commits the writes made so far
  /// (a scratch in play goes on). Does nothing otherwise.
  void CreateDeferred();

  /// False when the store fell back to memory (a file it could neither use nor set aside) or
  /// was opened in memory.
  bool IsPersistent() const { return db_ != nullptr || deferred_; }
  /// The path given to the constructor (empty for an in-memory store).
  const std::string& Path() const { return path_; }
  /// Where an unreadable file found at the path was moved when this store started afresh; empty
  /// when nothing was moved.
  const std::string& SetAsidePath() const { return setAside_; }
  /// Sets the function called after every successful write; an empty function removes it. The
  /// observer may read the store and may replace itself; a write from inside it is reported to the
  /// observer again, so it must not write unconditionally.
  void SetWriteObserver(WriteFn fn) { observer_ = std::move(fn); }

  /// Plays on `values` (bools as 0/1), in memory only, until `EndScratch`: reads see them, writes
  /// change them and reach the observer but never the file (an attempt watched again starts from
  /// the store it found). The session's own values are set aside meanwhile.
  void BeginScratch(const std::vector<std::pair<std::string, int>>& values);
  /// Puts the session's own values back; the scratch values go.
  void EndScratch();

 private:
  void Open();
  bool OpenFile(bool& notAStore, std::string& reason);
  std::string SetAside(std::string& why) const;
  bool PrepareStore(std::string& reason);
  bool LoadValues(std::string& reason);
  void CloseDb();
  bool Write(const std::string& key, int value, bool isBool);
  bool Commit(const std::string& key, int value, bool isBool);

  std::string path_;
  std::string setAside_;
  LogFn log_;
  WriteFn observer_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::unordered_map<std::string, int> values_;  // Bools as 0/1; loaded whole when the file opens.
  std::optional<std::unordered_map<std::string, int>> setAsideValues_;  // during a scratch
  struct PendingWrite {
    std::string key;
    int value;
    bool isBool;
  };
  bool deferred_ = false;              // the file is to be created by CreateDeferred
  std::vector<PendingWrite> pending_;  // the writes made meanwhile, to commit then
};

}  // namespace engine

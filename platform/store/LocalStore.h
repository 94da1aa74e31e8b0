#pragma once
// A named, persistent key-value store of JSON values under the data folder. Opening reads
// <dataDir>/<name>.json; every change is written through at once, atomically (a temporary file
// of its own in the same folder, flush, sync, rename), so a crash leaves either the old or the
// new content, never a broken file.
//
// A store file is never overwritten unless it was read: one that exists but does not hold a
// store (does not parse, nests too deep, is far larger than a store grows) is moved aside as a
// dated backup beside it and the store starts empty; one that cannot be read at all (no
// permission, not a regular file) is left alone and the store runs in memory, without saving.
// Each case is one diagnostic line.
//
// Two programs on one store would each rewrite it whole from their own copy and undo each
// other's changes; claim() takes the store's lock so that only the first of them saves.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace orv::platform {

class LocalStore {
 public:
  using Json = nlohmann::json;

  // Far above what the game writes (about a kilobyte), far below what would stall a write.
  static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;
  // Our stores nest three deep; a deeper file is not ours (and would exhaust the stack when
  // written back).
  static constexpr int MAX_DEPTH = 64;
  // Moved-aside copies kept per store; older ones are deleted.
  static constexpr int BACKUPS_KEPT = 3;

  // How opening went.
  enum class Opened {
    Empty,       // no file yet
    Read,        // the file's store
    MovedAside,  // the file did not hold a store: kept under movedAsideTo(), started empty
    NotSaving,   // the file cannot be read: left alone, changes stay in memory
  };

  // The folder of every store: set from --data; unset, SDL's preference path.
  static void setDataDir(const std::string& dir);
  static std::string dataDir();

  // Opens the store `name` (letters, digits, '_', '-', '.'; not starting with '.'). An invalid
  // name gives a store that lives in memory only, with one diagnostic.
  explicit LocalStore(const std::string& name);
  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  // Takes the lock of this store (a file beside it) for as long as this object lives. When
  // another program (or another store object of the same name) holds it, this store runs
  // without saving, with one diagnostic line, and claim() is false. Re-reads nothing.
  bool claim();

  const std::string& name() const { return name_; }
  std::string path() const;

  bool has(const std::string& key) const;
  // The value of `key`, null when absent.
  Json get(const std::string& key) const;
  // Sets the value and writes the store through. False when the write failed (the value is kept
  // in memory).
  bool set(const std::string& key, Json value);
  // Sets every key of `changes` (an object) and writes the store through once, so that a crash
  // leaves all of them or none.
  bool update(const Json& changes);
  bool remove(const std::string& key);
  bool clear();
  // The whole store (an object).
  const Json& data() const { return data_; }
  // Writes the store now; false on failure (one diagnostic). True without writing when the
  // store does not save.
  bool flush();
  // Reads the file again, dropping unsaved state.
  void reload();

  Opened opened() const { return opened_; }
  // Whether changes reach the file.
  bool saving() const { return persistent_ && opened_ != Opened::NotSaving && !lockedOut_; }
  // Where the last unreadable file went (empty unless opened() is MovedAside).
  const std::string& movedAsideTo() const { return movedAsideTo_; }

  // Called with the text of every write of the run that reached the file, in order (tests replay
  // each state a crash could leave). Empty: none.
  using WriteObserver = std::function<void(const std::string& path, const std::string& text)>;
  static void observeWrites(WriteObserver observer);

  // The store's write, for other files of the data folder: a temporary file of its own, made
  // exclusively beside `path`, flushed and renamed over it, so a crash leaves the old file or
  // the new one, and a link at `path` is replaced, never written through. False on failure
  // (one diagnostic).
  static bool writeFileAtomically(const std::string& path, const std::string& text);

  static bool validName(const std::string& name);
  // The deepest nesting of arrays and objects in a JSON text (strings skipped), counted up to
  // `limit` + 1 so that a hostile text costs one pass.
  static int nestingDepth(const std::string& text, int limit);

 private:
  void moveAside(const std::string& why);

  std::string name_;
  bool persistent_;
  Opened opened_ = Opened::Empty;
  std::string movedAsideTo_;
  Json data_ = Json::object();
  int lockFd_ = -1;
  bool lockedOut_ = false;  // another holds the lock
};

}  // namespace orv::platform

/*
 * Keeps a named set of JSON values in memory and mirrors it to one file in the data folder. The
 * constructor loads the file through reload(), which decides in opened_ whether the store starts
 * empty, read, moved aside or not saving. Each change then goes to data_ first and through flush()
 * to writeAtomically(), which replaces the whole file. claim() takes a lock that lets one instance
 * at a time save. The data folder and the write observer are shared by the stores, not held by
 * each.
 */
#include "platform/store/LocalStore.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RunContext.h"

namespace orv::platform {

namespace fs = std::filesystem;

namespace {

std::string& dataDirSetting() {
  static std::string dir;
  return dir;
}

// The run's observer: it goes with the run.
LocalStore::WriteObserver& writeObserver() {
  return RunContext::current().part<LocalStore::WriteObserver>(RunPart::StoreObserver);
}

// A temporary file older than this is left over from a crash, not another instance's write.
constexpr auto STRAY_TEMP_AGE = std::chrono::minutes(1);

// The leading dot cannot clash with a store's own file, since validName() refuses names that begin
// with one. The same prefix serves to make temporary files and to find stray ones.
std::string tempPrefix(const fs::path& path) { return "." + path.filename().string() + ".tmp-"; }
std::string backupPrefix(const fs::path& path) { return path.filename().string() + ".bad-"; }

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, or the loop might never end.
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `text` to `path` so that a crash at any moment leaves the old file or the new one. Each
// write has a temporary file of its own, made exclusively: two writers never share one, and
// nothing already at a temporary name is ever written into.
bool writeAtomically(const fs::path& path, const std::string& text) {
  std::error_code ec;
  // An error here is not looked at: without the folder, mkostemp fails next and is reported.
  fs::create_directories(path.parent_path(), ec);
  // The temporary file sits in the target's own folder, because a rename replaces a file in one
  // step only within one file system.
  std::string tmp = (path.parent_path() / (tempPrefix(path) + "XXXXXX")).string();
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    logError("store: cannot write %s (%s)", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, text);
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file. The call stands before "&& ok" so that sync and close run even after a failed
  // write.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    logError("store: cannot write %s (%s)", path.c_str(), std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure to open or sync the folder is not reported, since the new file is already in place
  // by then.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// Files in the store's folder whose names begin with `prefix`, in name order.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A missing folder or an error on the way ends the loop, and the names found so far are
  // returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(it->path());
  }
  // Directory order is unspecified, and moveAside() relies on the sorted order to delete the
  // oldest backups first.
  std::sort(out.begin(), out.end());
  return out;
}

// Temporary files of writers that crashed.
void removeStrayTemps(const fs::path& path) {
  const auto now = fs::file_time_type::clock::now();
  for (const auto& p : filesStartingWith(path.parent_path(), tempPrefix(path))) {
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link with such a name is left alone.
    if (!fs::is_regular_file(fs::symlink_status(p, ec))) continue;
    const auto when = fs::last_write_time(p, ec);
    // A file 30 seconds old may still be in use by a writer and stays; one two minutes old goes.
    if (!ec && now - when > STRAY_TEMP_AGE) fs::remove(p, ec);
  }
}

std::string timestamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // Fields run from year to second with fixed widths, so sorting the names as text sorts them by
  // time.
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The outcome decides what reload() does with the file: Missing starts an empty store, Unreadable
// leaves the file alone and turns saving off, TooLarge moves it aside. `why` is filled for the
// last two only.
enum class ReadResult { Missing, Read, Unreadable, TooLarge };

// Opens only a regular file (a FIFO or a device would block or never end) and reads at most
// `limit` bytes of it.
ReadResult readStoreFile(const std::string& path, std::size_t limit, std::string& text, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;  // no file (or no folder) yet
    why = std::strerror(errno);
    return ReadResult::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return ReadResult::Unreadable;
  }
  // Refuses by the reported size before reading anything; the check in the loop covers a file that
  // grows afterwards.
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    why = std::to_string(st.st_size) + " bytes";
    ::close(fd);
    return ReadResult::TooLarge;
  }
  text.clear();
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > limit) {  // grew while we read it
      why = "more than " + std::to_string(limit) + " bytes";
      ::close(fd);
      return ReadResult::TooLarge;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

}  // namespace

void LocalStore::setDataDir(const std::string& dir) { dataDirSetting() = dir; }

// Looked up on first use and then remembered, until setDataDir() sets another folder; setting an
// empty one causes a new lookup.
std::string LocalStore::dataDir() {
  std::string& dir = dataDirSetting();
  if (dir.empty()) {
    if (char* pref = SDL_GetPrefPath("orrinvale", "Orrinvale")) {
      dir = pref;
      SDL_free(pref);
    } else {
      dir = "orrinvale-data";
      logWarning("store: no preference path (%s); using ./%s", SDL_GetError(), dir.c_str());
    }
  }
  return dir;
}

// The name becomes part of a file name. With no slash allowed and no dot in front, it cannot lead
// out of the data folder, and ".." is refused.
bool LocalStore::validName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Counts brackets without parsing and skips those inside strings: [{"a":"["}] gives 2. It stops at
// the first bracket past the limit, so with limit 3 six opening brackets return 4. The result is a
// depth only, not a sign that the text is valid JSON.
int LocalStore::nestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      // Held at zero so that surplus closing brackets cannot offset later opening ones: ]]][[
      // still counts as 2.
      depth = std::max(0, depth - 1);
    }
  }
  return deepest;
}

LocalStore::LocalStore(const std::string& name) : name_(name), persistent_(validName(name)) {
  if (!persistent_) logWarning("store: invalid store name \"%s\"; kept in memory only", name.c_str());
  reload();
}

std::string LocalStore::path() const {
  return persistent_ ? (fs::path(dataDir()) / (name_ + ".json")).string() : std::string();
}

LocalStore::~LocalStore() {
  if (lockFd_ >= 0) ::close(lockFd_);  // the lock goes with it
}

// False means that another holder has the lock. Other failures return true, and the store goes on
// without a lock.
bool LocalStore::claim() {
  // A second call must not open the file again: flock belongs to the open file, so the store would
  // be refused by its own lock.
  if (!persistent_ || lockFd_ >= 0) return true;
  const fs::path file = path();
  // The lock has a file of its own because each save renames a new file over the store, and a lock
  // on the store file would stay with the replaced one.
  const std::string lock = (file.parent_path() / ("." + file.filename().string() + ".lock")).string();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Never through a link, never anything but a regular file: the lock file is only ever opened.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Without a lock file the folder most likely takes no writes at all; the writes will say so.
    logWarning("store: cannot take the lock %s (%s)", lock.c_str(),
               fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept now, since close() may overwrite errno.
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      logWarning("store: %s is in use by another instance of the game; this one runs without saving", file.c_str());
      lockedOut_ = true;
      return false;
    }
    logWarning("store: cannot take the lock %s (%s)", lock.c_str(), std::strerror(e));
    return true;
  }
  // The descriptor stays open for as long as the lock is to be held.
  lockFd_ = fd;
  return true;
}

void LocalStore::observeWrites(WriteObserver observer) { writeObserver() = std::move(observer); }

bool LocalStore::writeFileAtomically(const std::string& path, const std::string& text) {
  return writeAtomically(path, text);
}

void LocalStore::moveAside(const std::string& why) {
  const fs::path file = path();
  // "<file>.bad-<date>-<time>-<n>": names sort by age, also within one second.
  const std::string stamp = backupPrefix(file) + timestamp() + "-";
  // Continues after the highest number used in this second: with 001 and 002 present, the next is
  // 003.
  int next = 1;
  for (const auto& p : filesStartingWith(file.parent_path(), stamp))
    next = std::max(next, std::atoi(p.filename().string().c_str() + stamp.size()) + 1);
  char n[16];
  std::snprintf(n, sizeof n, "%03d", std::min(next, 999));
  const std::string target = (file.parent_path() / (stamp + n)).string();
  std::error_code ec;
  if (std::rename(file.c_str(), target.c_str()) != 0) {
    logWarning("store: %s %s and cannot be moved aside (%s); running without saving", file.c_str(), why.c_str(),
               std::strerror(errno));
    // The file is still at its place, so saving is turned off to keep it from being overwritten.
    opened_ = Opened::NotSaving;
    return;
  }
  logWarning("store: %s %s; kept as %s, starting afresh", file.c_str(), why.c_str(), target.c_str());
  opened_ = Opened::MovedAside;
  movedAsideTo_ = target;
  // Includes the backup just made. The loop adds BACKUPS_KEPT to the index, because subtracting it
  // from the unsigned size would wrap when there are fewer backups. If five are found and three
  // are kept, the first two go.
  auto backups = filesStartingWith(file.parent_path(), backupPrefix(file));
  // Names sort by date, so the oldest go first.
  for (std::size_t i = 0; i + BACKUPS_KEPT < backups.size(); ++i) fs::remove(backups[i], ec);
}

void LocalStore::reload() {
  // Reset first, so that the early returns below leave a valid empty object. Changes that were not
  // saved are lost.
  data_ = Json::object();
  opened_ = Opened::Empty;
  movedAsideTo_.clear();
  if (!persistent_) return;
  const std::string file = path();
  removeStrayTemps(file);
  std::string text, why;
  switch (readStoreFile(file, MAX_FILE_BYTES, text, why)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Unreadable:
      logWarning("store: cannot read %s (%s); left alone, running without saving", file.c_str(), why.c_str());
      opened_ = Opened::NotSaving;
      return;
    case ReadResult::TooLarge:
      return moveAside("is far larger than a store (" + why + ")");
    case ReadResult::Read:
      break;
  }
  // Checked before parsing, since later work on the tree, such as dump(), recurses once per level.
  if (nestingDepth(text, MAX_DEPTH) > MAX_DEPTH) return moveAside("nests deeper than a store");
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // A failed parse yields a discarded value, which is no object either, so broken text, an empty
  // file and a top-level array all end here.
  if (!parsed.is_object()) return moveAside("does not hold a store");
  data_ = std::move(parsed);
  opened_ = Opened::Read;
}

bool LocalStore::has(const std::string& key) const { return data_.contains(key); }

LocalStore::Json LocalStore::get(const std::string& key) const {
  auto it = data_.find(key);
  // A missing key gives null, just like a stored null; has() tells them apart.
  return it == data_.end() ? Json() : *it;
}

bool LocalStore::set(const std::string& key, Json value) {
  // The value in memory changes even if the write then fails and false is returned. update(),
  // remove() and clear() behave alike.
  data_[key] = std::move(value);
  return flush();
}

bool LocalStore::update(const Json& changes) {
  if (!changes.is_object()) return false;
  // Merges the top-level keys and writes once for all of them; nested objects are replaced whole.
  for (const auto& [key, value] : changes.items()) data_[key] = value;
  return flush();
}

bool LocalStore::remove(const std::string& key) {
  data_.erase(key);
  return flush();
}

bool LocalStore::clear() {
  // The file is not deleted but rewritten with an empty object.
  data_ = Json::object();
  return flush();
}

bool LocalStore::flush() {
  // A store that does not save reports success, so false means that a write was tried and failed.
  if (!saving()) return true;
  // Invalid UTF-8 in a string must not make the write throw: it is replaced.
  const std::string text = data_.dump(1, ' ', false, Json::error_handler_t::replace);
  const std::string file = path();
  if (!writeAtomically(file, text)) return false;
  // Told only after the file is in place. Direct calls of writeFileAtomically() do not reach the
  // observer.
  if (writeObserver()) writeObserver()(file, text);
  return true;
}

}  // namespace orv::platform

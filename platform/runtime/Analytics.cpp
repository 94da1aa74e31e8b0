#include "platform/runtime/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RunContext.h"
#include "platform/store/LocalStore.h"

namespace orv::platform {

namespace {

namespace fs = std::filesystem;

// The log is only ever a regular file of ours: never opened through a link (which could point
// anywhere outside the data folder), never a FIFO or a device (which would block start-up or
// never end). The open itself never waits.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// A log that is not a regular file, or that cannot be kept within its bound, is said once per
// run (the run's context keeps what was said); records are dropped rather than let the file grow.
std::string& saidThisRun() { return RunContext::current().part<std::string>(RunPart::Analytics); }

void sayOnce(const std::string& line) {
  std::string& said = saidThisRun();
  if (said == line) return;
  said = line;
  logWarning("%s", line.c_str());
}

// Rewrites the log as its newest whole lines within `keepBytes`, reading only that tail, through
// the store's write (a temporary file of its own, renamed over the log). False when the log is
// not a regular file or the rewrite fails.
bool trimLog(const std::string& path, std::uintmax_t keepBytes, std::string& why) {
  std::string tail;
  std::uint64_t size = 0;
  // One byte more than is kept, to see whether the kept part starts at a line.
  if (files::readTail(path, static_cast<std::size_t>(keepBytes) + 1, /*followLinks=*/false, tail, size, &why) !=
      files::ReadResult::Read)
    return false;
  std::size_t from = 0;
  if (size > tail.size()) {  // the tail starts inside a line (or at the newline before one): drop up to it
    const std::size_t nl = tail.find('\n');
    from = nl == std::string::npos ? tail.size() : nl + 1;
  }
  if (!LocalStore::writeFileAtomically(path, tail.substr(from))) {
    why = "the trimmed log cannot be written";
    return false;
  }
  return true;
}

// Opens the log for appending, made when missing; false (said once) unless it is a regular file.
bool openLog(const std::string& path, int& fd, std::uintmax_t& size) {
  fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | kOpenFlags, 0644);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size = static_cast<std::uintmax_t>(st.st_size);
    return true;
  }
  sayOnce("analytics: " + path + " is not a regular file of ours (" +
          (fd < 0 ? std::string(std::strerror(errno)) : std::string("not a regular file")) + "); records dropped");
  if (fd >= 0) ::close(fd);
  fd = -1;
  return false;
}

bool appendLine(nlohmann::json record) {
  record["time"] =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::string path = Analytics::logPath();
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // One line per record: JSON escapes every newline inside the texts.
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (line.size() > Analytics::MAX_LOG_BYTES / 2) return false;  // never a record the log cannot keep

  int fd = -1;
  std::uintmax_t size = 0;
  if (!openLog(path, fd, size)) return false;
  if (size + line.size() > Analytics::MAX_LOG_BYTES) {
    ::close(fd);
    std::string why;
    if (!trimLog(path, Analytics::MAX_LOG_BYTES / 2 - line.size(), why)) {
      sayOnce("analytics: cannot trim " + path + " (" + why + "); records dropped to keep it within its bound");
      return false;
    }
    if (!openLog(path, fd, size)) return false;
    if (size + line.size() > Analytics::MAX_LOG_BYTES) {  // another writer filled it meanwhile
      ::close(fd);
      return false;
    }
  }
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  const bool ok = ::close(fd) == 0 && left == 0;
  if (!ok) logError("analytics: cannot write %s", path.c_str());
  return ok;
}

}  // namespace

Analytics::Analytics(const std::string& propertyId) : propertyId_(propertyId) {
  if (propertyId_.empty())
    if (const char* env = std::getenv("ORV_ANALYTICS_ID"); env && *env) propertyId_ = env;
  if (propertyId_.empty()) propertyId_ = DEFAULT_PROPERTY_ID;
}

std::string Analytics::logPath() { return (std::filesystem::path(LocalStore::dataDir()) / "analytics.log").string(); }

bool Analytics::trackPageview(const std::string& path) {
  return appendLine({{"property", propertyId_}, {"type", "pageview"}, {"path", path}});
}

bool Analytics::trackEvent(const std::string& category, const std::string& action, const std::string& label,
                           std::optional<std::int64_t> value) {
  nlohmann::json r = {{"property", propertyId_}, {"type", "event"}, {"category", category}, {"action", action}};
  if (!label.empty()) r["label"] = label;
  // Tests for presence, not for zero: a value of 0 is recorded, while an omitted one leaves the
  // key out.
  if (value) r["value"] = *value;
  return appendLine(std::move(r));
}

}  // namespace orv::platform

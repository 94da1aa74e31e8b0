/*
 * Opens a path, refuses whatever is not a regular file and reads no more than a capped number of
 * bytes. Type and size come from the open descriptor, so they describe the very file that is then
 * read, even if the path is replaced meanwhile. The size is compared with the cap before reading,
 * and the bytes are counted again during it. Failures come back as a ReadResult with an optional
 * reason.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::platform::files {

namespace {

// Closes the descriptor on every return path; -1 means nothing was opened. Pass it by reference,
// since a copy would close the same descriptor twice.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// Opens `path` for reading without waiting (O_NONBLOCK: a FIFO without a writer opens at once)
// and checks that it is a regular file; its size goes to `size`.
ReadResult openRegular(const std::string& path, bool followLinks, Fd& f, std::uint64_t& size, std::string* why) {
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (!followLinks) flags |= O_NOFOLLOW;
  f.fd = ::open(path.c_str(), flags);
  if (f.fd < 0) {
    const int e = errno;
    // ENOTDIR counts as missing too: in "a.txt/b" a plain file stands where a folder is needed.
    if (e == ENOENT || e == ENOTDIR) {
      say(why, "not found");
      return ReadResult::Missing;
    }
    // With links followed, ELOOP means a chain of links that is too long or circular, and falls
    // through to Failed.
    if (e == ELOOP && !followLinks) {
      say(why, "a symbolic link");
      return ReadResult::NotRegular;
    }
    say(why, std::strerror(e));
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    say(why, std::strerror(errno));
    return ReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    say(why, "not a regular file");
    return ReadResult::NotRegular;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return ReadResult::Read;
}

// Reads from the current offset to the end, refusing more than `cap` bytes (a file that grows
// while it is read).
ReadResult readRest(int fd, std::size_t cap, std::string& out, std::string* why) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      say(why, std::strerror(errno));
      return ReadResult::Failed;
    }
    if (n == 0) return ReadResult::Read;
    // Tested before the append, so `out` never exceeds the cap: with a cap of 100000, a chunk of
    // 65536 is kept and a following one of 40000 is refused.
    if (out.size() + static_cast<std::size_t>(n) > cap) {
      say(why, "more than the cap of " + std::to_string(cap) + " bytes");
      return ReadResult::TooLarge;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// openRegular, and the size within the cap.
ReadResult openWithin(const std::string& path, const ReadOptions& options, Fd& f, std::uint64_t& size,
                      std::string* why) {
  if (ReadResult r = openRegular(path, options.followLinks, f, size, why); r != ReadResult::Read) return r;
  if (size > options.cap) {
    say(why, std::to_string(size) + " bytes, more than the cap of " + std::to_string(options.cap));
    return ReadResult::TooLarge;
  }
  return ReadResult::Read;
}

}  // namespace

ReadResult check(const std::string& path, const ReadOptions& options, std::string* why) {
  Fd f;
  std::uint64_t size = 0;
  return openWithin(path, options, f, size, why);
}

ReadResult readWhole(const std::string& path, const ReadOptions& options, std::string& out, std::string* why) {
  out.clear();
  Fd f;
  std::uint64_t size = 0;
  if (ReadResult r = openWithin(path, options, f, size, why); r != ReadResult::Read) return r;
  // Reserved only after the size has passed the cap, so a huge file cannot ask for its size in
  // memory.
  out.reserve(static_cast<std::size_t>(size));
  ReadResult r = readRest(f.fd, options.cap, out, why);
  // The caller never gets part of a file.
  if (r != ReadResult::Read) out.clear();
  return r;
}

ReadResult readTail(const std::string& path, std::size_t tail, bool followLinks, std::string& out, std::uint64_t& size,
                    std::string* why) {
  out.clear();
  size = 0;
  Fd f;
  if (ReadResult r = openRegular(path, followLinks, f, size, why); r != ReadResult::Read) return r;
  // A file of 1000 bytes with a tail of 300 is read from offset 700; one shorter than the tail
  // from 0.
  const std::uint64_t from = size > tail ? size - tail : 0;
  if (::lseek(f.fd, static_cast<off_t>(from), SEEK_SET) < 0) {
    say(why, std::strerror(errno));
    return ReadResult::Failed;
  }
  ReadResult r = readRest(f.fd, tail, out, why);
  if (r == ReadResult::TooLarge) r = ReadResult::Read;  // grew while read: what was read will do
  return r;
}

}  // namespace orv::platform::files

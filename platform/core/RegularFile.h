#pragma once
// Reading a file that comes from outside (an asset, a level, a script, a log) without letting it
// block or exhaust the game: only a regular file is read (a FIFO or a device would block or never
// end; the open itself never waits), and only up to a stated cap.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::platform::files {

enum class ReadResult { Read, Missing, NotRegular, TooLarge, Failed };

struct ReadOptions {
  std::size_t cap = 0;      // a file larger than this is refused unread
  bool followLinks = true;  // false: a symbolic link at the path itself is refused
};

// Whether the file is one that readWhole would read (regular, within the cap), for a library
// that opens the file itself; Read when it is.
ReadResult check(const std::string& path, const ReadOptions& options, std::string* why = nullptr);

// Reads the whole file into `out`. On anything but Read, `why` (when given) gets a short reason
// for a diagnostic line, e.g. "3221225472 bytes, more than the cap of 33554432".
ReadResult readWhole(const std::string& path, const ReadOptions& options, std::string& out, std::string* why = nullptr);

// Reads at most the last `tail` bytes of a regular file into `out`, and its whole size into
// `size`; the rest of the file is never read.
ReadResult readTail(const std::string& path, std::size_t tail, bool followLinks, std::string& out, std::uint64_t& size,
                    std::string* why = nullptr);

}  // namespace orv::platform::files

#pragma once
// Collects the diagnostic lines said while it lives, instead of printing them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace orv::test {

class LogCapture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };

  LogCapture() {
    previous_ = platform::setLogSink([this](platform::LogLevel level, std::string_view text) {
      lines_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() { platform::setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // How many captured lines contain `part`.
  std::size_t count(std::string_view part) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
      if (l.text.find(part) != std::string::npos) ++n;
    return n;
  }
  void clear() { lines_.clear(); }

 private:
  platform::LogSink previous_;
  std::vector<Line> lines_;
};

}  // namespace orv::test

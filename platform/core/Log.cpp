#include "platform/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/RunContext.h"

namespace orv::platform {
namespace {

LogSink& sink() {
  static LogSink s;
  return s;
}
LogLevel& minimum() {
  static LogLevel level = LogLevel::Info;
  return level;
}

void logv(LogLevel level, const char* format, std::va_list args) {
  if (level < minimum()) return;
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  std::string line(n > 0 ? static_cast<std::size_t>(n) : 0u, '\0');
  if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
  va_end(again);
  logLine(level, line);
}

// A run that changes the sink or the level gives the next run the standard error stream at Info.
// The settings themselves stay outside the run: any thread may log.
struct EndLogSettings {
  ~EndLogSettings() {
    sink() = {};
    minimum() = LogLevel::Info;
  }
};

void endWithTheRun() { RunContext::current().part<EndLogSettings>(RunPart::Log); }

}  // namespace

LogSink setLogSink(LogSink s) {
  endWithTheRun();
  LogSink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

void setLogLevel(LogLevel level) {
  endWithTheRun();
  minimum() = level;
}

void logLine(LogLevel level, std::string_view line) {
  if (level < minimum()) return;
  if (sink()) {
    // A copy, so that a sink that replaces itself while it runs stays alive for the call.
    LogSink s = sink();
    s(level, line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

#define ORV_LOG_AT(level)    \
  std::va_list args;         \
  va_start(args, format);    \
  logv(level, format, args); \
  va_end(args)

void logDebug(const char* format, ...) { ORV_LOG_AT(LogLevel::Debug); }
void logInfo(const char* format, ...) { ORV_LOG_AT(LogLevel::Info); }
void logWarning(const char* format, ...) { ORV_LOG_AT(LogLevel::Warning); }
void logError(const char* format, ...) { ORV_LOG_AT(LogLevel::Error); }

#undef ORV_LOG_AT

void assertionFailed(const char* condition, const char* file, int line) {
  // Straight to the stream as well: a capturing sink must not swallow the reason of an abort.
  std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", condition, file, line);
  if (sink()) logLine(LogLevel::Error, std::string("assertion failed: ") + condition);
  std::abort();
}

}  // namespace orv::platform

#pragma once
// The one diagnostics channel. Every diagnostic line of the program goes through here, so that a
// test can capture what was said and a build can quiet the chatter below a level. Lines go to the
// standard error stream unless a sink is installed.
#include <functional>
#include <string_view>

namespace orv::platform {

enum class LogLevel { Debug, Info, Warning, Error };

// Receives each line (without its newline) at or above the minimum level.
using LogSink = std::function<void(LogLevel, std::string_view)>;

// Installs `sink` (an empty one restores the standard error stream); returns the one it replaces.
// Both settings hold until the run ends (see RunContext.h); call them on the game's thread.
LogSink setLogSink(LogSink sink);
// Lines below `level` are dropped (Info by default).
void setLogLevel(LogLevel level);

void logLine(LogLevel level, std::string_view line);
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the broken invariant with its place, then stops the program.
[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);

}  // namespace orv::platform

// Invariants that hold unless the code itself is wrong. Checked where ORV_ENABLE_ASSERTS is
// defined (Debug and RelWithDebInfo builds); the condition is not evaluated otherwise.
#ifdef ORV_ENABLE_ASSERTS
#define ORV_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::orv::platform::assertionFailed(#condition, __FILE__, __LINE__))
#else
#define ORV_ASSERT(condition) static_cast<void>(0)
#endif

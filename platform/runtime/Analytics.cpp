/*
 * Turns page views and events into JSON objects, stamps each with the time and appends it to a log
 * in the data folder. Both track methods hand their record to appendLine, which has trimLog
 * shorten the log first when the new line would overfill it. The log is opened and closed for each
 * record, so an object holds nothing between calls but its property identifier.
 */
#include "platform/runtime/Analytics.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/LocalStore.h"

namespace orv::platform {

namespace {

namespace fs = std::filesystem;

// Keeps the newest whole lines of the log within `keepBytes`; the rewrite goes through a
// temporary file, so that a crash leaves the old log or the trimmed one, never half of it.
void trimLog(const std::string& path, std::uintmax_t keepBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::size_t from = text.size() > keepBytes ? text.size() - keepBytes : 0;
  if (from > 0) {
    // The search starts one byte early, so a cut that already falls on a line start loses nothing.
    // With "ab\ncd\n" and keepBytes 3, from is 3, the newline is found at 2 and "cd\n" stays
    // whole.
    const std::size_t nl = text.find('\n', from - 1);
    from = nl == std::string::npos ? text.size() : nl + 1;
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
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
  const std::uintmax_t size = fs::file_size(path, ec);
  // A missing log sets ec and skips the trim. Otherwise room for the new line is taken out of the
  // half: a 100-byte line trims the log to at most 130972 bytes, so it holds at most 131072 after
  // the append.
  if (!ec && size + line.size() > Analytics::MAX_LOG_BYTES) {
    const std::uintmax_t half = Analytics::MAX_LOG_BYTES / 2;
    trimLog(path, half > line.size() ? half - line.size() : 0);
  }
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    logError("analytics: cannot write %s", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes the
  // buffer, so its failure counts as a failed record.
  return std::fclose(f) == 0 && ok;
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

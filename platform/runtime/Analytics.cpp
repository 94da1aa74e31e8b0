#include "platform/runtime/Analytics.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/LocalStore.h"

namespace orv::platform {

namespace {

bool appendLine(nlohmann::json record) {
  record["time"] =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::string path = Analytics::logPath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    logError("analytics: cannot write %s", path.c_str());
    return false;
  }
  // One line per record: JSON escapes every newline inside the texts.
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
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
  if (value) r["value"] = *value;
  return appendLine(std::move(r));
}

}  // namespace orv::platform

#pragma once
// The web-analytics client: records page views and events under a property identifier. It
// reaches no network; each record is one JSON line appended to <dataDir>/analytics.log, which
// keeps only the newest records so that it never grows past MAX_LOG_BYTES.
#include <cstdint>
#include <optional>
#include <string>

namespace orv::platform {

class Analytics {
 public:
  // The property identifier is a setting: `propertyId` when given, else the environment
  // variable ORV_ANALYTICS_ID, else the default below.
  explicit Analytics(const std::string& propertyId = "");

  static constexpr const char* DEFAULT_PROPERTY_ID = "ORV-LOCAL-1";
  // A record that would take the log past this drops the oldest lines first, down to half of
  // it, so that trimming is rare and the newest half is always kept.
  static constexpr std::uintmax_t MAX_LOG_BYTES = 256 * 1024;
  static std::string logPath();

  const std::string& propertyId() const { return propertyId_; }
  bool trackPageview(const std::string& path);
  bool trackEvent(const std::string& category, const std::string& action, const std::string& label = "",
                  std::optional<std::int64_t> value = std::nullopt);

 private:
  std::string propertyId_;
};

}  // namespace orv::platform

#pragma once
// The web-analytics client: records page views and events under a property identifier. It
// reaches no network; each record is one JSON line appended to <dataDir>/analytics.log.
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
  static std::string logPath();

  const std::string& propertyId() const { return propertyId_; }
  bool trackPageview(const std::string& path);
  bool trackEvent(const std::string& category, const std::string& action, const std::string& label = "",
                  std::optional<std::int64_t> value = std::nullopt);

 private:
  std::string propertyId_;
};

}  // namespace orv::platform

#pragma once
// Reading numbers from JSON descriptions of our own formats: a missing, non-numeric or
// non-finite value gives the default.
#include <cmath>
#include <nlohmann/json.hpp>

namespace orv::platform {

inline double jsonNumber(const nlohmann::json& j, const char* key, double def) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return def;
  double v = it->get<double>();
  return std::isfinite(v) ? v : def;
}

}  // namespace orv::platform

#pragma once
// The platform codes that Globals::system() gives.
namespace orv {

class SystemType {
 public:
  SystemType() = delete;

  static constexpr const char* IOS = "ios";
  static constexpr const char* ANDROID = "and";
  static constexpr const char* FACEBOOK = "fb";
  static constexpr const char* UNDEFINED = "undefined";
};

}  // namespace orv

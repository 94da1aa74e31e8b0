/*
 * Works out the screen facts once in init() and keeps them in static members, while the user
 * settings live in LocalStorage and are read from there on each call. A setter writes the store
 * first and raises its event after that, so a listener that reads the setting back sees the new
 * value. Before init() and after reset() the scale is 1 and the density NaN.
 */
#include "core/Globals.h"

#include <cmath>
#include <limits>

#include "consts/SystemType.h"
#include "core/LocalStorage.h"
#include "platform/core/Numbers.h"

namespace orv {

unsigned Globals::screenWidth_ = 0, Globals::screenHeight_ = 0;
double Globals::scaleFactor_ = 1, Globals::dpi_ = std::numeric_limits<double>::quiet_NaN();
std::uint32_t Globals::mmWide_ = 0;
std::string Globals::system_ = SystemType::FACEBOOK, Globals::manufacturer_;
StageInfo Globals::stage_;

namespace {

std::string urlDecode(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both hex digits must be there and valid, so "%26DP%3D" becomes "&DP=", while a stray or
    // cut-off "%" is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

void Globals::init(const StageInfo& stage, double assetScaleFactor) {
  stage_ = stage;
  screenWidth_ = stage.fullScreenWidth;
  screenHeight_ = stage.fullScreenHeight;
  double s = assetScaleFactor > 0 && std::isfinite(assetScaleFactor) ? assetScaleFactor : 1;
  // The larger ratio wins, so the design area covers the screen and may run over on the other
  // axis. With asset scale 1, a 1080 x 1920 screen gives 1.8 and 1.6, so g is 1.8: 600 units fill
  // the width and about 1067 of the 1200 are visible in height.
  double px = screenWidth_ / (600 * s), py = screenHeight_ / (1200 * s);
  // A tie takes the width ratio.
  double g = px >= py ? px : py;
  // An empty screen would make every layout division infinite.
  scaleFactor_ = g > 0 && std::isfinite(g) ? g : 1;
  dpi_ = parseDensity(stage.capabilities);
  mmWide_ = platform::num::toUint32(screenWidth_ / dpi_ * 25.4);
  system_ = platformCode(stage.version);
  manufacturer_ = stage.manufacturer;
}

// Puts back the static values alone; stored settings and listeners on the shared instance are
// untouched.
void Globals::reset() {
  screenWidth_ = screenHeight_ = 0;
  scaleFactor_ = 1;
  dpi_ = std::numeric_limits<double>::quiet_NaN();
  mmWide_ = 0;
  system_ = SystemType::FACEBOOK;
  manufacturer_.clear();
  stage_ = StageInfo{};
}

Globals& Globals::getInstance() {
  static GlobalsPtr instance = std::make_shared<Globals>();
  return *instance;
}

// Goes by the manufacturer string, whereas system() goes by the version string, so the two are
// decided independently. LocalStorage picks its backup folder by this, which is why init() must
// come first.
bool Globals::isIOS() { return manufacturer_.find("iOS") != std::string::npos; }

double Globals::mmWide() { return mmWide_ / 50.8; }

// An inch is 25.4 mm, so at 254 dpi 10 mm gives 100 pixels.
int Globals::mmToPixels(double mm) { return platform::num::toInt32(platform::num::roundHalfUp(dpi_ * mm / 25.4)); }

double Globals::parseDensity(const std::string& capabilities) {
  // Decoding comes before the search, as the separators may themselves be escaped.
  std::string text = urlDecode(capabilities);
  const std::string key = "&DP=";
  auto at = text.find(key);
  if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  std::string rest = text.substr(at + key.size());
  auto next = rest.find(key);
  // Cuts at a second "&DP=" but at no other field: "&DP=320&DP=160" gives 320, while "&DP=320&X=1"
  // leaves "320&X=1", which is no number.
  if (next != std::string::npos) rest = rest.substr(0, next);
  if (rest.empty()) return std::numeric_limits<double>::quiet_NaN();
  return platform::num::toNumber(rest);
}

// The search is case-sensitive and matches anywhere in the string; "IOS" is tried first, and a
// text with neither mark counts as "fb".
std::string Globals::platformCode(const std::string& version) {
  if (version.find("IOS") != std::string::npos) return SystemType::IOS;
  if (version.find("AND") != std::string::npos) return SystemType::ANDROID;
  return SystemType::FACEBOOK;
}

bool Globals::sounds() const { return LocalStorage::sounds(); }
bool Globals::music() const { return LocalStorage::music(); }
bool Globals::voice() const { return LocalStorage::voice(); }
bool Globals::freeCamera() const { return LocalStorage::freeCamera(); }
bool Globals::particles() const { return LocalStorage::particles(); }

void Globals::setSounds(bool v) {
  LocalStorage::setSounds(v);
  dispatchEventWith(SOUNDS_CHANGE, false, v);
}
void Globals::setMusic(bool v) {
  LocalStorage::setMusic(v);
  dispatchEventWith(MUSIC_CHANGE, false, v);
}
void Globals::setVoice(bool v) {
  LocalStorage::setVoice(v);
  dispatchEventWith(VOICE_CHANGE, false, v);
}
void Globals::setFreeCamera(bool v) {
  LocalStorage::setFreeCamera(v);
  dispatchEventWith(FREE_CAMERA_CHANGE, false, v);
}
void Globals::setParticles(bool v) {
  LocalStorage::setParticles(v);
  dispatchEventWith(PARTICLES_CHANGE, false, v);
}

}  // namespace orv

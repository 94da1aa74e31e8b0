/*
 * Works out the fit scale, density and platform code from what the runtime reports, and links the
 * stored settings to their change events. init fills the run instance's Screen, which the static
 * getters read from then on; before it they give the defaults. It has to precede
 * LocalStorage::init, which picks the backup folder through isIOS. The settings have no copy here:
 * they live in LocalStorage.
 */
#include "core/Globals.h"

#include <cmath>
#include <limits>

#include "GameRun.h"
#include "consts/SystemType.h"
#include "core/LocalStorage.h"
#include "platform/core/Numbers.h"

namespace orv {

namespace {

// Decodes in one pass: "%26DP%3D320" becomes "&DP=320", but "%2526" becomes "%26" and is not
// decoded again. A percent sign without two hex digits after it is kept, and so is a plus sign.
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
  Screen& m = screen();
  m.stage = stage;
  m.width = stage.fullScreenWidth;
  m.height = stage.fullScreenHeight;
  double s = assetScaleFactor > 0 && std::isfinite(assetScaleFactor) ? assetScaleFactor : 1;
  // The larger ratio wins, so the design area covers the screen and may overflow on the other
  // axis. For 1080 x 1920 at asset scale 1 the ratios are 1.8 and 1.6; 1.8 shows 600 x 1066.7
  // units.
  double px = m.width / (600 * s), py = m.height / (1200 * s);
  // A tie takes the width ratio.
  double g = px >= py ? px : py;
  // An empty screen would make every layout division infinite.
  m.scaleFactor = g > 0 && std::isfinite(g) ? g : 1;
  m.dpi = parseDensity(stage.capabilities);
  // Needs the density set just above: pixels / dpi gives inches, times 25.4 millimetres.
  m.mmWide = platform::num::toUint32(m.width / m.dpi * 25.4);
  m.system = platformCode(stage.version);
  m.manufacturer = stage.manufacturer;
}

Globals& Globals::getInstance() {
  GlobalsPtr& one = gamePart<GlobalsPtr>(GamePart::Globals);
  if (!one) one = std::make_shared<Globals>();
  return *one;
}

// Looks at the manufacturer text, not at the platform code, and is case-sensitive.
bool Globals::isIOS() { return screen().manufacturer.find("iOS") != std::string::npos; }

double Globals::mmWide() { return screen().mmWide / 50.8; }

int Globals::mmToPixels(double mm) {
  // At 320 dpi, 10 mm is 125.98 pixels and gives 126.
  return platform::num::toInt32(platform::num::roundHalfUp(screen().dpi * mm / 25.4));
}

double Globals::parseDensity(const std::string& capabilities) {
  std::string text = urlDecode(capabilities);
  const std::string key = "&DP=";
  auto at = text.find(key);
  if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  std::string rest = text.substr(at + key.size());
  auto next = rest.find(key);
  // "&DP=320&DP=160" is cut to "320"; any other field after the number stays in the text and
  // spoils it.
  if (next != std::string::npos) rest = rest.substr(0, next);
  // An empty value counts as no density, whatever toNumber makes of empty text.
  if (rest.empty()) return std::numeric_limits<double>::quiet_NaN();
  return platform::num::toNumber(rest);
}

std::string Globals::platformCode(const std::string& version) {
  // IOS is tested first and wins if both marks occur; a text with neither, even an empty one,
  // gives "fb".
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
  // Stored before the event goes out, so a listener that reads the setting back gets the new
  // value. The four setters below keep the same order.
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

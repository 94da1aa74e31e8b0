#pragma once
// What the whole game knows about the screen (size, fit scale, density, platform), worked out once
// at launch, and the five user settings as properties of one shared instance: reading one reads
// the store, writing one stores it and raises its change event with the new value.
#include <cstdint>
#include <memory>
#include <string>

#include "GameFwd.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

// What the runtime tells about its screen and itself before the framework starts.
struct StageInfo {
  unsigned fullScreenWidth = 0, fullScreenHeight = 0;  // pixels
  std::string capabilities;                            // URL-escaped capability string; the density follows "&DP="
  std::string version;                                 // runtime version string ("IOS ...", "AND ...", other)
  std::string manufacturer;                            // device manufacturer string
};

class Globals : public platform::EventDispatcher {
 public:
  static constexpr const char* SOUNDS_CHANGE = "sounds changed";
  static constexpr const char* MUSIC_CHANGE = "music changed";
  static constexpr const char* VOICE_CHANGE = "voice changed";
  static constexpr const char* FREE_CAMERA_CHANGE = "free camera changed";
  static constexpr const char* PARTICLES_CHANGE = "particles changed";
  static constexpr int FPS = 50;
  // Kept for completeness; nothing reads them (the focused chapter lives in the store).
  static constexpr const char* orientation = "p";
  static constexpr bool isTouchController = true;
  static constexpr int lastPlayedLevel = 0;

  // Called once by the main class, before the store is opened.
  static void init(const StageInfo& stage, double assetScaleFactor = 1);
  static Globals& getInstance();
  // Back to the values before init (end of a run).
  static void reset();

  static unsigned screenWidth() { return screenWidth_; }
  static unsigned screenHeight() { return screenHeight_; }
  // The fit scale g: Root is scaled by it; the visible area is W / g × H / g root units.
  static double scaleFactor() { return scaleFactor_; }
  static const std::string& system() { return system_; }
  static bool isIOS();
  static double dpi() { return dpi_; }
  static double dpWide() { return screenWidth_ * 160.0 / dpi_; }
  static double inchesWide() { return screenWidth_ / dpi_; }
  static double mmWide();
  static int mmToPixels(double mm);
  // The stage as init was given it.
  static const StageInfo& stage() { return stage_; }
  struct SystemInfo {
    unsigned width, height;
    std::string os;
    int version;
  };
  // Screen size, platform code and the layout version 4.
  static SystemInfo getSystem() { return {screenWidth_, screenHeight_, system_, 4}; }
  // The game rules show tutorial markers only while this is on (always).
  static constexpr bool showHints = true;

  // The density from a capability string: the text after the first "&DP=" (up to a second one)
  // as a number, after decoding URL escapes; NaN when other fields follow or there is none.
  static double parseDensity(const std::string& capabilities);
  // "ios", "and" or "fb" from the runtime's version string.
  static std::string platformCode(const std::string& version);

  // The five settings; true means OFF (muted, no particles, camera follows the hero). Each
  // setter stores the value and raises its event with it, also when it has not changed.
  bool sounds() const;
  void setSounds(bool v);
  bool music() const;
  void setMusic(bool v);
  bool voice() const;
  void setVoice(bool v);
  bool freeCamera() const;
  void setFreeCamera(bool v);
  bool particles() const;
  void setParticles(bool v);

 private:
  static unsigned screenWidth_, screenHeight_;
  static double scaleFactor_, dpi_;
  static std::uint32_t mmWide_;
  static std::string system_, manufacturer_;
  static StageInfo stage_;
};

}  // namespace orv

#pragma once
// What the whole game knows about the screen (size, fit scale, density, platform), worked out once
// at launch, and the five user settings as properties of one shared instance: reading one reads
// the store, writing one stores it and raises its change event with the new value.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "GameFwd.h"
#include "consts/SystemType.h"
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
  // The run's one (made on first use: its listeners and what init was told go with the run).
  static Globals& getInstance();

  static unsigned screenWidth() { return screen().width; }
  static unsigned screenHeight() { return screen().height; }
  // The fit scale g: Root is scaled by it; the visible area is W / g × H / g root units.
  static double scaleFactor() { return screen().scaleFactor; }
  static const std::string& system() { return screen().system; }
  static bool isIOS();
  static double dpi() { return screen().dpi; }
  static double dpWide() { return screen().width * 160.0 / screen().dpi; }
  static double inchesWide() { return screen().width / screen().dpi; }
  static double mmWide();
  static int mmToPixels(double mm);
  // The stage as init was given it.
  static const StageInfo& stage() { return screen().stage; }
  struct SystemInfo {
    unsigned width, height;
    std::string os;
    int version;
  };
  // Screen size, platform code and the layout version 4.
  static SystemInfo getSystem() { return {screen().width, screen().height, screen().system, 4}; }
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
  // What init was told and worked out, kept by the run's instance: a next run starts from these
  // defaults.
  struct Screen {
    unsigned width = 0, height = 0;
    double scaleFactor = 1, dpi = std::numeric_limits<double>::quiet_NaN();
    std::uint32_t mmWide = 0;
    std::string system = SystemType::FACEBOOK, manufacturer;
    StageInfo stage;
  };
  static Screen& screen() { return getInstance().screen_; }
  Screen screen_;
};

}  // namespace orv

#pragma once
// Design constants of the game: the design area and the two bitmap fonts. A holder only; the fit
// scale writes 600 and 1200 as plain numbers.
namespace orv {

class Constants {
 public:
  Constants() = delete;  // an abstract holder: never made

  static constexpr int STAGE_WIDTH = 600;
  static constexpr int STAGE_HEIGHT = 1200;
  static constexpr double ASPECT_RATIO = 0.5;
  static constexpr const char* FONT_NAME = "menuFontRegular";
  static constexpr const char* FONT_NAME_BOLD = "menuFontBold";
};

}  // namespace orv

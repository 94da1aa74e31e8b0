// Bitmap fonts whose frame list or page is broken or hostile: each is refused with a line or
// registered with what it has, and a text set in it lays out and draws without a crash.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/render/Painter.h"

using namespace orv::platform;
namespace fs = std::filesystem;

namespace {

// The arguments are pasted in unescaped, so a case can spoil the page name, the common line or the
// glyph list while the XML around it stays well-formed.
std::string font(const std::string& page, const std::string& common, const std::string& chars) {
  return "<font><info face=\"T\" size=\"32\"/><common " + common + "/><pages><page id=\"0\" file=\"" + page +
         "\"/></pages><chars>" + chars + "</chars></font>";
}

// The scale matches the 64 by 64 page.png written below, so a case built on it is broken only
// where it means to be.
const char* kCommon = R"(lineHeight="40" base="30" scaleW="64" scaleH="64")";
// Code 65 is 'A', the letter most of the test's text is made of.
const char* kChar = R"(<char id="65" x="0" y="0" width="20" height="30" xoffset="2" yoffset="4" xadvance="22"/>)";

// Every byte of the fill is 0xFF, so the picture is opaque white whatever the channel order.
void writePng(const fs::path& p, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, 0xFFFFFFFF);
  IMG_SavePNG(s, p.c_str());
  SDL_FreeSurface(s);
}

TEST(BadFonts, EachIsRefusedOrUsableAndTextInItDrawsSafely) {
  const fs::path dir = fs::temp_directory_path() / ("orv_bad_fonts_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  writePng(dir / "page.png", 64, 64);
  std::string huge = "\x89PNG\r\n\x1a\n";
  // A header alone, claiming 0x4e20 = 20000 pixels each way with no pixel data behind it. The
  // length 21 is given because the string would otherwise end at its first zero byte.
  huge += std::string("\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 21);
  std::ofstream(dir / "huge.png", std::ios::binary) << huge;
  struct Case {
    const char* name;
    std::string xml;
  };
  // Among the codes out of range, 4294967296 is 2^32, which would wrap to 0 in 32 bits, and
  // 1114112 is 0x110000, one past the last Unicode code point.
  const std::vector<Case> cases = {
      {"not_xml", "<font><info"},
      {"no_pages", R"(<font><common lineHeight="40"/><chars>)" + std::string(kChar) + "</chars></font>"},
      {"missing_page", font("nowhere.png", kCommon, kChar)},
      {"huge_page", font("huge.png", kCommon, kChar)},
      {"page_outside", font("../../../../etc/passwd", kCommon, kChar)},
      {"glyph_outside_page",
       font("page.png", kCommon, R"(<char id="65" x="1000000" y="-5" width="99999" height="-3" xadvance="1e300"/>)")},
      {"not_numbers", font("page.png", R"(lineHeight="abc" base="NaN" scaleW="0" scaleH="-1")",
                           R"(<char id="x" x="a" y="b" width="c" height="d" xadvance="inf"/>)")},
      {"codes_out_of_range", font("page.png", kCommon,
                                  R"(<char id="-1" width="4" height="4"/><char id="4294967296" width="4" height="4"/>)"
                                  R"(<char id="1114112" width="4" height="4"/>)")},
      {"zero_line_height", font("page.png", R"(lineHeight="0" base="0")", kChar)},
  };
  // The file's stem is also the font name the text fields ask for below.
  for (const auto& c : cases) std::ofstream(dir / (std::string(c.name) + ".fnt"), std::ios::binary) << c.xml;
  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.name);
  {
    std::string k = font("page.png", kCommon, kChar);
    // Two amounts of -1e308 added together already overflow a double to minus infinity.
    k.insert(k.find("</font>"),
             R"(<kernings><kerning first="65" second="9999999" amount="-1e308"/><kerning/></kernings>)");
    std::ofstream(dir / "kerning_to_nothing.fnt", std::ios::binary) << k;
    names.push_back("kerning_to_nothing");
  }
  AssetManager am(2);
  am.enqueue(dir.string());
  testing::internal::CaptureStderr();
  am.loadQueueSync();
  const std::string err = testing::internal::GetCapturedStderr();
  // The broken ones say so, naming the file.
  for (const char* refused : {"not_xml", "no_pages", "missing_page", "huge_page"})
    EXPECT_NE(err.find(refused), std::string::npos) << refused << "\n" << err;
  Painter painter(nullptr);
  // Refused fonts are tried too, so a text naming a font that failed to load must also lay out and
  // draw.
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // 'B' and the space have no glyph in these fonts, and the newline forces a second line.
    auto tf = make<TextField>(200, 100, "AAB A\nA", name, 20);
    auto sprite = make<Sprite>();
    sprite->addChild(tf);
    tf->setAutoScale(true);
    // An advance of 1e300 or a NaN that leaked into the layout would show up here.
    const Rectangle b = tf->getBounds(nullptr);
    EXPECT_TRUE(std::isfinite(b.width) && std::isfinite(b.height));
    painter.renderFrame(*sprite, 0, 200, 100, 200, 100);
  }
  fs::remove_all(dir);
}

}  // namespace

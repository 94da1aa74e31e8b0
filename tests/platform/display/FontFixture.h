/*
 * Generates a bitmap font on disk for tests that need a real one, and removes it again when the
 * fixture goes out of scope. The constructor does all the work, so a test checks ok() first and
 * prints error() if it is false. The folder lives only as long as the object, so whatever reads
 * the files must do so before the fixture is destroyed.
 */
#pragma once
// Renders a small bitmap font from DejaVu Sans with SDL_ttf into a temp folder: one PNG page and
// its BMFont XML (glyph cells are whole line-height cells at pen x 0, so xoffset = yoffset = 0 and
// a glyph's height is the line height). Loaded at the factor 2, as the game does.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace orv::test {

class FontFixture {
 public:
  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kPointSize = 32;

  FontFixture() {
    std::random_device rd;
    // The two random numbers keep fixtures of tests running at the same time in separate folders,
    // so that one's cleanup does not delete another's files.
    dir_ = std::filesystem::temp_directory_path() / ("orv-font-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    ok_ = build();
  }
  ~FontFixture() {
    // The error_code overload reports a failed removal instead of throwing, which in a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  std::string dir() const { return dir_.string(); }
  const std::string& error() const { return error_; }

 private:
  bool build() {
    // SDL_ttf is initialised only if nobody has done so yet, and stays initialised for later
    // fixtures.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return fail("TTF_Init");
    TTF_Font* font = TTF_OpenFont(kFontFile, kPointSize);
    if (!font) return fail("TTF_OpenFont");
    const int lineH = TTF_FontHeight(font);
    const std::string glyphs = " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?";
    const int pageW = 512, pageH = 512;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, pageW, pageH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!page) return fail("page");
    SDL_FillRect(page, nullptr, 0);
    std::ostringstream chars;
    int x = 0, y = 0, count = 0;
    for (char c : glyphs) {
      int minx, maxx, miny, maxy, adv;
      if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
      int w = 0, h = lineH;
      // A space has nothing to draw: it keeps width 0 and gets an entry for its advance alone.
      if (c != ' ') {
        SDL_Surface* g = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
        if (!g) continue;
        w = g->w;
        h = g->h;
        // Starts a new row when the cell would cross the right edge: at x = 500 a glyph 20 wide
        // would reach 520 > 512, so it goes to x = 0, one line height plus a pixel further down.
        if (x + w > pageW) {
          x = 0;
          y += lineH + 1;
        }
        SDL_Rect dst{x, y, w, h};
        // Copies colour and alpha unchanged. Blending onto the transparent black page would darken
        // the soft edges: a white pixel with alpha 128 would end up grey.
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(g, nullptr, page, &dst);
        SDL_FreeSurface(g);
      }
      chars << "<char id=\"" << int(static_cast<unsigned char>(c)) << "\" x=\"" << x << "\" y=\"" << y << "\" width=\""
            << w << "\" height=\"" << h << "\" xoffset=\"0\" yoffset=\"0\" xadvance=\"" << adv << "\" page=\"0\"/>\n";
      // The spare pixel keeps neighbouring glyphs from touching on the page.
      x += w + 1;
      ++count;
    }
    std::ostringstream kern;
    for (auto [a, b] : {std::pair{'A', 'V'}, std::pair{'T', 'o'}}) {
      // Pairs that the font does not kern give 0 and are left out.
      int k = TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(a), static_cast<Uint32>(b));
      if (k != 0) kern << "<kerning first=\"" << int(a) << "\" second=\"" << int(b) << "\" amount=\"" << k << "\"/>\n";
    }
    // Read before the font is closed, as the XML below needs it for the base line.
    const int ascent = TTF_FontAscent(font);
    TTF_CloseFont(font);
    bool saved = IMG_SavePNG(page, (dir_ / "fixtureFont.png").c_str()) == 0;
    SDL_FreeSurface(page);
    if (!saved) return fail("IMG_SavePNG");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // The page's file attribute must match the PNG name saved above.
    std::ofstream(dir_ / "fixtureFont.fnt")
        << "<?xml version=\"1.0\"?>\n<font>\n<info face=\"DejaVu Sans\" size=\"" << kPointSize << "\"/>\n"
        << "<common lineHeight=\"" << lineH << "\" base=\"" << ascent << "\" scaleW=\"" << pageW << "\" scaleH=\""
        << pageH << "\" pages=\"1\"/>\n<pages><page id=\"0\" file=\"fixtureFont.png\"/></pages>\n<chars count=\""
        << count << "\">\n"
        << chars.str() << "</chars>\n<kernings>\n"
        << kern.str() << "</kernings>\n</font>\n";
    return true;
  }
  // Returns false so that build() can report and leave in one statement; SDL_ttf and SDL_image put
  // their messages in SDL's error string too.
  bool fail(const char* what) {
    error_ = std::string(what) + ": " + SDL_GetError();
    return false;
  }

  std::filesystem::path dir_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace orv::test

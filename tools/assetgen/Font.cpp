/*
 * Rasterises a fixed set of Latin characters and a few punctuation marks, trims each to its ink,
 * packs them into one page and writes the page with its metrics and kerning. The glyph list and
 * the atlas frames are filled in step and later read by the same index. Packing must come before
 * rendering and before the XML, which takes positions and page size from the atlas.
 */
#include "Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <sstream>
#include <vector>

#include "Atlas.h"
#include "Canvas.h"
#include "Zip.h"

namespace orv::tools {

namespace {
// Enlarges each inked picture on all sides and is taken off its offsets again, so the ink stays
// where the font put it.
constexpr int kGlyphPadding = 4;
// Entry i describes atlas frame i. Each add() therefore needs one push_back, and packing must not
// reorder the frames.
struct Glyph {
  Uint32 id;
  int xoff = 0, yoff = 0, adv = 0;
};
}  // namespace

// Returns false if the font cannot be opened or either file cannot be written. The PNG comes
// first, so a failure in the XML leaves the PNG behind.
bool writeBitmapFont(const std::string& dir, const std::string& name, bool bold, int size) {
  auto* font = static_cast<TTF_Font*>(FontCache::get(bold, size));
  if (!font) return false;
  std::vector<Uint32> ids;
  for (Uint32 c = 32; c < 127; ++c) ids.push_back(c);
  for (Uint32 c = 160; c < 256; ++c) ids.push_back(c);
  for (Uint32 c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u}) ids.push_back(c);
  Atlas atlas;
  std::vector<Glyph> glyphs;
  for (Uint32 id : ids) {
    if (!TTF_GlyphIsProvided32(font, id)) continue;
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(font, id, &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
    Glyph g{id, 0, 0, adv};
    // Spaces, and glyphs that fail to render, keep this one-pixel picture and zero offsets; they
    // still get an entry because their advance moves the text on.
    auto pic = std::make_shared<Canvas>(1, 1);
    SDL_Surface* s =
        id == 32 || id == 160 ? nullptr : TTF_RenderGlyph32_Blended(font, id, SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      if (conv) {
        auto* px = static_cast<const Uint8*>(conv->pixels);
        // The box starts inside out, so x1 stays -1 when no pixel has any alpha and the blank
        // picture is kept.
        int x0 = conv->w, y0 = conv->h, x1 = -1, y1 = -1;
        for (int y = 0; y < conv->h; ++y)
          for (int x = 0; x < conv->w; ++x)
            if (px[y * conv->pitch + x * 4 + 3]) {
              x0 = std::min(x0, x);
              y0 = std::min(y0, y);
              x1 = std::max(x1, x);
              y1 = std::max(y1, y);
            }
        if (x1 >= 0) {
          // A clear margin round the ink: drawn small, a glyph's quad stays wider than a pixel
          // (thin letters do not drop out) and its mipmaps do not take in a neighbour.
          pic = std::make_shared<Canvas>(x1 - x0 + 1 + 2 * kGlyphPadding, y1 - y0 + 1 + 2 * kGlyphPadding);
          for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
              pic->blend(x - x0 + kGlyphPadding, y - y0 + kGlyphPadding, Color{1, 1, 1, 1},
                         px[y * conv->pitch + x * 4 + 3] / 255.f);
          // Ink from x = 2 to 9 gives a picture 8 + 8 = 16 wide and an offset of -2; the ink
          // inside it starts at 4, which is 2 again.
          g.xoff = x0 - kGlyphPadding;
          g.yoff = y0 - kGlyphPadding;
        }
        SDL_FreeSurface(conv);
      }
    }
    atlas.add(std::to_string(id), pic);
    glyphs.push_back(g);
  }
  atlas.packShelves(2);
  if (!atlas.render().savePng(dir + "/" + name + ".png")) return false;
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
  o << "  <info face=\"" << name << "\" size=\"" << size << "\" bold=\"" << (bold ? 1 : 0)
    << "\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"" << kGlyphPadding
    << "," << kGlyphPadding << "," << kGlyphPadding << "," << kGlyphPadding << "\" spacing=\"2,2\"/>\n";
  o << "  <common lineHeight=\"" << TTF_FontLineSkip(font) << "\" base=\"" << TTF_FontAscent(font) << "\" scaleW=\""
    << atlas.width() << "\" scaleH=\"" << atlas.height() << "\" pages=\"1\" packed=\"0\"/>\n";
  o << "  <pages>\n    <page id=\"0\" file=\"" << name << ".png\"/>\n  </pages>\n";
  o << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const auto& f = atlas.frames()[i];
    const auto& g = glyphs[i];
    o << "    <char id=\"" << g.id << "\" x=\"" << f.x << "\" y=\"" << f.y << "\" width=\"" << f.picture->width()
      << "\" height=\"" << f.picture->height() << "\" xoffset=\"" << g.xoff << "\" yoffset=\"" << g.yoff
      << "\" xadvance=\"" << g.adv << "\" page=\"0\" chnl=\"15\"/>\n";
  }
  o << "  </chars>\n";
  // Kerning is collected apart because its count has to be printed before the pairs. Only the 95 x
  // 95 pairs of codes 32 to 126 are asked for.
  std::ostringstream k;
  int kcount = 0;
  for (Uint32 a = 32; a < 127; ++a)
    for (Uint32 b = 32; b < 127; ++b) {
      int amount = TTF_GetFontKerningSizeGlyphs32(font, a, b);
      if (amount != 0) {
        k << "    <kerning first=\"" << a << "\" second=\"" << b << "\" amount=\"" << amount << "\"/>\n";
        ++kcount;
      }
    }
  o << "  <kernings count=\"" << kcount << "\">\n" << k.str() << "  </kernings>\n</font>\n";
  return writeFile(dir + "/" + name + ".xml", o.str());
}

}  // namespace orv::tools

/*
 * Draws anti-aliased shapes, text and other canvases into a float picture and turns it into 8-bit
 * PNG data. Each shape supplies a test for whether a point lies inside it plus a bounding box;
 * fill() samples that test and passes the coverage to blend(), which text also uses for its glyph
 * pixels. Pixels are stored with colour already multiplied by alpha, and only rgba() divides it
 * out again on the way to a file. Opened fonts live in one shared map until closeAll().
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace orv::tools {

// "#ff8000" gives red 1, green 128 / 255, blue 0 and alpha 1. Any length other than 6 or 8 digits
// yields magenta, while a pair such as "zz" makes std::stoul throw.
Color Color::parse(const std::string& text) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s = s.substr(1);
  auto hex = [&](std::size_t i) {
    return i + 2 <= s.size() ? static_cast<float>(std::stoul(s.substr(i, 2), nullptr, 16)) / 255.f : 1.f;
  };
  if (s.size() != 6 && s.size() != 8) return {1, 0, 1, 1};
  return {hex(0), hex(2), hex(4), s.size() == 8 ? hex(6) : 1.f};
}

// t = 0 gives this colour and t = 1 gives `o`, alpha included; t is not clamped.
Color Color::mix(const Color& o, float t) const {
  return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// Sizes below 1 become 1, so a pixel always exists. The picture starts fully transparent, and
// `px_` relies on `w_` and `h_` being declared before it.
Canvas::Canvas(int w, int h)
    : w_(std::max(1, w)), h_(std::max(1, h)), px_(static_cast<std::size_t>(w_) * h_ * 4, 0.f) {}

// Takes a straight-alpha colour and lays it over the pixel. Half-covering opaque red on an empty
// pixel stores (0.5, 0, 0, 0.5); doing it again gives 0.75 for red and alpha. Clamping the colour
// keeps each channel from exceeding alpha.
void Canvas::blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = std::clamp(c.a * coverage, 0.f, 1.f);
  if (a <= 0) return;
  float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
  float k = 1 - a;
  p[0] = std::clamp(c.r, 0.f, 1.f) * a + p[0] * k;
  p[1] = std::clamp(c.g, 0.f, 1.f) * a + p[1] * k;
  p[2] = std::clamp(c.b, 0.f, 1.f) * a + p[2] * k;
  p[3] = a + p[3] * k;
}

void Canvas::fill(const std::function<bool(double, double)>& inside, const std::function<Color(double, double)>& color,
                  int x0, int y0, int x1, int y1) {
  // A negative end means up to the canvas edge. A shape wholly left of or above the canvas can
  // arrive here as well; that only costs time, since its test rejects the samples.
  if (x1 < 0) x1 = w_;
  if (y1 < 0) y1 = h_;
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(w_, x1);
  y1 = std::min(h_, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int n = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++n;
      // Colour is taken once, at the pixel centre, and only the coverage varies: 8 of 16 samples
      // inside give 0.5.
      if (n) blend(x, y, color(x + 0.5, y + 0.5), n / 16.f);
    }
  }
}

void Canvas::fill(const std::function<bool(double, double)>& inside, Color c) {
  fill(inside, [c](double, double) { return c; });
}

// Even-odd rule: each edge crossed to the right of the point flips the answer, so areas a polygon
// covers twice stay empty. The y comparison comes first and excludes horizontal edges, which would
// divide by zero.
static bool insidePolygon(const std::vector<Pt>& pts, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    if ((pts[i].y > y) != (pts[j].y > y) &&
        x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
      in = !in;
  }
  return in;
}

void Canvas::polygon(const std::vector<Pt>& pts, const std::function<Color(double, double)>& color) {
  if (pts.size() < 3) return;
  double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
  for (auto& p : pts) {
    minx = std::min(minx, p.x);
    miny = std::min(miny, p.y);
    maxx = std::max(maxx, p.x);
    maxy = std::max(maxy, p.y);
  }
  fill([&](double x, double y) { return insidePolygon(pts, x, y); }, color, static_cast<int>(std::floor(minx)),
       static_cast<int>(std::floor(miny)), static_cast<int>(std::ceil(maxx)) + 1,
       static_cast<int>(std::ceil(maxy)) + 1);
}

void Canvas::polygon(const std::vector<Pt>& pts, Color c) {
  polygon(pts, [c](double, double) { return c; });
}

// The casts cut towards zero, so the box is widened by 1 before and 2 after; the end is exclusive.
// The other shapes below do the same.
void Canvas::ellipse(double cx, double cy, double rx, double ry, Color c) {
  if (rx <= 0 || ry <= 0) return;
  fill(
      [=](double x, double y) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
      },
      [c](double, double) { return c; }, static_cast<int>(cx - rx) - 1, static_cast<int>(cy - ry) - 1,
      static_cast<int>(cx + rx) + 2, static_cast<int>(cy + ry) + 2);
}

void Canvas::ring(double cx, double cy, double r0, double r1, Color c) {
  fill(
      [=](double x, double y) {
        double d = std::hypot(x - cx, y - cy);
        return d >= r0 && d <= r1;
      },
      [c](double, double) { return c; }, static_cast<int>(cx - r1) - 1, static_cast<int>(cy - r1) - 1,
      static_cast<int>(cx + r1) + 2, static_cast<int>(cy + r1) + 2);
}

void Canvas::roundRect(double x, double y, double w, double h, double r,
                       const std::function<Color(double, double)>& color) {
  // Limits the radius to half the shorter side: 40 x 10 with r = 20 uses 5 and gets fully round
  // ends.
  r = std::min({r, w / 2, h / 2});
  fill(
      [=](double px, double py) {
        if (px < x || py < y || px > x + w || py > y + h) return false;
        // The nearest point of the inner rectangle, inset by r. Along the straight sides the
        // distance is measured square to the edge, and only at the corners does it trace an arc.
        double qx = std::clamp(px, x + r, x + w - r), qy = std::clamp(py, y + r, y + h - r);
        return std::hypot(px - qx, py - qy) <= r;
      },
      color, static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2,
      static_cast<int>(y + h) + 2);
}

void Canvas::roundRect(double x, double y, double w, double h, double r, Color c) {
  roundRect(x, y, w, h, r, [c](double, double) { return c; });
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, Color c) {
  double hw = width / 2;
  fill(
      [=](double px, double py) {
        double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
        // Position of the nearest point along the segment, held to its ends, which makes the caps
        // round. A line of zero length becomes a dot.
        double t = l2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / l2, 0.0, 1.0) : 0;
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= hw;
      },
      [c](double, double) { return c; }, static_cast<int>(std::min(x0, x1) - hw) - 1,
      static_cast<int>(std::min(y0, y1) - hw) - 1, static_cast<int>(std::max(x0, x1) + hw) + 2,
      static_cast<int>(std::max(y0, y1) + hw) + 2);
}

// The glyphs are rendered in white and only their alpha is used, as coverage for `c`. When the
// font or a surface cannot be had, nothing is drawn.
void Canvas::text(const std::string& utf8, double cx, double cy, double size, Color c, bool bold) {
  if (utf8.empty()) return;
  auto* font = static_cast<TTF_Font*>(FontCache::get(bold, std::max(4, static_cast<int>(std::lround(size)))));
  if (!font) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!conv) return;
  int ox = static_cast<int>(std::lround(cx - conv->w / 2.0)), oy = static_cast<int>(std::lround(cy - conv->h / 2.0));
  auto* bytes = static_cast<const std::uint8_t*>(conv->pixels);
  for (int y = 0; y < conv->h; ++y)
    for (int x = 0; x < conv->w; ++x) {
      // Rows are `pitch` bytes apart, which may be more than 4 * w; alpha is the fourth byte in
      // RGBA32 on any byte order.
      float a = bytes[y * conv->pitch + x * 4 + 3] / 255.f;
      if (a > 0) blend(ox + x, oy + y, c, a);
    }
  SDL_FreeSurface(conv);
}

void Canvas::draw(const Canvas& src, int ox, int oy) {
  for (int y = 0; y < src.h_; ++y)
    for (int x = 0; x < src.w_; ++x) {
      int tx = ox + x, ty = oy + y;
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float* s = &src.px_[(static_cast<std::size_t>(y) * src.w_ + x) * 4];
      float* d = &px_[(static_cast<std::size_t>(ty) * w_ + tx) * 4];
      // The source is premultiplied too, so its colour is added without multiplying by alpha
      // again.
      float k = 1 - s[3];
      for (int i = 0; i < 4; ++i) d[i] = s[i] + d[i] * k;
    }
}

std::vector<std::uint8_t> Canvas::rgba() const {
  std::vector<std::uint8_t> out(px_.size());
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    // Avoids dividing by zero. A stored (0.5, 0, 0, 0.5) comes out as 255, 0, 0, 128.
    if (a <= 0) {
      out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
      continue;
    }
    out[i] = q(px_[i] / a);
    out[i + 1] = q(px_[i + 1] / a);
    out[i + 2] = q(px_[i + 2] / a);
    out[i + 3] = q(a);
  }
  return out;
}

bool Canvas::savePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // `rgba` must hold w * h * 4 bytes without gaps; rows are copied one by one because the surface
  // may pad its own.
  for (int y = 0; y < h; ++y)
    std::copy_n(&rgba[static_cast<std::size_t>(y) * w * 4], w * 4,
                static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool Canvas::savePng(const std::string& path) const { return savePng(path, w_, h_, rgba()); }

namespace {
std::map<std::pair<bool, int>, TTF_Font*>& fonts() {
  static std::map<std::pair<bool, int>, TTF_Font*> m;
  return m;
}
}  // namespace

std::string FontCache::path(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void* FontCache::get(bool bold, int size) {
  auto key = std::make_pair(bold, size);
  auto it = fonts().find(key);
  if (it != fonts().end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path(bold).c_str(), size);
  // A failed open is stored as null too, so it is not tried again until closeAll() empties the
  // map.
  fonts()[key] = f;
  return f;
}

// Pointers handed out by get() are invalid afterwards. Call this before TTF_Quit.
void FontCache::closeAll() {
  for (auto& [k, f] : fonts())
    if (f) TTF_CloseFont(f);
  fonts().clear();
}

}  // namespace orv::tools

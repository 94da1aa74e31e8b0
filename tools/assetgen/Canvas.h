#pragma once
// An RGBA picture with anti-aliased filling of arbitrary shapes and text; the generator draws
// every placeholder picture with it and writes it as PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv::tools {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  static Color parse(const std::string& text);  // "#rrggbb" or "#rrggbbaa"
  Color scaled(float k) const { return {r * k, g * k, b * k, a}; }
  Color withAlpha(float na) const { return {r, g, b, na}; }
  Color mix(const Color& o, float t) const;
};

struct Pt {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  // Fills every pixel whose 4 x 4 samples fall (partly) inside `inside`, with `color(x, y)`.
  void fill(const std::function<bool(double, double)>& inside, const std::function<Color(double, double)>& color,
            int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
  void fill(const std::function<bool(double, double)>& inside, Color c);
  void polygon(const std::vector<Pt>& pts, Color c);
  void polygon(const std::vector<Pt>& pts, const std::function<Color(double, double)>& color);
  void ellipse(double cx, double cy, double rx, double ry, Color c);
  void ring(double cx, double cy, double r0, double r1, Color c);
  void roundRect(double x, double y, double w, double h, double r, Color c);
  void roundRect(double x, double y, double w, double h, double r, const std::function<Color(double, double)>& color);
  void line(double x0, double y0, double x1, double y1, double width, Color c);
  // Text centred on (cx, cy), DejaVu at `size` pixels.
  void text(const std::string& utf8, double cx, double cy, double size, Color c, bool bold = false);
  // Composites `src` with its top-left corner at (x, y).
  void draw(const Canvas& src, int x, int y);
  void blend(int x, int y, Color c, float coverage);

  // Straight-alpha RGBA bytes.
  std::vector<std::uint8_t> rgba() const;
  bool savePng(const std::string& path) const;
  static bool savePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba);

 private:
  int w_, h_;
  std::vector<float> px_;  // premultiplied RGBA
};

// Fonts opened once per size (SDL_ttf must be initialised by the caller).
struct FontCache {
  static void* get(bool bold, int size);
  static void closeAll();
  static std::string path(bool bold);
};

}  // namespace orv::tools

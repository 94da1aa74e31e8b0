/*
 * Turns a JSON recipe into a picture by looking its "shape" up in a table of drawing functions.
 * drawRecipe() wraps the recipe and the animation time in an R, makes the canvas and passes both
 * to the function found. The drawing functions read their options through R, with a default for a
 * missing key, and paint from back to front, so the order of their calls decides what covers what.
 * Animated shapes take the time as running from 0 to 1, and scattered details come from a
 * generator seeded by the recipe.
 */
#include "Recipe.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/core/JsonRead.h"

namespace orv::tools {
namespace {

using nlohmann::json;
constexpr double kPi = 3.14159265358979323846;

// A xorshift generator: the seed fixes the sequence. The + 1 gives seed 0 a state of 1, because a
// state of 0 would stay 0 for good. An added or removed call to next() shifts all values drawn
// after it.
struct Rng {
  std::uint32_t s;
  explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 1u) {}
  double next() {  // [0, 1)
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Only the low 24 bits are used, so the largest result is 16777215 / 16777216, just below 1.
    return (s & 0xFFFFFF) / static_cast<double>(0x1000000);
  }
};

// Holds a reference to the recipe, so it must not outlive it. str() falls back to its default when
// the value is not a string, whereas w(), h() and flag() throw on a value of the wrong type.
struct R {
  const json& j;
  double t;
  int w() const { return j.value("w", 64); }
  int h() const { return j.value("h", 64); }
  double num(const char* k, double d) const { return platform::jsonNumber(j, k, d); }
  bool flag(const char* k) const { return j.value(k, false); }
  std::string str(const char* k, const std::string& d = "") const {
    return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : d;
  }
  Color col(const char* k, const char* d) const { return Color::parse(str(k, d)); }
  std::uint32_t seed() const { return static_cast<std::uint32_t>(num("seed", 1)); }
};

using Fn = std::function<void(Canvas&, const R&)>;

// Returns a vertical colour ramp: the mix is 0 at y0 and above, 1 at y1 and below. With y0 = 0 and
// y1 = 50, y = 25 mixes by 0.5. The colours are captured by value because the returned function
// outlives this call. y1 must differ from y0.
std::function<Color(double, double)> vgrad(Color a, Color b, double y0, double y1) {
  return [=](double, double y) { return a.mix(b, static_cast<float>(std::clamp((y - y0) / (y1 - y0), 0.0, 1.0))); };
}

// Corners of a regular polygon, the first at angle `rot`. With four corners and rot = 0 they lie
// right, below, left and above the centre, which makes a diamond.
std::vector<Pt> regular(double cx, double cy, double r, int n, double rot) {
  std::vector<Pt> p;
  for (int i = 0; i < n; ++i)
    p.push_back({cx + r * std::cos(rot + 2 * kPi * i / n), cy + r * std::sin(rot + 2 * kPi * i / n)});
  return p;
}

// Alternates between two radii, starting on r1, so r1 is the tip radius and r0 the notch. n = 4
// gives eight corners, 45 degrees apart.
std::vector<Pt> star(double cx, double cy, double r0, double r1, int n, double rot) {
  std::vector<Pt> p;
  for (int i = 0; i < 2 * n; ++i) {
    double r = i % 2 ? r0 : r1, a = rot + kPi * i / n;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

// Scales with s. The body starts at the height of the ring's centre and is drawn after it, so it
// covers the lower half and leaves an arch. The keyhole comes last.
void padlock(Canvas& c, double cx, double cy, double s, Color body) {
  c.ring(cx, cy - s * 0.35, s * 0.3, s * 0.42, body);
  c.fill([&](double x, double y) { return y > cy - s * 0.35 && std::abs(x - cx) < s * 0.3 + 1; }, Color{0, 0, 0, 0});
  c.roundRect(cx - s * 0.5, cy - s * 0.35, s, s * 0.8, s * 0.12, body);
  c.ellipse(cx, cy + s * 0.02, s * 0.1, s * 0.1, Color{0.1f, 0.1f, 0.12f, 1});
  c.line(cx, cy + s * 0.05, cx, cy + s * 0.25, s * 0.08, Color{0.1f, 0.1f, 0.12f, 1});
}

// Iso diamond of a floor tile: top face `tw` x `th`, sides `d` deep, all inside the picture.
struct Iso {
  double w, h, d;
  // Maps the unit square onto the top face: (0, 0) is the back corner (w / 2, 0), (1, 0) the right
  // one, (0, 1) the left one and (1, 1) the front corner (w / 2, h).
  Pt top(double u, double v) const { return {w / 2 + (u - v) * w / 2, (u + v) * h / 2}; }
};

// Here `h` is the height of the top face alone and `d` the depth of the sides below it, so the
// picture must be h + d high. The sides come first and the top overlaps their upper edge; a depth
// of 0 leaves them out.
void isoTile(Canvas& c, const R& r, double w, double h, double d, Color top, Color left, Color right) {
  const double e = 0.6;  // bleed so neighbours overlap by a fraction of a pixel: no seams
  if (d > 0) {
    c.polygon({{-e, h / 2}, {w / 2, h + e}, {w / 2, h + d}, {-e, h / 2 + d}},
              vgrad(left, left.scaled(0.75f), h / 2, h + d));
    c.polygon({{w / 2, h + e}, {w + e, h / 2}, {w + e, h / 2 + d}, {w / 2, h + d}},
              vgrad(right, right.scaled(0.75f), h / 2, h + d));
  }
  Color hi = top.mix(Color{1, 1, 1, 1}, 0.12f);
  c.polygon({{-e, h / 2}, {w / 2, -e / 2}, {w + e, h / 2}, {w / 2, h + e / 2}}, vgrad(hi, top, 0, h));
  std::string pattern = r.str("pattern");
  Rng rng(r.seed());
  Iso iso{w, h, d};
  Color pc = r.col("patternColor", "#00000040");
  if (pattern == "stones" || pattern == "grass" || pattern == "ice" || pattern == "dots") {
    int n = static_cast<int>(r.num("count", 9));
    for (int i = 0; i < n; ++i) {
      // Both coordinates stay between 0.15 and 0.85, which keeps the marks' anchor points off the
      // tile's edges.
      Pt p = iso.top(0.15 + 0.7 * rng.next(), 0.15 + 0.7 * rng.next());
      double s = 2 + rng.next() * r.num("size", 5);
      if (pattern == "grass") {
        c.line(p.x, p.y, p.x - 2, p.y - s, 1.5, pc);
        c.line(p.x, p.y, p.x + 2, p.y - s, 1.5, pc);
      } else if (pattern == "ice") {
        // The streak falls one pixel for every two across, the slope of the tile's own edges when
        // the top face is half as high as it is wide.
        c.line(p.x - s, p.y - s / 2, p.x + s, p.y + s / 2, 1.2, pc);
      } else {
        // Half as high as wide, so the spot appears to lie on the floor.
        c.ellipse(p.x, p.y, s, s / 2, pc);
      }
    }
  } else if (pattern == "bricks" || pattern == "cracks") {
    for (int i = 1; i < 4; ++i) {
      Pt a = iso.top(i / 4.0, 0.05), b = iso.top(i / 4.0, 0.95);
      if (pattern == "bricks") c.line(a.x, a.y, b.x, b.y, 1.2, pc);
    }
    if (pattern == "cracks") {
      // Four rays leave one point near the middle, 10 to 28 long, with their vertical part halved
      // to keep them in the plane of the floor.
      Pt p = iso.top(0.3 + 0.4 * rng.next(), 0.3 + 0.4 * rng.next());
      for (int k = 0; k < 4; ++k) {
        double a = rng.next() * 2 * kPi, l = 10 + rng.next() * 18;
        c.line(p.x, p.y, p.x + std::cos(a) * l, p.y + std::sin(a) * l * 0.5, 2, pc);
      }
    }
  }
  // thin lit rim on the two back edges reads as a tile border
  c.line(0, h / 2, w / 2, 0, 1.2, Color{1, 1, 1, 0.25f});
  c.line(w / 2, 0, w, h / 2, 1.2, Color{1, 1, 1, 0.18f});
  c.line(0, h / 2, w / 2, h, 1, Color{0, 0, 0, 0.18f});
  c.line(w / 2, h, w, h / 2, 1, Color{0, 0, 0, 0.18f});
}

// Splits the picture's height between top face and sides. With the default 64 x 64 and no "top",
// the face takes 32 and the sides the other 32. The mark is painted over the finished tile.
void tileShape(Canvas& c, const R& r) {
  double w = r.w(), h = r.num("top", w / 2), d = r.h() - h;
  Color top = r.col("color", "#c8a060");
  isoTile(c, r, w, h, d, top, r.col("left", "#8a6a40"), r.col("right", "#6a5030"));
  std::string deco = r.str("mark");
  Color a = r.col("accent", "#ffffff");
  Pt mid{w / 2, h / 2};
  if (deco == "rune") {  // switch plate
    bool on = r.flag("on");
    c.ellipse(mid.x, mid.y, w * 0.3, h * 0.3, Color{0, 0, 0, 0.25f});
    Color rc = on ? a : a.scaled(0.55f).withAlpha(0.9f);
    c.fill(
        [&](double x, double y) {
          double dx = (x - mid.x) / (w * 0.26), dy = (y - mid.y) / (h * 0.26);
          // q is the squared distance relative to the ellipse, so a lower bound of 0.62 leaves a
          // band from about 0.79 of the radius to the rim.
          double q = dx * dx + dy * dy;
          return q <= 1 && q >= 0.62;
        },
        rc);
    auto s = star(mid.x, mid.y, w * 0.05, w * 0.14, 4, 0);
    // The star is built round and then pressed to half its height, in line with the flattened
    // ring.
    for (auto& p : s) p.y = mid.y + (p.y - mid.y) * 0.5;
    c.polygon(s, rc);
    if (on)
      c.fill(
          [&](double x, double y) {
            double dx = (x - mid.x) / (w * 0.36), dy = (y - mid.y) / (h * 0.36);
            return dx * dx + dy * dy <= 1;
          },
          a.withAlpha(0.18f));
  } else if (deco == "ring") {  // teleport
    for (int i = 0; i < 3; ++i) {
      // The three rings shrink from 0.36 to 0.27 and 0.18 of the width while their alpha drops
      // from 0.9 to 0.7 and 0.5.
      double k = 0.36 - i * 0.09;
      c.fill(
          [&](double x, double y) {
            double dx = (x - mid.x) / (w * k), dy = (y - mid.y) / (h * k);
            double q = dx * dx + dy * dy;
            return q <= 1 && q >= 0.7;
          },
          a.withAlpha(0.9f - i * 0.2f));
    }
  } else if (deco == "spikes") {  // trap
    Iso iso{w, h, d};
    for (int u = 0; u < 3; ++u)
      for (int v = 0; v < 3; ++v) {
        // Places the nine spikes at 0.22, 0.5 and 0.78 along both tile axes; p is the middle of
        // the foot, and the tip stands 16 pixels above.
        Pt p = iso.top(0.22 + u * 0.28, 0.22 + v * 0.28);
        c.polygon({{p.x - 5, p.y}, {p.x, p.y - 16}, {p.x + 5, p.y}}, vgrad(a, a.scaled(0.5f), p.y - 16, p.y));
      }
  } else if (deco == "arrows") {  // movable platform
    Iso iso{w, h, d};
    for (int k = 0; k < 4; ++k) {
      // The four tips lie near the middle of the four tile edges, in tile coordinates: (0.5,
      // 0.12), (0.5, 0.88), (0.12, 0.5) and (0.88, 0.5).
      double u = k == 0 ? 0.5 : k == 1 ? 0.5 : k == 2 ? 0.12 : 0.88, v = k == 0 ? 0.12 : k == 1 ? 0.88 : 0.5;
      // q is the middle of the arrow's base, 60 percent of the way from the tile's centre to the
      // tip: a tip at 0.12 has its base at 0.272.
      Pt p = iso.top(u, v), q = iso.top(0.5 + (u - 0.5) * 0.6, 0.5 + (v - 0.5) * 0.6);
      double dx = p.x - q.x, dy = p.y - q.y, l = std::hypot(dx, dy);
      // The direction turned by a right angle and set to length 6, which makes the base 12 pixels
      // wide whatever the tile's size.
      double nx = -dy / l * 6, ny = dx / l * 6;
      c.polygon({{p.x, p.y}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}}, a);
    }
  } else if (deco == "outline") {
    c.fill([](double, double) { return true; }, Color{0, 0, 0, 0});
  }
  // The outline is drawn on a second canvas of the same size that then replaces the first, so
  // neither the tile nor its mark remains.
  if (r.flag("gridOnly")) {
    Canvas g(c.width(), c.height());
    g.line(0, h / 2, w / 2, 0, 1.5, a);
    g.line(w / 2, 0, w, h / 2, 1.5, a);
    g.line(w, h / 2, w / 2, h, 1.5, a);
    g.line(w / 2, h, 0, h / 2, 1.5, a);
    c = g;
  }
}

// Paints sky, stars, hills and texts in that order. Stars and hills share one generator, so
// changing the star count also changes the hills' phases.
void background(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  c.fill([](double, double) { return true; }, vgrad(r.col("color", "#202040"), r.col("color2", "#402030"), 0, h));
  Rng rng(r.seed());
  int stars = static_cast<int>(r.num("stars", 0));
  for (int i = 0; i < stars; ++i) {
    double s = 0.6 + rng.next() * 1.6;
    // The factor 0.6 keeps the stars in the upper part of the sky.
    c.ellipse(rng.next() * w, rng.next() * h * 0.6, s, s, Color{1, 1, 1, 0.3f + 0.5f * static_cast<float>(rng.next())});
  }
  int layers = static_cast<int>(r.num("hills", 0));
  Color hc = r.col("hillColor", "#10101a");
  for (int k = 0; k < layers; ++k) {
    // Each layer starts lower than the one before, at 0.62, 0.74 and 0.86 of the height for the
    // first three, and is painted over it, so the far hills must come first. f counts half waves
    // across the width and grows by one per layer.
    double base = h * (0.62 + 0.12 * k), amp = h * 0.05, ph = rng.next() * 6, f = 2 + k;
    // The share of "color2" falls from 0.5 to 0.3 and 0.1 over the first three layers, so farther
    // hills are closer to the sky's lower colour.
    Color cc = hc.mix(r.col("color2", "#402030"), 0.5f - 0.2f * k);
    c.fill(
        [=](double x, double y) {
          // A pixel belongs to the hill when it lies below a sum of two waves; the second has
          // seven half waves and 40 percent of the height, which breaks the regular outline.
          return y > base + amp * std::sin(ph + x / w * f * kPi) + amp * 0.4 * std::sin(ph * 2 + x / w * 7 * kPi);
        },
        cc);
  }
  std::string title = r.str("label");
  if (!title.empty()) {
    c.text(title, w / 2, h * r.num("labelY", 0.4), r.num("labelSize", w / 10), r.col("labelColor", "#ffffffe0"), true);
    // The sublabel depends on a label: without one it is not drawn. It sits 0.9 label sizes lower,
    // at 35 percent of the size.
    std::string sub = r.str("sublabel");
    if (!sub.empty())
      c.text(sub, w / 2, h * r.num("labelY", 0.4) + r.num("labelSize", w / 10) * 0.9, r.num("labelSize", w / 10) * 0.35,
             r.col("labelColor", "#ffffffc0"));
  }
}

// The three colours are settled first, so a locked card greys everything painted from them. The
// padlock goes on last, above the film overlay.
void card(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  bool locked = r.flag("locked"), movie = r.flag("movie");
  Color main = r.col("color", "#c08040"), dark = r.col("color2", "#402010"), acc = r.col("accent", "#ffe0a0");
  if (locked) {
    auto grey = [](Color k) {
      // The usual brightness weights: pure red gives l = 0.3, pure green 0.59. The colour moves
      // three quarters of the way to that grey and is then darkened, with its alpha kept.
      float l = 0.3f * k.r + 0.59f * k.g + 0.11f * k.b;
      return k.mix(Color{l, l, l, k.a}, 0.75f).scaled(0.6f);
    };
    main = grey(main);
    dark = grey(dark);
    acc = grey(acc);
  }
  c.roundRect(0, 0, w, h, 26, Color{0, 0, 0, 0.35f});
  c.roundRect(3, 3, w - 6, h - 6, 24, acc);
  // The panel is inset by 9 and the accent plate by 3, which leaves a frame of 6 pixels.
  c.roundRect(9, 9, w - 18, h - 18, 19, vgrad(main, dark, 0, h));
  // a soft light behind the icon and a darker band behind the texts
  c.fill([&](double x, double y) { return std::hypot(x - w / 2, y - (h / 2 - 70)) < 82; }, acc.withAlpha(0.22f));
  // Positions round the middle are fixed pixels. The band runs from 20 to 170 below the centre, so
  // it fits only in a card at least 340 high.
  c.roundRect(22, h / 2 + 20, w - 44, 150, 14, Color{0, 0, 0, 0.22f});
  // corner studs mark the world
  for (auto [x, y] : std::vector<std::pair<double, double>>{{26, 26}, {w - 26, 26}, {26, h - 26}, {w - 26, h - 26}})
    c.polygon(regular(x, y, 8, 4, 0), acc);
  // The dark film goes over the panel first, then 11 perforations per side with their centres
  // spread evenly from y = 40 to h - 40, then the play sign.
  if (movie) {
    c.roundRect(9, 9, w - 18, h - 18, 19, Color{0, 0, 0, 0.35f});
    for (int i = 0; i < 11; ++i) {
      double y = 40 + i * (h - 80) / 10.0;
      c.roundRect(16, y - 7, 16, 14, 3, acc.withAlpha(0.85f));
      c.roundRect(w - 32, y - 7, 16, 14, 3, acc.withAlpha(0.85f));
    }
    c.ellipse(w / 2, h / 2 - 20, 62, 62, acc.withAlpha(0.9f));
    c.polygon({{w / 2 - 20, h / 2 - 52}, {w / 2 + 34, h / 2 - 20}, {w / 2 - 20, h / 2 + 12}}, dark);
    c.text("MOVIE", w / 2, h / 2 + 90, 30, acc, true);
  }
  std::string label = r.str("label");
  if (!label.empty()) c.text(label, w / 2, 34, 16, acc.withAlpha(0.9f), true);
  if (locked) padlock(c, w / 2, h - 62, 44, Color{0.85f, 0.85f, 0.85f, 1});
}

// Draws stacked discs: shadow, accent rim, then a shaded face 6 pixels smaller. The radius is 2
// short of the half size because the shadow lies 2 lower and would otherwise be cut off.
void emblem(Canvas& c, const R& r) {
  double w = r.w(), h = r.h(), rad = std::min(w, h) / 2 - 2;
  Color main = r.col("color", "#c08040"), acc = r.col("accent", "#ffe0a0");
  c.ellipse(w / 2, h / 2 + 2, rad, rad, Color{0, 0, 0, 0.35f});
  c.ellipse(w / 2, h / 2, rad, rad, acc);
  c.fill([&](double x, double y) { return std::hypot(x - w / 2, y - h / 2) < rad - 6; },
         vgrad(main.mix(Color{1, 1, 1, 1}, 0.2f), main.scaled(0.6f), 0, h));
  // "glyphDy" shifts the glyph from the centre, for characters whose ink does not sit in the
  // middle of their line.
  c.text(r.str("glyph", "?"), w / 2, h / 2 + r.num("glyphDy", 0), r.num("glyphSize", rad * 1.1),
         r.col("glyphColor", "#ffffff"), r.flag("bold"));
  std::string label = r.str("label");
  if (!label.empty()) c.text(label, w / 2, h - rad * 0.32, rad * 0.34, acc, true);
}

// Builds the plate from shadow, rim and face, then puts one sign on it. A "glyph" is used only
// when "icon" is none of pause, gear and skip.
void button(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color main = r.col("color", "#30303a"), acc = r.col("accent", "#ffffff");
  if (r.str("form") == "circle") {
    c.ellipse(w / 2, h / 2 + 2, w / 2 - 1, h / 2 - 1, Color{0, 0, 0, 0.35f});
    c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, acc);
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, main);
  } else {
    c.roundRect(0, 2, w, h - 2, h * 0.3, Color{0, 0, 0, 0.35f});
    c.roundRect(1, 0, w - 2, h - 2, h * 0.3, acc);
    c.roundRect(5, 4, w - 10, h - 10, h * 0.25, main);
  }
  std::string icon = r.str("icon");
  if (icon == "pause") {
    c.roundRect(w * 0.33, h * 0.28, w * 0.12, h * 0.44, 3, acc);
    c.roundRect(w * 0.55, h * 0.28, w * 0.12, h * 0.44, 3, acc);
  } else if (icon == "gear") {
    // The star's wide notches make eight teeth, and a disc in the plate's colour looks like the
    // hole in the hub.
    c.polygon(star(w / 2, h / 2, w * 0.24, w * 0.32, 8, 0), acc);
    c.ellipse(w / 2, h / 2, w * 0.11, w * 0.11, main);
  } else if (icon == "skip") {
    c.text(r.str("label", "SKIP"), w * 0.4, h / 2 - 1, h * 0.42, acc, true);
    c.polygon({{w * 0.72, h * 0.3}, {w * 0.82, h * 0.5}, {w * 0.72, h * 0.7}}, acc);
    c.polygon({{w * 0.81, h * 0.3}, {w * 0.91, h * 0.5}, {w * 0.81, h * 0.7}}, acc);
  } else if (!r.str("glyph").empty()) {
    c.text(r.str("glyph"), w / 2, h / 2, r.num("glyphSize", h * 0.55), acc, true);
  }
}

// Twelve dots run clockwise from the top, growing from radius 4 to 6.75 and from alpha 0.15 to 1.
// Both axes use the width, so the shape is laid out for a square picture.
void spinner(Canvas& c, const R& r) {
  double w = r.w(), rad = w / 2 - 6;
  Color a = r.col("color", "#ffffff");
  for (int i = 0; i < 12; ++i) {
    double ang = 2 * kPi * i / 12 - kPi / 2;
    c.ellipse(w / 2 + std::cos(ang) * rad * 0.8, w / 2 + std::sin(ang) * rad * 0.8, 4 + i * 0.25, 4 + i * 0.25,
              a.withAlpha(0.15f + 0.85f * i / 11.f));
  }
}

void pointer(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  // The fourth corner, at 0.3 of the width, cuts a notch into the back of the triangle that points
  // right.
  c.polygon({{2, 2}, {w - 2, h / 2}, {2, h - 2}, {w * 0.3, h / 2}}, r.col("color", "#ffffff"));
}

void divider(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#ffffff");
  c.fill([](double, double) { return true; },
         [&](double x, double) {
           // The distance to the nearer end divided by a fifth of the width: at w = 200, x = 10
           // gives 0.25, and from x = 40 the bar is opaque. The result replaces the alpha of the
           // recipe's colour.
           double t = std::min(x, w - x) / (w * 0.2);
           return a.withAlpha(static_cast<float>(std::min(1.0, t)));
         });
  (void)h;
}

// The default colours run from clear at the top to mostly opaque black at the bottom.
void gradientRect(Canvas& c, const R& r) {
  c.fill([](double, double) { return true; },
         vgrad(r.col("color", "#00000000"), r.col("color2", "#000000c0"), 0, r.h()));
}

// One of three forms: a soft glow, a ring or a full disc. "soft" is tested first and returns
// early, so it ignores both "ring" and "glyph".
void disc(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color main = r.col("color", "#3b5998");
  if (r.flag("soft")) {
    c.fill([&](double x, double y) { return std::hypot(x - w / 2, y - h / 2) < w / 2; },
           [&](double x, double y) {
             double d = std::hypot(x - w / 2, y - h / 2) / (w / 2);
             // The fade multiplies the colour's own alpha. With the default falloff of 1.5,
             // halfway out leaves about 35 percent; a larger value gathers the light in the
             // middle.
             return main.withAlpha(main.a * static_cast<float>(std::pow(std::max(0.0, 1 - d), r.num("falloff", 1.5))));
           });
    return;
  }
  double ring = r.num("ring", 0);
  if (ring > 0) {
    // The outer edge is one pixel inside the picture, so "ring" 5 gives a band 4 pixels thick.
    c.ring(w / 2, h / 2, w / 2 - ring, w / 2 - 1, main);
  } else {
    c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, main);
  }
  if (!r.str("glyph").empty())
    c.text(r.str("glyph"), w / 2, h / 2, r.num("glyphSize", h * 0.6), r.col("accent", "#ffffff"), true);
}

void crystal(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#80e0ff"), glow = r.col("accent", "#ffffff");
  // One full sine over t, so t = 0 and t = 1 show the same height and the frames can loop. At t =
  // 0.25 the stone is 3 pixels lower; shadow and glow stay still.
  double bob = std::sin(r.t * 2 * kPi) * 3;
  c.ellipse(w / 2, h - 8, w * 0.3, 6, Color{0, 0, 0, 0.3f});
  // The factor 0.8 on y makes the halo taller than wide: it reaches 0.48 of the width sideways and
  // 0.6 of it up and down.
  c.fill([&](double x, double y) { return std::hypot(x - w / 2, (y - h * 0.42) * 0.8) < w * 0.48; },
         [&](double x, double y) {
           double d = std::hypot(x - w / 2, (y - h * 0.42) * 0.8) / (w * 0.48);
           return glow.withAlpha(0.35f * static_cast<float>(1 - d));
         });
  double top = 8 + bob, mid = h * 0.38 + bob, bot = h - 18 + bob, hw = w * 0.32;
  c.polygon({{w / 2, top}, {w / 2 + hw, mid}, {w / 2, bot}}, a.scaled(0.8f));
  c.polygon({{w / 2, top}, {w / 2 - hw, mid}, {w / 2, bot}}, a.mix(glow, 0.35f));
  // The middle facet is drawn over the inner parts of the darker right and lighter left ones, so
  // only their outer strips show.
  c.polygon({{w / 2, top}, {w / 2 + hw * 0.45, mid}, {w / 2, bot}, {w / 2 - hw * 0.45, mid}}, a);
  if (r.flag("broken")) {
    // The cracks are placed from mid and bot, which already contain the bobbing, so they move with
    // the stone.
    c.line(w / 2 - hw * 0.6, mid - 10, w / 2 + hw * 0.5, mid + 14, 3, Color{0.1f, 0.1f, 0.15f, 0.9f});
    c.line(w / 2 + hw * 0.1, mid + 2, w / 2 - hw * 0.2, bot - 10, 2.5, Color{0.1f, 0.1f, 0.15f, 0.9f});
  }
}

void lamp(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  bool on = r.flag("on");
  Color post = r.col("color", "#403830"), light = r.col("accent", "#ffe080");
  // The glow is painted before the post, so the lamp stands in front of its own light. When off,
  // the same pane is drawn in a dark shade of the light colour.
  if (on)
    c.fill([&](double x, double y) { return std::hypot(x - w / 2, y - h * 0.2) < w / 2; },
           [&](double x, double y) {
             double d = std::hypot(x - w / 2, y - h * 0.2) / (w / 2);
             return light.withAlpha(0.5f * static_cast<float>(1 - d));
           });
  c.ellipse(w / 2, h - 6, w * 0.25, 5, Color{0, 0, 0, 0.3f});
  c.roundRect(w / 2 - 4, h * 0.28, 8, h * 0.7 - 6, 3, post);
  c.roundRect(w / 2 - 12, h - 16, 24, 10, 3, post);
  c.roundRect(w / 2 - 14, h * 0.1, 28, h * 0.2, 6, post);
  c.roundRect(w / 2 - 9, h * 0.13, 18, h * 0.14, 4, on ? light : light.scaled(0.3f).withAlpha(1));
  c.polygon({{w / 2 - 18, h * 0.1}, {w / 2, h * 0.03}, {w / 2 + 18, h * 0.1}}, post);
}

// Builds the outline down the right side and back up the left, 42 points in all, with the same
// half width at equal heights. Both loops must keep the same formula or the bell becomes lopsided.
void bell(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#d0a030");
  // The swing is a sideways slant that grows with the distance from 0.1 of the height, so the top
  // hardly moves. At t = 0.25 and h = 64 the rim, at 0.8 of the height, shifts by about 5.4
  // pixels.
  double sw = std::sin(r.t * 2 * kPi) * 0.12;
  std::vector<Pt> pts;
  for (int i = 0; i <= 20; ++i) {
    // u goes from 0 at the crown to 1 at the rim. The power 1.8 keeps the upper part slim and lets
    // the lower part flare to 0.42 of the width.
    double u = i / 20.0, y = h * (0.15 + 0.65 * u), hw = w * (0.12 + 0.3 * std::pow(u, 1.8));
    pts.push_back({w / 2 + hw + sw * (y - h * 0.1), y});
  }
  for (int i = 20; i >= 0; --i) {
    double u = i / 20.0, y = h * (0.15 + 0.65 * u), hw = w * (0.12 + 0.3 * std::pow(u, 1.8));
    pts.push_back({w / 2 - hw + sw * (y - h * 0.1), y});
  }
  c.ring(w / 2, h * 0.12, 5, 9, a.scaled(0.7f));
  c.polygon(pts, [&](double x, double) {
    // A light stripe at 0.4 of the width, strongest at 0.4 and gone at a distance of 0.4 widths.
    return a.mix(Color{1, 1, 1, 1}, static_cast<float>(std::max(0.0, 0.4 - std::abs(x - w * 0.4) / w)));
  });
  c.ellipse(w / 2 + sw * h * 0.75, h * 0.83, 7, 7, a.scaled(0.6f));
  if (!r.str("glyph").empty())
    c.text(r.str("glyph"), w / 2 + sw * h * 0.5, h * 0.55, h * 0.2, r.col("accent", "#ffffff"), true);
}

void block(Canvas& c, const R& r) {  // an iso cube (totem block, moving platform, cap)
  // `top` is the height of the upper face and the rest of the picture becomes the sides; for 64 x
  // 64 without "top" both are 32.
  double w = r.w(), h = r.h(), top = r.num("top", w / 2), d = h - top;
  isoTile(c, r, w, top, d, r.col("color", "#a08060"), r.col("left", "#705030"), r.col("right", "#503820"));
  std::string face = r.str("face");
  // "eyes" is a reserved word that draws two ovals; another non-empty text is written on both
  // visible sides.
  if (face == "eyes") {
    Color e = r.col("accent", "#ffffff");
    c.ellipse(w * 0.3, top / 2 + d * 0.55 + 6, 6, 8, e);
    c.ellipse(w * 0.7, top / 2 + d * 0.55 + 6, 6, 8, e);
  } else if (!face.empty()) {
    c.text(face, w * 0.27, top * 0.75 + d * 0.5, std::min(d, w / 2) * 0.6, r.col("accent", "#ffffff"), true);
    c.text(face, w * 0.73, top * 0.75 + d * 0.5, std::min(d, w / 2) * 0.6, r.col("accent", "#ffffff"), true);
  }
}

void moon(Canvas& c, const R& r) {
  double w = r.w(), rad = w / 2 - 4;
  Color a = r.col("color", "#f0f0d0");
  c.fill(
      [&](double x, double y) {
        // A disc with a second one cut out. The cut has 0.85 of the radius and lies to the right
        // and slightly up, so the crescent's thick side is on the left.
        return std::hypot(x - w / 2, y - w / 2) < rad &&
               std::hypot(x - w / 2 - rad * 0.45, y - w / 2 + rad * 0.2) > rad * 0.85;
      },
      a);
}

void sun(Canvas& c, const R& r) {
  double w = r.w(), rad = w * 0.28;
  Color a = r.col("color", "#ffc040");
  // Over t the rays turn by pi / 6, exactly the gap between two of the twelve, so the last
  // position looks like the first and the animation loops.
  c.polygon(star(w / 2, w / 2, rad * 1.15, w / 2 - 2, 12, r.t * kPi / 6), a.withAlpha(0.8f));
  c.ellipse(w / 2, w / 2, rad, rad, a.mix(Color{1, 1, 1, 1}, 0.3f));
}

void planet(Canvas& c, const R& r) {
  double w = r.w(), h = r.h(), rad = std::min(w, h) * 0.3;
  Color a = r.col("color", "#6080ff"), ring = r.col("accent", "#e0d0a0");
  // Draws half of the ring, above or below the centre line. The back half goes before the planet
  // and the front half after it, which makes the ring pass round the body.
  auto band = [&](bool back) {
    c.fill(
        [&](double x, double y) {
          double dx = (x - w / 2) / (w * 0.48), dy = (y - h / 2) / (h * 0.12);
          double q = dx * dx + dy * dy;
          return q <= 1 && q >= 0.6 && (back ? y < h / 2 : y >= h / 2);
        },
        ring);
  };
  band(true);
  c.fill([&](double x, double y) { return std::hypot(x - w / 2, y - h / 2) < rad; },
         [&](double x, double y) {
           // Darkens along the diagonal: nothing at the upper left edge, 0.25 in the middle, and
           // about 0.604, clamped to 0.6, at the lower right edge.
           return a.mix(Color{0, 0, 0, 1},
                        static_cast<float>(std::clamp((x - w / 2 + y - h / 2) / (4 * rad) + 0.25, 0.0, 0.6)));
         });
  band(false);
}

void meteor(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#ff8040");
  double p = r.t;
  c.polygon({{w * 0.72, h * 0.72}, {w * 0.05, h * 0.02}, {w * 0.58, h * 0.82}}, [&](double x, double y) {
    // The tail fades with the distance from the rock, and the whole tail flickers with t: full
    // strength at 0.25 and 40 percent at 0.75.
    double d = std::hypot(x - w * 0.7, y - h * 0.75) / (w * 0.9);
    return a.withAlpha(static_cast<float>(std::max(0.0, 0.9 - d)) *
                       (0.7f + 0.3f * static_cast<float>(std::sin(p * 2 * kPi))));
  });
  // Drawn after the tail so it covers the tail's wide end. It makes one full turn while t goes
  // from 0 to 1.
  c.polygon(regular(w * 0.7, h * 0.76, w * 0.16, 7, p * 2 * kPi), r.col("accent", "#605048"));
}

void burst(Canvas& c, const R& r) {  // explosion frames: an expanding ring of fire that fades
  double w = r.w(), h = r.h(), t = r.t;
  Color a = r.col("color", "#ffa040"), b = r.col("accent", "#fff0a0");
  // At w = 100 the radius grows from 7.5 at t = 0 to 47.5 at t = 1, where the alpha has reached 0
  // and nothing is left to see.
  double rad = (0.15 + 0.8 * t) * w / 2;
  float al = static_cast<float>(1 - t);
  c.polygon(star(w / 2, h / 2, rad * 0.6, rad, 9, t * 2), a.withAlpha(al));
  c.ellipse(w / 2, h / 2, rad * 0.5, rad * 0.5, b.withAlpha(al));
}

void mask(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#e0e0e0"), e = r.col("accent", "#202020");
  c.fill(
      [&](double x, double y) {
        double dx = (x - w / 2) / (w * 0.45), dy = (y - h / 2) / (h * 0.47);
        return dx * dx + dy * dy <= 1;
      },
      vgrad(a, a.scaled(0.7f), 0, h));
  c.ellipse(w * 0.32, h * 0.42, w * 0.1, h * 0.07, e);
  c.ellipse(w * 0.68, h * 0.42, w * 0.1, h * 0.07, e);
  c.line(w * 0.35, h * 0.72, w * 0.65, h * 0.72, 3, e);
  if (!r.str("glyph").empty()) c.text(r.str("glyph"), w / 2, h * 0.2, h * 0.16, e, true);
}

void vessel(Canvas& c, const R& r) {  // energy source / tank
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#8080a0"), f = r.col("accent", "#40ff80");
  double level = r.num("fill", 0.6);
  c.ellipse(w / 2, h - 6, w * 0.35, 6, Color{0, 0, 0, 0.3f});
  c.roundRect(w * 0.2, h * 0.2, w * 0.6, h * 0.72, 14, a);
  // "fill" is a share from 0 to 1. The top edge moves down as the height shrinks, so the bottom
  // stays at 0.85 of the height: 0.6 gives a column from 0.49 to 0.85.
  c.roundRect(w * 0.27, h * 0.25 + h * 0.6 * (1 - level), w * 0.46, h * 0.6 * level, 8, f);
  c.roundRect(w * 0.3, h * 0.1, w * 0.4, h * 0.12, 5, a.scaled(0.8f));
  if (!r.str("glyph").empty()) c.text(r.str("glyph"), w / 2, h * 0.58, w * 0.3, Color{1, 1, 1, 0.9f}, true);
}

void arrow(Canvas& c, const R& r) {
  double w = r.w(), h = r.h(), ang = r.num("angle", 0) * kPi / 180, len = std::min(w, h) * 0.42;
  // Turns a point given relative to the centre and moves it there. As y points down, positive
  // angles turn clockwise: 0 points right and 90 down.
  auto rot = [&](double x, double y) {
    return Pt{w / 2 + x * std::cos(ang) - y * std::sin(ang), h / 2 + x * std::sin(ang) + y * std::cos(ang)};
  };
  Color a = r.col("color", "#ffffff");
  c.polygon({rot(len, 0), rot(len * 0.1, -len * 0.6), rot(len * 0.1, -len * 0.25), rot(-len, -len * 0.25),
             rot(-len, len * 0.25), rot(len * 0.1, len * 0.25), rot(len * 0.1, len * 0.6)},
            a);
}

void bubble(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  c.roundRect(0, 0, w, h, h * 0.3, r.col("color", "#000000a0"));
  c.roundRect(2, 2, w - 4, h - 4, h * 0.28, r.col("color2", "#ffffff30"));
  c.text(r.str("label"), w / 2, h / 2, h * 0.5, r.col("accent", "#ffffff"), true);
}

void marker(Canvas& c, const R& r) {  // walk / tutorial markers: an iso ring that grows and fades
  double w = r.w(), h = r.h(), t = r.t;
  Color a = r.col("color", "#ffffff");
  std::string mode = r.str("mode", "pulse");
  // "grow" goes from a fifth to full size while its alpha rises from 0.4 to 1. Other modes act as
  // "pulse": from 0.6 to full size while the alpha falls from 1 to 0.3. k never reaches 0, so the
  // divisions by it below hold.
  double k = mode == "grow" ? 0.2 + 0.8 * t : 0.6 + 0.4 * t;
  float al = mode == "grow" ? static_cast<float>(0.4 + 0.6 * t) : static_cast<float>(1 - 0.7 * t);
  c.fill(
      [&](double x, double y) {
        double dx = (x - w / 2) / (w * 0.48 * k), dy = (y - h / 2) / (h * 0.48 * k);
        double q = dx * dx + dy * dy;
        return q <= 1 && q >= 0.55;
      },
      a.withAlpha(al));
  if (r.flag("dot"))
    c.fill(
        [&](double x, double y) {
          double dx = (x - w / 2) / (w * 0.12), dy = (y - h / 2) / (h * 0.12);
          return dx * dx + dy * dy <= 1;
        },
        a);
}

void actionButton(Canvas& c, const R& r) {  // a rune button that rises out of the floor frame by frame
  double w = r.w(), h = r.h(), t = r.t;
  Color a = r.col("color", "#40c0ff"), acc = r.col("accent", "#ffffff");
  double rad = (w / 2 - 4) * (0.15 + 0.85 * t);
  // Ties the centre to the radius so that the lower edge stays 4 pixels above the bottom; as the
  // disc grows, it seems to rise.
  double cy = h - rad - 4;
  c.ellipse(w / 2, h - 6, w * 0.35, 5, Color{0, 0, 0, 0.35f});
  c.ellipse(w / 2, cy, rad, rad, acc.withAlpha(static_cast<float>(0.3 + 0.7 * t)));
  c.ellipse(w / 2, cy, rad * 0.85, rad * 0.85, a.withAlpha(static_cast<float>(0.3 + 0.7 * t)));
  // The glyph appears in the second half only: its alpha is 0 at t = 0.5, 0.5 at 0.75 and 1 at the
  // end.
  if (t > 0.5) c.text(r.str("glyph", "!"), w / 2, cy, rad, acc.withAlpha(static_cast<float>((t - 0.5) * 2)), true);
}

void eyes(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#40a0ff");
  for (double x : {w * 0.27, w * 0.73}) {
    c.ellipse(x, h / 2, w * 0.2, h * 0.4, a.mix(Color{1, 1, 1, 1}, 0.5f));
    c.ellipse(x, h / 2, w * 0.1, h * 0.3, a);
    c.ellipse(x, h / 2, w * 0.04, h * 0.12, Color{0, 0, 0, 1});
  }
}

// Each kind fills the picture in its own way; an unknown kind draws nothing.
void particle(Canvas& c, const R& r) {  // white particle frames; the particle colour tints them
  double w = r.w(), h = r.h();
  std::string kind = r.str("kind", "dot");
  Color white{1, 1, 1, 1};
  if (kind == "dot" || kind == "cloud") {
    c.fill([](double, double) { return true; },
           [&](double x, double y) {
             double d = std::hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2));
             // A smaller exponent gives a fuller body: halfway out a cloud still has an alpha of
             // 0.57, a dot 0.33. The cloud then gets five soft puffs at seeded places.
             return white.withAlpha(static_cast<float>(std::pow(std::max(0.0, 1 - d), kind == "cloud" ? 0.8 : 1.6)));
           });
    if (kind == "cloud") {
      Rng rng(r.seed());
      for (int i = 0; i < 5; ++i) {
        double px = w * (0.25 + 0.5 * rng.next()), py = h * (0.35 + 0.3 * rng.next()),
               rr = w * (0.15 + 0.1 * rng.next());
        c.fill([&](double x, double y) { return std::hypot(x - px, y - py) < rr; },
               [&](double x, double y) {
                 double d = std::hypot(x - px, y - py) / rr;
                 return white.withAlpha(static_cast<float>(0.5 * (1 - d)));
               });
      }
    }
  } else if (kind == "flame") {
    c.fill([](double, double) { return true; },
           [&](double x, double y) {
             double dx = (x - w / 2) / (w / 2), dy = (y - h * 0.6) / (h * 0.4);
             // Below the centre this is a plain ellipse. Above it the width term is divided by 1 +
             // dy, which shrinks towards the top, so the flame narrows to a tip; the floor of 0.05
             // keeps the divisor above zero.
             double q = dy < 0 ? dx * dx / std::max(0.05, (1 + dy)) + dy * dy : dx * dx + dy * dy;
             return white.withAlpha(static_cast<float>(std::max(0.0, 1 - q)));
           });
  } else if (kind == "flake") {
    for (int i = 0; i < 3; ++i) {
      // Three strokes through the centre, 60 degrees apart, make six arms.
      double a = i * kPi / 3;
      c.line(w / 2 - std::cos(a) * w * 0.45, h / 2 - std::sin(a) * h * 0.45, w / 2 + std::cos(a) * w * 0.45,
             h / 2 + std::sin(a) * h * 0.45, w * 0.09, white);
    }
    c.ellipse(w / 2, h / 2, w * 0.14, h * 0.14, white);
  } else if (kind == "leaf") {
    c.fill(
        [&](double x, double y) {
          double u = (x - w / 2) / (w * 0.45), v = (y - h / 2) / (h * 0.25);
          // The height term weighs less on the left and more on the right, so the leaf is fuller
          // on the left and slims towards the right.
          return u * u + v * v * (1 + 0.6 * u) <= 1 - 0.2 * u * u;
        },
        white);
    c.line(w * 0.08, h / 2, w * 0.92, h / 2, 1.5, Color{0.7f, 0.7f, 0.7f, 1});
  } else if (kind == "fish") {
    c.fill(
        [&](double x, double y) {
          double u = (x - w * 0.42) / (w * 0.36), v = (y - h / 2) / (h * 0.32);
          return u * u + v * v <= 1;
        },
        white);
    c.polygon({{w * 0.72, h / 2}, {w * 0.98, h * 0.15}, {w * 0.98, h * 0.85}}, white);
    c.ellipse(w * 0.2, h * 0.42, w * 0.04, w * 0.04, Color{0.2f, 0.2f, 0.2f, 1});
  } else if (kind == "shard") {
    c.polygon({{w / 2, 0}, {w * 0.85, h * 0.45}, {w / 2, h}, {w * 0.15, h * 0.45}}, [&](double x, double) {
      return x < w / 2 ? white : Color{0.75f, 0.75f, 0.8f, 1};
    });
  } else if (kind == "spark") {
    c.polygon(star(w / 2, h / 2, w * 0.1, w * 0.5, 4, 0), white);
  }
}

// The ground shadow is drawn for every kind, so an unknown kind leaves just the shadow.
void deco(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#607040"), b = r.col("accent", "#403020");
  std::string kind = r.str("kind", "rock");
  c.ellipse(w / 2, h - 8, w * 0.35, 7, Color{0, 0, 0, 0.3f});
  if (kind == "rock") {
    c.polygon({{w * 0.15, h - 8}, {w * 0.25, h * 0.45}, {w * 0.5, h * 0.3}, {w * 0.8, h * 0.5}, {w * 0.88, h - 8}},
              vgrad(a, b, h * 0.3, h));
  } else if (kind == "tree" || kind == "pine") {
    c.roundRect(w / 2 - 5, h * 0.6, 10, h * 0.4 - 8, 3, b);
    if (kind == "pine") {
      for (int i = 0; i < 3; ++i)
        c.polygon({{w / 2, h * (0.05 + 0.18 * i)},
                   {w * (0.78 + 0.06 * i), h * (0.38 + 0.12 * i)},
                   {w * (0.22 - 0.06 * i), h * (0.38 + 0.12 * i)}},
                  a.scaled(1 - 0.1f * i));
    } else {
      c.ellipse(w / 2, h * 0.38, w * 0.4, h * 0.3, a);
      c.ellipse(w * 0.4, h * 0.32, w * 0.2, h * 0.15, a.mix(Color{1, 1, 1, 1}, 0.2f));
    }
  } else if (kind == "cactus") {
    c.roundRect(w / 2 - 9, h * 0.15, 18, h * 0.85 - 8, 9, a);
    c.roundRect(w * 0.18, h * 0.35, 12, h * 0.28, 6, a);
    // This horizontal piece joins the side arm to the trunk.
    c.roundRect(w * 0.18, h * 0.55, w * 0.32, 10, 5, a);
  } else if (kind == "pillar") {
    c.roundRect(w * 0.3, h * 0.1, w * 0.4, h * 0.9 - 8, 4, vgrad(a, b, 0, h));
    c.roundRect(w * 0.22, h * 0.06, w * 0.56, h * 0.08, 3, a.mix(Color{1, 1, 1, 1}, 0.2f));
  }
}

void rune(Canvas& c, const R& r) {
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#ffffff");
  c.ring(w / 2, h / 2, w * 0.36, w * 0.46, a);
  c.text(r.str("glyph", "✦"), w / 2, h / 2, h * 0.5, a, true);
}

void figure(Canvas& c, const R& r) {  // a standing figure drawn in one piece (hud and decoration use)
  double w = r.w(), h = r.h();
  Color a = r.col("color", "#c04040"), skin = r.col("accent", "#f0c8a0");
  c.ellipse(w / 2, h - 5, w * 0.3, 5, Color{0, 0, 0, 0.3f});
  c.polygon({{w * 0.3, h * 0.35}, {w * 0.7, h * 0.35}, {w * 0.8, h - 8}, {w * 0.2, h - 8}}, a);
  c.ellipse(w / 2, h * 0.22, w * 0.18, w * 0.18, skin);
}

// Maps the recipe's "shape" to its function. The table is built on the first call and kept. A new
// shape needs an entry here, or knownShape() denies it and drawRecipe() skips it.
const std::map<std::string, Fn>& shapes() {
  static const std::map<std::string, Fn> m = {
      {"tile", tileShape},
      {"background", background},
      {"card", card},
      {"emblem", emblem},
      {"button", button},
      {"spinner", spinner},
      {"pointer", pointer},
      {"divider", divider},
      {"gradient", gradientRect},
      {"disc", disc},
      {"crystal", crystal},
      {"lamp", lamp},
      {"bell", bell},
      {"block", block},
      {"moon", moon},
      {"sun", sun},
      {"planet", planet},
      {"meteor", meteor},
      {"burst", burst},
      {"mask", mask},
      {"vessel", vessel},
      {"arrow", arrow},
      {"bubble", bubble},
      {"marker", marker},
      {"actionButton", actionButton},
      {"eyes", eyes},
      {"particle", particle},
      {"deco", deco},
      {"rune", rune},
      {"figure", figure},
  };
  return m;
}

}  // namespace

bool knownShape(const std::string& shape) { return shapes().count(shape) != 0; }

// An unknown shape is no error here: the caller gets a canvas of the asked size with nothing drawn
// on it, so ask knownShape() first to tell the two apart. `t` reaches the shape unchanged and is
// not clamped.
std::shared_ptr<Canvas> drawRecipe(const json& recipe, double t) {
  R r{recipe, t};
  auto c = std::make_shared<Canvas>(r.w(), r.h());
  auto it = shapes().find(r.str("shape"));
  if (it != shapes().end()) it->second(*c, r);
  return c;
}

}  // namespace orv::tools

/*
 * Provides plain geometry values: rectangles are an origin plus a size, and matrices map a point
 * through the linear part first and the offset last. Translating, scaling and rotating a matrix
 * append to it, acting after whatever it already does, so the order of calls matters.
 * transformRect ties the types together by carrying a box from one coordinate space to another.
 */
#pragma once
// Small value types of 2D geometry shared by the display tree and the renderer.
#include <algorithm>
#include <cmath>

namespace orv::platform {

struct Point {
  double x = 0, y = 0;
  constexpr Point() = default;
  constexpr Point(double x_, double y_) : x(x_), y(y_) {}
  Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  Point operator*(double s) const { return {x * s, y * s}; }
  bool operator==(const Point&) const = default;
  double length() const { return std::sqrt(x * x + y * y); }
  static double distance(const Point& a, const Point& b) { return (a - b).length(); }
};

struct Rectangle {
  double x = 0, y = 0, width = 0, height = 0;
  constexpr Rectangle() = default;
  constexpr Rectangle(double x_, double y_, double w_, double h_) : x(x_), y(y_), width(w_), height(h_) {}
  double left() const { return x; }
  double right() const { return x + width; }
  double top() const { return y; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  // Left and top edges are inside, right and bottom are not, so two boxes sharing an edge never
  // both claim a point on it. An empty box contains nothing.
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
  Rectangle intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Boxes that merely touch count as disjoint; the result is then the all-zero box, which keeps
    // no trace of where they met.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  bool operator==(const Rectangle&) const = default;
};

// Affine 2D matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  constexpr Matrix() = default;
  constexpr Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
  void identity() { *this = Matrix(); }
  // this = this * m (apply this first, then m): the same order as concatenating a child's
  // transform with its parent's.
  void concat(const Matrix& m) {
    Matrix r;
    r.a = a * m.a + b * m.c;
    r.b = a * m.b + b * m.d;
    r.c = c * m.a + d * m.c;
    r.d = c * m.b + d * m.d;
    r.tx = tx * m.a + ty * m.c + m.tx;
    r.ty = tx * m.b + ty * m.d + m.ty;
    *this = r;
  }
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  void scale(double sx, double sy) {
    a *= sx;
    b *= sy;
    c *= sx;
    d *= sy;
    // The offset scales too because the scaling comes after it: an offset of 10 scaled by 2
    // becomes 20.
    tx *= sx;
    ty *= sy;
  }
  void rotate(double angle) {
    double cs = std::cos(angle), sn = std::sin(angle);
    // The angle is in radians and turns +x towards +y: a quarter turn takes (1, 0) to (0, 1).
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
  }
  bool invert() {
    double det = a * d - b * c;
    // A matrix that flattens the plane has no inverse. It becomes the identity, losing its old
    // values, and only the false result tells the caller.
    if (det == 0 || !std::isfinite(det)) {
      identity();
      return false;
    }
    Matrix r(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
    *this = r;
    return true;
  }
  Point transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
};

// The axis-aligned box around a rectangle after a transform.
inline Rectangle transformRect(const Matrix& m, const Rectangle& r) {
  const Point p[4] = {m.transformPoint(r.x, r.y), m.transformPoint(r.right(), r.y), m.transformPoint(r.x, r.bottom()),
                      m.transformPoint(r.right(), r.bottom())};
  double l = p[0].x, t = p[0].y, rr = p[0].x, b = p[0].y;
  // Rotation or a negative scale can reorder the corners, so all four are compared. A 10 by 20 box
  // at the origin, given a quarter turn, spans x from -20 to 0 and y from 0 to 10.
  for (const Point& q : p) {
    l = std::min(l, q.x);
    rr = std::max(rr, q.x);
    t = std::min(t, q.y);
    b = std::max(b, q.y);
  }
  return {l, t, rr - l, b - t};
}

}  // namespace orv::platform

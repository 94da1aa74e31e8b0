/*
 * Collects named pictures, places them on one sheet without overlap, and writes the sheet as a PNG
 * with an XML list of the frames. Packing fills in each frame's position and the sheet's size,
 * which rendering, the XML and the archive entries then read, so it has to come first. Splitting
 * moves frames into a second atlas and belongs before packing, as both halves then need a layout
 * of their own. Packing sorts pointers, so the frames themselves stay in the order they were
 * added. The contact sheet uses its own grid and needs no packing.
 */
#include "Atlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace orv::tools {

// The position stays 0, 0 until a packing method sets it. The shift does not affect placement or
// drawing; it only reaches the XML.
void Atlas::add(std::string name, std::shared_ptr<Canvas> picture, int shiftX, int shiftY) {
  frames_.push_back({std::move(name), std::move(picture), 0, 0, shiftX, shiftY});
}

namespace {

// Bottom-left skyline placement: each frame goes where its top edge ends highest (then leftmost),
// so short frames fill the room beside tall ones instead of leaving a shelf's height unused.
// Returns the packed height.
int skylinePack(const std::vector<AtlasFrame*>& order, int width, int padding) {
  // One step of the skyline: from x, over w pixels, everything from row y down is free. The
  // segments run left to right without gaps.
  struct Segment {
    int x, y, w;
  };
  std::vector<Segment> sky{{padding, padding, width - padding}};
  int height = padding;
  for (auto* f : order) {
    // Padding is added right and below only; the skyline's start at (padding, padding) supplies
    // the left and top margins.
    const int w = f->picture->width() + padding, h = f->picture->height() + padding;
    int bestY = -1, bestX = 0;
    std::size_t bestI = 0;
    for (std::size_t i = 0; i < sky.size(); ++i) {
      // Segments are ordered by x, so once the frame sticks out at the right, all later starts do
      // too.
      if (sky[i].x + w > width) break;
      // The frame must clear every segment beneath it, so the largest y counts. Over segments of
      // width 20 at y 10 and width 40 at y 30, a frame 50 wide lands at y 30.
      int y = 0, covered = 0;
      for (std::size_t j = i; j < sky.size() && covered < w; ++j) {
        y = std::max(y, sky[j].y);
        covered += sky[j].w;
      }
      // Strictly less, so of equal heights the leftmost start wins.
      if (bestY < 0 || y < bestY) {
        bestY = y;
        bestX = sky[i].x;
        bestI = i;
      }
    }
    if (bestY < 0) return -1;  // wider than the atlas
    f->x = bestX;
    f->y = bestY;
    // The frame and the padding right of it and below it: later segments are cut under it.
    const int right = bestX + w;
    std::vector<Segment> next(sky.begin(), sky.begin() + static_cast<std::ptrdiff_t>(bestI));
    next.push_back({bestX, bestY + h, right - bestX});
    for (std::size_t j = bestI; j < sky.size(); ++j) {
      const int end = sky[j].x + sky[j].w;
      // A segment wholly under the frame disappears; one that sticks out keeps its right part.
      // With right = 34, a segment from 22 to 62 becomes 34 to 62, 28 wide.
      if (end <= right) continue;
      const int from = std::max(sky[j].x, right);
      next.push_back({from, sky[j].y, end - from});
    }
    sky.clear();
    for (const auto& s : next) {  // neighbours at the same height become one segment
      if (!sky.empty() && sky.back().y == s.y) {
        sky.back().w += s.w;
      } else {
        sky.push_back(s);
      }
    }
    height = std::max(height, bestY + h);
  }
  return height;
}

}  // namespace

void Atlas::pack(int padding) {
  std::vector<AtlasFrame*> order;
  int widest = 0;
  for (auto& f : frames_) {
    order.push_back(&f);
    widest = std::max(widest, f.picture->width() + 2 * padding);
  }
  // Tall frames first, then by name, so that the layout does not depend on the order in which
  // differently named frames were added.
  std::stable_sort(order.begin(), order.end(), [](const AtlasFrame* a, const AtlasFrame* b) {
    if (a->picture->height() != b->picture->height()) return a->picture->height() > b->picture->height();
    return a->name < b->name;
  });
  // The width (a power of two up to 4096) that gives the smallest picture: the GPU holds every
  // pixel of it, used or not.
  long bestArea = -1;
  int width = 64;
  while (width < widest && width < 4096) width *= 2;
  for (; width <= 4096; width *= 2) {
    // Each trial overwrites the positions in the frames, even one that fails halfway.
    const int height = skylinePack(order, width, padding);
    if (height < 0) continue;
    const long area = static_cast<long>(width) * height;
    // On equal areas the earlier, narrower width stays.
    if (bestArea >= 0 && area >= bestArea) continue;
    bestArea = area;
    w_ = width;
    h_ = height;
  }
  if (bestArea < 0) {  // a frame wider than any atlas: as wide as it needs
    w_ = widest;
    h_ = skylinePack(order, w_, padding);
    return;
  }
  skylinePack(order, w_, padding);  // the chosen layout again (the last tried may differ)
}

// Lays frames in rows, each as high as its tallest frame, and doubles the width until the sheet is
// no higher than wide or the width has reached 4096. At that limit the height may exceed the
// width.
void Atlas::packShelves(int padding) {
  std::vector<AtlasFrame*> order;
  long area = 0;
  int widest = 0;
  for (auto& f : frames_) {
    order.push_back(&f);
    area += static_cast<long>(f.picture->width() + padding) * (f.picture->height() + padding);
    widest = std::max(widest, f.picture->width() + 2 * padding);
  }
  std::stable_sort(order.begin(), order.end(), [](const AtlasFrame* a, const AtlasFrame* b) {
    if (a->picture->height() != b->picture->height()) return a->picture->height() > b->picture->height();
    return a->name < b->name;
  });
  // Starts at a square with 15 percent to spare: an area of 100000 asks for 115000, which 256 x
  // 256 = 65536 misses and 512 x 512 covers.
  int width = 64;
  while (width < widest || static_cast<long>(width) * width < area * 1.15) width *= 2;
  for (;; width *= 2) {
    int x = padding, y = padding, shelf = 0;
    for (auto* f : order) {
      if (x + f->picture->width() + padding > width) {
        x = padding;
        y += shelf + padding;
        shelf = 0;
      }
      f->x = x;
      f->y = y;
      x += f->picture->width() + padding;
      shelf = std::max(shelf, f->picture->height());
    }
    int height = y + shelf + padding;
    if (height <= width || width >= 4096) {
      w_ = width;
      h_ = height;
      return;
    }
  }
}

Canvas Atlas::render() const {
  Canvas c(w_, h_);
  for (auto& f : frames_) c.draw(*f.picture, f.x, f.y);
  return c;
}

// Goes through a scratch file, which is removed once read. If saving fails the list is empty. The
// XML names the picture by its entry name, so the two entries fit together inside an archive.
std::vector<std::pair<std::string, Bytes>> Atlas::archiveEntries(const std::string& scratchPng) const {
  if (!render().savePng(scratchPng)) return {};
  Bytes png = readFile(scratchPng);
  std::filesystem::remove(scratchPng);
  return {{"atlas.png", std::move(png)}, {"atlas.xml", toBytes(xml("atlas.png"))}};
}

// Gives the first frame of that name, or null. The pointer leads into the frame list, so adding or
// splitting can invalidate it.
const AtlasFrame* Atlas::find(const std::string& name) const {
  for (auto& f : frames_)
    if (f.name == name) return &f;
  return nullptr;
}

// Each character is looked at once, so the ampersands of inserted entities are not escaped again.
static std::string escape(const std::string& s) {
  std::string o;
  for (char ch : s) {
    if (ch == '&')
      o += "&amp;";
    else if (ch == '<')
      o += "&lt;";
    else if (ch == '>')
      o += "&gt;";
    else if (ch == '"')
      o += "&quot;";
    else
      o += ch;
  }
  return o;
}

std::string Atlas::xml(const std::string& imagePath) const { return xml({{this, imagePath}}); }

// Merges the frames of several packed atlases into one list sorted by name. The root names the
// first page; only frames on later pages carry an imagePath of their own.
std::string Atlas::xml(const std::vector<std::pair<const Atlas*, std::string>>& pages) {
  struct Entry {
    const AtlasFrame* frame;
    std::size_t page;
  };
  std::vector<Entry> byName;
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (auto& f : pages[p].first->frames_) byName.push_back({&f, p});
  std::sort(byName.begin(), byName.end(), [](auto& a, auto& b) { return a.frame->name < b.frame->name; });
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\""
    << escape(pages.empty() ? std::string() : pages[0].second) << "\">\n";
  for (auto& [f, p] : byName) {
    o << "  <SubTexture name=\"" << escape(f->name) << "\" x=\"" << f->x << "\" y=\"" << f->y << "\" width=\""
      << f->picture->width() << "\" height=\"" << f->picture->height() << "\"";
    // The sign is turned: a shift of 5 is written as frameX -5, and a reader gets the shift back
    // by subtracting.
    if (f->shiftX != 0 || f->shiftY != 0)
      o << " frameX=\"" << -f->shiftX << "\" frameY=\"" << -f->shiftY << "\" frameWidth=\"" << f->picture->width()
        << "\" frameHeight=\"" << f->picture->height() << "\"";
    if (p > 0) o << " imagePath=\"" << escape(pages[p].second) << "\"";
    o << "/>\n";
  }
  o << "</TextureAtlas>\n";
  return o.str();
}

// Moves the frames whose name the predicate accepts into the returned atlas; both sides keep their
// order. Any size or position from an earlier packing no longer fits, so pack both afterwards.
Atlas Atlas::split(const std::function<bool(const std::string&)>& inPage) {
  Atlas page;
  std::vector<AtlasFrame> kept;
  for (auto& f : frames_) (inPage(f.name) ? page.frames_ : kept).push_back(std::move(f));
  frames_ = std::move(kept);
  return page;
}

Canvas Atlas::contactSheet(const std::string& title) const {
  const int cell = 200, label = 28, cols = 8;
  std::vector<const AtlasFrame*> byName;
  for (auto& f : frames_) byName.push_back(&f);
  std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->name < b->name; });
  // Rounds up: 9 frames give (9 + 7) / 8 = 2 rows.
  int rows = (static_cast<int>(byName.size()) + cols - 1) / cols;
  Canvas sheet(cols * cell, 40 + rows * (cell + label));
  sheet.fill([](double, double) { return true; }, Color{0.16f, 0.16f, 0.18f, 1});
  sheet.text(title, sheet.width() / 2.0, 20, 22, Color{1, 1, 1, 1}, true);
  for (std::size_t i = 0; i < byName.size(); ++i) {
    int cx = static_cast<int>(i % cols) * cell, cy = 40 + static_cast<int>(i / cols) * (cell + label);
    // checkerboard so transparent parts show
    for (int y = 0; y < cell - 8; ++y)
      for (int x = 0; x < cell - 8; ++x)
        sheet.blend(cx + 4 + x, cy + 4 + y,
                    ((x / 10 + y / 10) % 2) ? Color{0.35f, 0.35f, 0.38f, 1} : Color{0.27f, 0.27f, 0.3f, 1}, 1);
    const Canvas& p = *byName[i]->picture;
    // Shrinks but never enlarges: a picture 376 wide gets 188 / 376 = 0.5, unless its height asks
    // for less.
    double k = std::min(1.0, std::min((cell - 12.0) / p.width(), (cell - 12.0) / p.height()));
    int dw = std::max(1, static_cast<int>(p.width() * k)), dh = std::max(1, static_cast<int>(p.height() * k));
    Canvas scaled(dw, dh);
    auto src = p.rgba();
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        // Takes the nearest source pixel; the clamp keeps rounding from stepping past the last
        // column or row.
        int sx = std::min(p.width() - 1, static_cast<int>(x / k)),
            sy = std::min(p.height() - 1, static_cast<int>(y / k));
        const std::uint8_t* s = &src[(static_cast<std::size_t>(sy) * p.width() + sx) * 4];
        scaled.blend(x, y, Color{s[0] / 255.f, s[1] / 255.f, s[2] / 255.f, 1}, s[3] / 255.f);
      }
    sheet.draw(scaled, cx + (cell - dw) / 2, cy + (cell - dh) / 2);
    std::string name = byName[i]->name;
    // A cut name has 25 characters and the mark, 26 in all, the longest that is shown whole.
    if (name.size() > 26) name = name.substr(0, 25) + "~";
    sheet.text(name, cx + cell / 2.0, cy + cell + label / 2.0 - 4, 13, Color{1, 1, 0.8f, 1});
  }
  return sheet;
}

}  // namespace orv::tools

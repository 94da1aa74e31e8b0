#pragma once
// Packs named pictures into one atlas picture and writes its XML frame list; also lays out a
// labelled contact sheet of an atlas for looking at it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Zip.h"

namespace orv::tools {

struct AtlasFrame {
  std::string name;
  std::shared_ptr<Canvas> picture;
  int x = 0, y = 0;
  // Where the picture is drawn within its frame (pixels): the frame keeps the picture's size
  // and its origin, so a game that places the frame by its corner or centre draws the picture
  // that far away.
  int shiftX = 0, shiftY = 0;
};

class Atlas {
 public:
  void add(std::string name, std::shared_ptr<Canvas> picture, int shiftX = 0, int shiftY = 0);
  // Packs into the smallest picture of a power-of-two width (skyline, tallest first, ties by
  // name, so the result depends only on the input).
  void pack(int padding = 2);
  // Packs in shelves as wide as a square needs. Font pages keep this layout: their mipmaps, and
  // so the text on screen, depend on where each glyph sits.
  void packShelves(int padding = 2);
  Canvas render() const;
  std::string xml(const std::string& imagePath) const;
  // One frame list for several packed pictures: the first is the list's own picture, the
  // frames of the others name theirs (`imagePath`), so each page can leave the GPU apart.
  static std::string xml(const std::vector<std::pair<const Atlas*, std::string>>& pages);
  // Moves the frames whose names `inPage` accepts into a new atlas (not packed).
  Atlas split(const std::function<bool(const std::string&)>& inPage);
  // The packed atlas as the archive entries "atlas.png" and "atlas.xml"; the PNG is encoded
  // through the file `scratchPng`, removed again. Empty when the PNG cannot be written.
  std::vector<std::pair<std::string, Bytes>> archiveEntries(const std::string& scratchPng) const;
  // The first frame of that name, or nullptr.
  const AtlasFrame* find(const std::string& name) const;
  Canvas contactSheet(const std::string& title) const;
  const std::vector<AtlasFrame>& frames() const { return frames_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  std::vector<AtlasFrame> frames_;
  int w_ = 0, h_ = 0;
};

}  // namespace orv::tools

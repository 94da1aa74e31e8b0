#pragma once
// A PNG file read row by row, as premultiplied RGBA8 (what TextureData holds), so that the
// renderer can fill its GPU copy in bands: the picture is never whole on the CPU.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.h"

namespace orv::platform {

class PngRows : public PixelSource {
 public:
  // Takes the file's bytes and reads every row once, so that a damaged file is refused now rather
  // than at upload. nullptr, with the reason in `why`, when the bytes do not decode, and for an
  // interlaced picture (no row is whole before the last pass: `interlaced` tells the caller to
  // decode it whole instead).
  static std::unique_ptr<PngRows> open(std::vector<std::uint8_t> bytes, std::string* why = nullptr,
                                       bool* interlaced = nullptr);
  ~PngRows() override;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool rewind() override;
  bool read(std::uint8_t* out, int rows) override;

  struct Reader;

 private:
  PngRows() = default;
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<Reader> reader_;
  std::string error_;
  int width_ = 0, height_ = 0, row_ = 0;
};

}  // namespace orv::platform

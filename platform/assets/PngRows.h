#pragma once
// A PNG file read row by row, as premultiplied RGBA8 (what TextureData holds), so that the
// renderer can fill its GPU copy in bands. The file is checked and decoded in one pass when it is
// loaded; the decoded rows are kept until they have been read once (the upload) and then let go,
// so that a picture the GPU holds is on the CPU only encoded. Read again after that (its GPU copy
// went and it is drawn again), the rows are decoded from the file's bytes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.h"

namespace orv::platform {

class PngRows : public PixelSource {
 public:
  // A whole picture decoded from a file's bytes: what a load makes, on any thread.
  struct Decoded {
    bool ok = false;
    bool interlaced = false;  // no row is whole before the last pass: decode it whole elsewhere
    bool opaque = false;      // every pixel's alpha is 255
    int width = 0, height = 0;
    std::vector<std::uint8_t> rows;  // premultiplied RGBA8, top-down
    std::string error;               // why it does not decode
    double ms = 0;                   // how long the decode took
  };
  // Checks and decodes every row; counted in decodes(). Safe on any thread.
  static Decoded decode(const std::vector<std::uint8_t>& bytes);

  // Takes the file's bytes and decodes them now, so that a damaged file is refused at load
  // rather than at upload. nullptr, with the reason in `why`, when the bytes do not decode, and
  // for an interlaced picture (`interlaced` tells the caller to decode it whole instead).
  static std::unique_ptr<PngRows> open(std::vector<std::uint8_t> bytes, std::string* why = nullptr,
                                       bool* interlaced = nullptr);
  // The same from a decode already made (on the worker); nullptr when it failed.
  static std::unique_ptr<PngRows> fromDecoded(std::shared_ptr<const std::vector<std::uint8_t>> bytes, Decoded decoded,
                                              std::string* why = nullptr, bool* interlaced = nullptr);
  ~PngRows() override;
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  bool opaque() const { return opaque_; }
  // True while the rows of the load are still held (not read through yet).
  bool holdsDecodedRows() const { return !decoded_.empty(); }
  bool rewind() override;
  bool read(std::uint8_t* out, int rows) override;

  // Decoding passes over PNG files since the process started (a load's check and decode is one,
  // each read again after the decoded rows went is one more).
  static std::uint64_t decodes() { return decodes_.load(); }
  // Decoding passes over this picture's bytes: 1 from its load on.
  int timesDecoded() const { return timesDecoded_; }

  struct Reader;

 private:
  PngRows() = default;
  static Decoded decodeRows(const std::vector<std::uint8_t>& bytes);
  static std::atomic<std::uint64_t> decodes_;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::vector<std::uint8_t> decoded_;
  std::unique_ptr<Reader> reader_;
  std::string error_;
  int width_ = 0, height_ = 0, row_ = 0;
  bool opaque_ = false;
  int timesDecoded_ = 0;
};

}  // namespace orv::platform

#include "platform/assets/PictureHeader.h"

#include <algorithm>

#include "platform/core/RunContext.h"

namespace orv::platform {

namespace {

// The run's GL context tells its own largest side; a next run starts from the default.
struct MaxSide {
  int pixels = kDefaultMaxPictureSide;
};
int& maxSideSetting() { return RunContext::current().part<MaxSide>(RunPart::PictureSide).pixels; }

std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }
std::uint32_t le16(const std::uint8_t* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }
std::int32_t le32s(const std::uint8_t* p) { return static_cast<std::int32_t>((le16(p + 2) << 16) | le16(p)); }

std::optional<PictureHeader> png(const std::uint8_t* b, std::size_t n) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n < 24 || !std::equal(sig, sig + 8, b) || !std::equal(b + 12, b + 16, "IHDR")) return std::nullopt;
  return PictureHeader{"PNG", be32(b + 16), be32(b + 20)};
}

// The size comes from the first start-of-frame marker; the segments before it are skipped.
std::optional<PictureHeader> jpeg(const std::uint8_t* b, std::size_t n) {
  if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= n) {
    if (b[i] != 0xFF) return std::nullopt;
    const std::uint8_t m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a segment
      i += 2;
      continue;
    }
    const std::uint32_t len = be16(b + i + 2);
    if (len < 2) return std::nullopt;
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      if (i + 9 > n) return std::nullopt;
      return PictureHeader{"JPG", be16(b + i + 7), be16(b + i + 5)};
    }
    if (m == 0xD9 || m == 0xDA) return std::nullopt;  // image data or the end before any frame
    i += 2 + len;
  }
  return std::nullopt;
}

std::optional<PictureHeader> bmp(const std::uint8_t* b, std::size_t n) {
  if (n < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::int64_t w = le32s(b + 18), h = le32s(b + 22);
  return PictureHeader{"BMP", w < 0 ? -w : w, h < 0 ? -h : h};  // negative height: rows top-down
}

// The larger of the logical screen and the first image, which is the frame that is decoded.
std::optional<PictureHeader> gif(const std::uint8_t* b, std::size_t n) {
  if (n < 13 || !(std::equal(b, b + 6, "GIF87a") || std::equal(b, b + 6, "GIF89a"))) return std::nullopt;
  std::int64_t w = le16(b + 6), h = le16(b + 8);
  std::size_t i = 13;
  if (b[10] & 0x80) i += 3u * (2u << (b[10] & 7));  // global colour table
  while (i < n) {
    if (b[i] == 0x2C) {  // image descriptor
      if (i + 9 >= n) return std::nullopt;
      return PictureHeader{"GIF", std::max<std::int64_t>(w, le16(b + i + 5)),
                           std::max<std::int64_t>(h, le16(b + i + 7))};
    }
    if (b[i] != 0x21 || i + 2 >= n) return std::nullopt;  // only extensions may come first
    i += 2;
    while (i < n && b[i] != 0) i += 1u + b[i];  // sub-blocks
    ++i;
  }
  return std::nullopt;
}

std::optional<PictureHeader> tga(const std::uint8_t* b, std::size_t n) {
  if (n < 18) return std::nullopt;
  const std::uint8_t kind = b[2] & ~8u;  // run-length bit aside
  if (b[1] > 1 || kind < 1 || kind > 3) return std::nullopt;
  return PictureHeader{"TGA", le16(b + 12), le16(b + 14)};
}

}  // namespace

void setMaxPictureSide(int pixels) {
  if (pixels > 0) maxSideSetting() = pixels;
}

int maxPictureSide() { return maxSideSetting(); }

std::optional<PictureHeader> readPictureHeader(const std::uint8_t* bytes, std::size_t size, bool tgaByName) {
  if (!bytes) return std::nullopt;
  for (auto read : {png, jpeg, bmp, gif})
    if (auto h = read(bytes, size)) return h;
  if (tgaByName) return tga(bytes, size);
  return std::nullopt;
}

}  // namespace orv::platform

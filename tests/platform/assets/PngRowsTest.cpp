// PNG files stay encoded until drawn and are then read row by row: the rows must be the pixels
// the whole-picture decoder gives for every kind of PNG, and a damaged file must still be
// refused when it is loaded, not when it is drawn.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/PngRows.h"

using namespace orv::platform;
using orv::test::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Kind {
  const char* what;
  int color;  // PNG_COLOR_TYPE_*
  int depth;
  bool transparentEntry = false;  // a tRNS chunk
  bool interlaced = false;
};

// A picture of w × h of that kind with varied values (and alpha where the kind has it).
Bytes writePng(const Kind& k, int w, int h) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, k.depth, k.color, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (k.color == PNG_COLOR_TYPE_PALETTE) {
    png_color pal[16];
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) {
      pal[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 13), static_cast<png_byte>(i * 7)};
      alpha[i] = static_cast<png_byte>(i * 17);
    }
    png_set_PLTE(png, info, pal, 16);
    if (k.transparentEntry) png_set_tRNS(png, info, alpha, 16, nullptr);
  } else if (k.transparentEntry) {
    png_color_16 key{};
    key.gray = 3;
    key.red = 3, key.green = 3, key.blue = 3;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  if (k.interlaced) png_set_interlace_handling(png);
  const int channels = k.color == PNG_COLOR_TYPE_RGBA         ? 4
                       : k.color == PNG_COLOR_TYPE_RGB        ? 3
                       : k.color == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                              : 1;
  const int bytes = k.depth == 16 ? 2 : 1;
  const int passes = k.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      Bytes row(static_cast<std::size_t>(w) * channels * bytes + 1, 0);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels * bytes; ++c) {
          int v = (x * 37 + y * 11 + c * 53) & 0xFF;
          if (k.depth < 8) {
            // Packed samples: a whole byte of them (the row holds enough bytes for every depth).
            v = (x * 29 + y * 3) & 0xFF;
          } else if (k.color == PNG_COLOR_TYPE_PALETTE) {
            v &= 15;
          }
          row[static_cast<std::size_t>(x) * channels * bytes + c] = static_cast<std::uint8_t>(v);
        }
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string writeFile(const TempDir& dir, const std::string& name, const Bytes& b) {
  dir.writeText(name, std::string(b.begin(), b.end()));
  return dir.path(name);
}

}  // namespace

TEST(PngRows, EveryKindReadsAsTheWholePictureDecoderReadsIt) {
  const std::vector<Kind> kinds = {
      {"RGBA 8", PNG_COLOR_TYPE_RGBA, 8},
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8},
      {"RGB 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true},
      {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8},
      {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, true},
      {"palette of 4 bits", PNG_COLOR_TYPE_PALETTE, 4},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey 8 with a transparent value", PNG_COLOR_TYPE_GRAY, 8, true},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"RGBA 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, false, true},
  };
  TempDir dir;
  for (const auto& k : kinds) {
    const int w = 37, h = 23;
    Bytes png = writePng(k, w, h);
    ASSERT_FALSE(png.empty()) << k.what;
    std::string why;
    auto whole = loadTextureDataFromMemory(png.data(), png.size(), 2, &why);
    ASSERT_TRUE(whole) << k.what << ": " << why;
    auto fromFile = loadTextureData(writeFile(dir, "p.png", png), 2, &why);
    ASSERT_TRUE(fromFile) << k.what << ": " << why;
    EXPECT_EQ(fromFile->widthPx(), w) << k.what;
    EXPECT_EQ(fromFile->heightPx(), h) << k.what;
    EXPECT_EQ(fromFile->scale(), 2) << k.what;
    EXPECT_TRUE(fromFile->releaseAfterUpload) << k.what;
    // Interlaced rows are whole only after the last pass: that kind is decoded at once.
    EXPECT_EQ(fromFile->pixelSource() != nullptr, !k.interlaced) << k.what;
    if (k.color == PNG_COLOR_TYPE_GRAY && k.transparentEntry) {
      // The whole-picture decoder gives this kind colours it does not hold: grey it must be, and
      // clear where the value is the transparent one.
      const auto& px = fromFile->pixels();
      ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h * 4) << k.what;
      for (int i = 0; i < w * h; ++i) {
        const int v = (i % w * 37 + i / w * 11) & 0xFF;
        const int want = v == 3 ? 0 : v;
        ASSERT_EQ(px[i * 4 + 0], want) << k.what << " at " << i;
        ASSERT_EQ(px[i * 4 + 1], want) << k.what << " at " << i;
        ASSERT_EQ(px[i * 4 + 2], want) << k.what << " at " << i;
        ASSERT_EQ(px[i * 4 + 3], v == 3 ? 0 : 255) << k.what << " at " << i;
      }
      continue;
    }
    EXPECT_EQ(fromFile->pixels(), whole->pixels()) << k.what;
    EXPECT_EQ(fromFile->pixelSource(), nullptr) << k.what;
  }
}

TEST(PngRows, BandsInAnyStepsAndAgainAfterRewindGiveTheSameRows) {
  const int w = 19, h = 40;
  Bytes png = writePng({"RGBA 8", PNG_COLOR_TYPE_RGBA, 8}, w, h);
  auto whole = loadTextureDataFromMemory(png.data(), png.size(), 1);
  ASSERT_TRUE(whole);
  auto rows = PngRows::open(png);
  ASSERT_TRUE(rows);
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int band : {1, 7, 40}) {
    ASSERT_TRUE(rows->rewind());
    Bytes got(stride * h);
    for (int y = 0; y < h; y += band) ASSERT_TRUE(rows->read(got.data() + y * stride, std::min(band, h - y))) << band;
    EXPECT_EQ(got, whole->pixels()) << band;
    EXPECT_FALSE(rows->read(got.data(), 1)) << "past the last row";
  }
}

TEST(PngRows, DamagedFilesAreRefusedWhenLoaded) {
  Bytes good = writePng({"RGBA 8", PNG_COLOR_TYPE_RGBA, 8}, 64, 64);
  Bytes cut = good;
  cut.resize(good.size() / 2);
  Bytes flipped = good;
  flipped[good.size() / 2] ^= 0x5A;  // inside the pixel data: a bad checksum or a bad stream
  TempDir dir;
  for (const auto& [what, bytes] : std::vector<std::pair<const char*, Bytes>>{{"cut off", cut}, {"flipped", flipped}}) {
    std::string why;
    EXPECT_FALSE(loadTextureData(writeFile(dir, "bad.png", bytes), 1, &why)) << what;
    EXPECT_NE(why.find("does not decode"), std::string::npos) << what << ": " << why;
  }
}

// Pictures that cannot be drawn are refused from their header, before a decoder allocates for
// them, with one line; good pictures of every kind still load, and each file is decoded once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/PictureHeader.h"

using namespace orv::platform;
using orv::test::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores v at at to at + 3, highest byte first, the order PNG uses. It writes through b[...] and
// never grows the buffer, so the caller must have sized it already.
void put32be(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
// Lowest byte first, and only the low 16 bits of v survive: 60000 is 0xEA60 and is stored as 60
// EA.
void put16le(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// The value goes through an unsigned type before the shift, so a negative one keeps its two's
// complement bytes: -20000 becomes 0xFFFFB1E0, stored as E0 B1 FF FF.
void put32le(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// A 200-byte PNG whose header claims w × h.
Bytes pngClaiming(std::uint32_t w, std::uint32_t h) {
  // Everything not set below stays zero, checksums included, so this can never decode; a test
  // using it relies on the size being judged from the header alone.
  Bytes b(200, 0);
  const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::copy(sig, sig + 8, b.begin());
  // The first chunk starts right after the 8 signature bytes: its length (13), its name, then
  // width at 16 and height at 20.
  put32be(b, 8, 13);
  b[12] = 'I', b[13] = 'H', b[14] = 'D', b[15] = 'R';
  put32be(b, 16, w);
  put32be(b, 20, h);
  b[24] = 8, b[25] = 6;  // 8 bits, RGBA
  return b;
}

// Both sides are stored in 16 bits, so a claim above 65535 would be cut.
Bytes jpegClaiming(std::uint32_t w, std::uint32_t h) {
  // Start of image, an application segment to skip, then a start of frame.
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0, 0, 0, 0, 0x03};
  // The skipped segment's length of 4 counts its own two bytes, so the frame marker sits at offset
  // 8. The frame stores its height first, at 13, and its width after it, at 15.
  b[13] = static_cast<std::uint8_t>(h >> 8), b[14] = static_cast<std::uint8_t>(h);
  b[15] = static_cast<std::uint8_t>(w >> 8), b[16] = static_cast<std::uint8_t>(w);
  b.resize(200, 0);
  return b;
}

// The height is signed because a BMP marks rows stored top-down with a negative one.
Bytes bmpClaiming(std::int32_t w, std::int32_t h) {
  Bytes b(200, 0);
  b[0] = 'B', b[1] = 'M';
  put32le(b, 14, 40);
  put32le(b, 18, w);
  put32le(b, 22, h);
  return b;
}

// A logical screen of 1 × 1 whose first image (after an extension) is w × h.
Bytes gifClaiming(std::uint32_t w, std::uint32_t h) {
  // The flags byte at offset 10 is zero, so no colour table follows and the blocks begin right at
  // byte 13.
  Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  const Bytes ext = {0x21, 0xF9, 0x04, 0, 0, 0, 0, 0x00};
  b.insert(b.end(), ext.begin(), ext.end());
  Bytes desc(10, 0);
  // Four bytes of left and top position follow the marker, which puts width at 5 and height at 7.
  desc[0] = 0x2C;
  put16le(desc, 5, w);
  put16le(desc, 7, h);
  b.insert(b.end(), desc.begin(), desc.end());
  b.resize(200, 0);
  return b;
}

// Encodes a one-colour picture in memory with the given saver. The saver must return 0 on success
// and leave the stream open, since its position is read afterwards. A failed save gives an empty
// result, which callers have to check.
Bytes surfaceBytes(int w, int h, const std::function<int(SDL_Surface*, SDL_RWops*)>& save) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
  // Raw pixel size plus 64 KiB of room for headers and for data that does not shrink; the memory
  // stream cannot grow.
  Bytes buf(static_cast<std::size_t>(w) * h * 4 + 65536);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  Bytes out;
  // The stream position is the encoded length, so it has to be taken before the stream is closed.
  if (save(s, rw) == 0) out.assign(buf.begin(), buf.begin() + SDL_RWtell(rw));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

Bytes realPng(int w, int h) {
  return surfaceBytes(w, h, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

// The largest picture side a test sets goes back to its default with the run's reset.
class BadPictures : public ::testing::Test {};

}  // namespace

TEST_F(BadPictures, HeadersTellKindAndSizeOfRealFiles) {
  struct Case {
    const char* kind;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"PNG", realPng(37, 11)},
      {"BMP", surfaceBytes(37, 11, [](SDL_Surface* s, SDL_RWops* rw) { return SDL_SaveBMP_RW(s, rw, 0); })},
      {"JPG", surfaceBytes(37, 11, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, 80); })},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.kind;
    auto h = readPictureHeader(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(h) << c.kind;
    EXPECT_STREQ(h->type, c.kind);
    EXPECT_EQ(h->width, 37) << c.kind;
    EXPECT_EQ(h->height, 11) << c.kind;
    std::string why;
    auto data = loadTextureDataFromMemory(c.bytes.data(), c.bytes.size(), 1, &why);
    ASSERT_TRUE(data) << c.kind << ": " << why;
    EXPECT_EQ(data->widthPx(), 37);
  }
  // A picture of exactly the limit loads; one pixel more is refused.
  setMaxPictureSide(64);
  // Only the width differs, 64 against 65, so the side limit alone decides between the two.
  Bytes edge = realPng(64, 2), over = realPng(65, 2);
  EXPECT_TRUE(loadTextureDataFromMemory(edge.data(), edge.size(), 1));
  EXPECT_FALSE(loadTextureDataFromMemory(over.data(), over.size(), 1));
}

TEST_F(BadPictures, OversizedOrUnknownPicturesAreRefusedBeforeDecoding) {
  // Half the file still holds the whole header, so this one passes the size check and fails later,
  // in the decoder, with a different reason.
  Bytes truncated = realPng(16, 16);
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;  // part of the refusal
  };
  // The sizes probe different arithmetic: 2^31 turns negative in a signed 32-bit int, and 100000 x
  // 100000 is 10^10, which wraps to 1410065408 in 32 bits. A zero side is expected to be refused
  // with the same wording as an oversized one.
  const std::vector<Case> cases = {
      {"PNG claiming 20000 x 20000", pngClaiming(20000, 20000), "larger than"},
      {"PNG claiming 4097 x 4097 (pixel budget)", pngClaiming(4097, 4097), "larger than"},
      {"PNG claiming 0 x 10", pngClaiming(0, 10), "larger than"},
      {"PNG claiming 2^31 x 1", pngClaiming(0x80000000u, 1), "larger than"},
      {"JPEG claiming 30000 x 30000", jpegClaiming(30000, 30000), "larger than"},
      {"BMP claiming 100000 x 100000", bmpClaiming(100000, 100000), "larger than"},
      {"BMP claiming 20000 rows top-down", bmpClaiming(20000, -20000), "larger than"},
      {"GIF whose first image is 60000 x 60000", gifClaiming(60000, 60000), "larger than"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a picture"},
      {"empty", {}, "empty"},
      {"cut-off PNG", truncated, "does not decode"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(loadTextureDataFromMemory(c.bytes.data(), c.bytes.size(), 1, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST_F(BadPictures, AssetManagerSaysOneLinePerRefusedPictureAndDecodesItOnce) {
  TempDir dir;
  // Building the string from a range keeps the zero bytes that a C string would end at.
  auto write = [&](const std::string& rel, const Bytes& b) { dir.writeText(rel, std::string(b.begin(), b.end())); };
  write("pack/huge.png", pngClaiming(20000, 20000));
  // The list names the refused picture, so the queue reaches huge.png both as a file and through
  // the atlas, yet one refusal is expected.
  dir.writeText(
      "pack/huge.xml",
      R"(<TextureAtlas imagePath="huge.png"><SubTexture name="h" x="0" y="0" width="8" height="8"/></TextureAtlas>)");
  write("pack/fine.png", realPng(8, 8));
  // A folder whose name ends like a picture's must not disturb the load either.
  std::filesystem::create_directories(dir.path("pack/folder.png"));
  // Opening a pipe for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(mkfifo(dir.path("pack/pipe.png").c_str(), 0600), 0);  // must not block the load
  AssetManager am(2);
  am.enqueue(dir.path("pack"));
  testing::internal::CaptureStderr();
  am.loadQueueSync();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(am.hasTexture("fine"));
  EXPECT_FALSE(am.hasTexture("huge"));
  EXPECT_FALSE(am.hasTexture("h"));
  // Counts the refusals that name this path, restarting one character after each hit.
  std::size_t refusals = 0;
  for (auto at = err.find("picture refused - " + dir.path("pack/huge.png")); at != std::string::npos;
       at = err.find("picture refused - " + dir.path("pack/huge.png"), at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 1u) << err;
  EXPECT_NE(err.find("larger than"), std::string::npos) << err;
}

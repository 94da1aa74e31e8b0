// PNG files decoded on the worker: the same rows, size and opacity as a decode on the caller's
// thread; a reset (a run's end) with jobs still queued leaves every job its holder still wants
// answerable, and the worker takes jobs again afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "TempDir.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/PngRows.h"

using namespace orv::platform;
using orv::test::TempDir;

namespace {

std::shared_ptr<const std::vector<std::uint8_t>> pngBytes(const TempDir& dir, int w, int h, std::uint32_t argb) {
  if (!dir.writePng("p.png", w, h, argb)) return nullptr;
  std::ifstream in(dir.path("p.png"), std::ios::binary);
  return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PictureDecoder, TheWorkerDecodesAsTheCallerWouldAndTellsOpaquePictures) {
  struct Case {
    const char* what;
    std::uint32_t argb;
    bool opaque;
  };
  TempDir dir;
  for (const Case& c : {Case{"opaque", 0xFF336699, true}, Case{"half see-through", 0x80336699, false},
                        Case{"clear", 0x00000000, false}}) {
    auto bytes = pngBytes(dir, 33, 17, c.argb);
    ASSERT_TRUE(bytes) << c.what;
    const PngRows::Decoded here = PngRows::decode(*bytes);
    ASSERT_TRUE(here.ok) << c.what << ": " << here.error;
    auto job = PictureDecoder::instance().submit(bytes);
    const PngRows::Decoded there = job->take();
    ASSERT_TRUE(there.ok) << c.what << ": " << there.error;
    EXPECT_EQ(there.width, 33) << c.what;
    EXPECT_EQ(there.height, 17) << c.what;
    EXPECT_EQ(there.rows, here.rows) << c.what;
    EXPECT_EQ(there.opaque, c.opaque) << c.what;
    EXPECT_EQ(here.opaque, c.opaque) << c.what;
    // The rows of the load serve the first read; the next read decodes the bytes again.
    auto rows = PngRows::fromDecoded(bytes, there);
    ASSERT_TRUE(rows) << c.what;
    EXPECT_EQ(rows->timesDecoded(), 1);
    std::vector<std::uint8_t> got(here.rows.size());
    ASSERT_TRUE(rows->rewind() && rows->read(got.data(), 17));
    EXPECT_EQ(got, here.rows) << c.what;
    EXPECT_FALSE(rows->holdsDecodedRows()) << c.what;
    EXPECT_EQ(rows->timesDecoded(), 1);
    ASSERT_TRUE(rows->rewind() && rows->read(got.data(), 17));
    EXPECT_EQ(got, here.rows) << c.what;
    EXPECT_EQ(rows->timesDecoded(), 2);
  }
}

TEST(PictureDecoder, AResetLeavesEveryHeldJobAnswerableAndTheWorkerStartsAgain) {
  TempDir dir;
  auto bytes = pngBytes(dir, 512, 512, 0xFF00FF00);
  ASSERT_TRUE(bytes);
  const PngRows::Decoded want = PngRows::decode(*bytes);
  std::vector<DecodeJobPtr> held;
  for (int i = 0; i < 8; ++i) {
    held.push_back(PictureDecoder::instance().submit(bytes));
    PictureDecoder::instance().submit(bytes);  // let go of at once: dropped unseen
  }
  PictureDecoder::instance().reset();  // most are still queued
  for (auto& job : held) {
    EXPECT_TRUE(job->ready());
    const PngRows::Decoded d = job->take();
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rows, want.rows);
  }
  auto later = PictureDecoder::instance().submit(bytes);
  EXPECT_EQ(later->take().rows, want.rows);
  PictureDecoder::instance().reset();
}

TEST(PictureDecoder, DamagedBytesComeBackAsAFailureWithTheReason) {
  TempDir dir;
  auto good = pngBytes(dir, 64, 64, 0xFF123456);
  ASSERT_TRUE(good);
  auto cut = std::make_shared<const std::vector<std::uint8_t>>(good->begin(), good->begin() + good->size() / 2);
  const PngRows::Decoded d = PictureDecoder::instance().submit(cut)->take();
  EXPECT_FALSE(d.ok);
  EXPECT_NE(d.error.find("does not decode"), std::string::npos) << d.error;
  EXPECT_TRUE(d.rows.empty());
  EXPECT_FALSE(PngRows::fromDecoded(cut, d));
}

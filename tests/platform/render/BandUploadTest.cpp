// A picture still encoded goes to the GPU band by band: every band lands at its own rows, the
// source is read once and dropped with the pixels, and one that fails draws nothing.
#include <algorithm>
#include <memory>

#include "RenderFixture.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

namespace orv::platform::testing {
namespace {

// 1024 × 600 rows: red above row 300, green from it on (several bands of about 1 MiB).
class StripedRows : public PixelSource {
 public:
  static constexpr int W = 1024, H = 600;
  explicit StripedRows(std::shared_ptr<int> reads, int failAt = -1) : reads_(std::move(reads)), failAt_(failAt) {}

  bool rewind() override {
    row_ = 0;
    return true;
  }
  bool read(std::uint8_t* out, int rows) override {
    ++*reads_;
    if (row_ + rows > H || (failAt_ >= 0 && row_ + rows > failAt_)) return false;
    for (int r = 0; r < rows; ++r, ++row_)
      for (int x = 0; x < W; ++x) {
        std::uint8_t* p = out + (static_cast<std::size_t>(r) * W + x) * 4;
        p[0] = row_ < 300 ? 255 : 0;
        p[1] = row_ < 300 ? 0 : 255;
        p[2] = 0;
        p[3] = 255;
      }
    return true;
  }

 private:
  std::shared_ptr<int> reads_;
  int failAt_;
  int row_ = 0;
};

}  // namespace

TEST_F(RenderFixture, EncodedPicturesUploadInBandsAtTheirRows) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  backend->releaseUploadedPictures = true;
  auto reads = std::make_shared<int>(0);
  auto data = std::make_shared<TextureData>(StripedRows::W, StripedRows::H, std::make_unique<StripedRows>(reads));
  data->releaseAfterUpload = true;
  auto img = make<Image>(Texture::fromData(data));
  img->setScale(0.1);  // 102 × 60 pixels: rows 0..299 at y < 30
  stage().addChild(img);
  draw();
  EXPECT_RGB_NEAR(rgb(50, 5), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(50, 25), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(50, 35), 0, 255, 0);
  EXPECT_RGB_NEAR(rgb(50, 55), 0, 255, 0);
  EXPECT_RGB_NEAR(rgb(50, 70), 0, 0, 0);
  EXPECT_GE(*reads, 3);                     // 2.3 MiB in bands of about 1 MiB
  EXPECT_EQ(data->pixelSource(), nullptr);  // dropped once uploaded, and nothing decoded whole
  EXPECT_TRUE(data->pixels().empty());
  EXPECT_EQ(data->widthPx(), StripedRows::W);
  backend->releaseUploadedPictures = false;
}

TEST_F(RenderFixture, EncodedPictureThatFailsDrawsNothingAndIsNotTriedAgain) {
  auto reads = std::make_shared<int>(0);
  auto data = std::make_shared<TextureData>(StripedRows::W, StripedRows::H, std::make_unique<StripedRows>(reads, 400));
  auto img = make<Image>(Texture::fromData(data));
  img->setScale(0.1);
  stage().addChild(img);
  const std::size_t before = gl()->textureCount();
  draw();
  EXPECT_RGB_NEAR(rgb(50, 5), 0, 0, 0);  // no half-filled texture either
  EXPECT_EQ(gl()->textureCount(), before);
  EXPECT_EQ(data->pixelSource(), nullptr);
  const int tried = *reads;
  draw();
  EXPECT_RGB_NEAR(rgb(50, 5), 0, 0, 0);
  EXPECT_EQ(*reads, tried);
}

}  // namespace orv::platform::testing

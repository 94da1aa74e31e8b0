// A picture still encoded goes to the GPU band by band: every band lands at its own rows, nothing
// is decoded whole, and one that fails draws nothing. Its source stays, so that its GPU copy can
// go while it is not drawn and come back when it is drawn again.
#include <algorithm>
#include <memory>

#include "RenderFixture.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"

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

// A striped picture still encoded, counting its reads in `reads`.
std::shared_ptr<TextureData> striped(std::shared_ptr<int> reads, int failAt = -1) {
  return std::make_shared<TextureData>(StripedRows::W, StripedRows::H,
                                       std::make_unique<StripedRows>(std::move(reads), failAt));
}

}  // namespace

TEST_F(RenderFixture, EncodedPicturesUploadInBandsAtTheirRows) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  backend->releaseUploadedPictures = true;
  auto reads = std::make_shared<int>(0);
  auto data = striped(reads);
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
  EXPECT_NE(data->pixelSource(), nullptr);  // kept to upload again, and nothing decoded whole
  EXPECT_EQ(data->widthPx(), StripedRows::W);
  backend->releaseUploadedPictures = false;
}

// Pictures that can be read again leave the GPU when a new picture comes and they were drawn in
// neither that frame nor the one before; drawn again, they are read again and look the same.
TEST_F(RenderFixture, IdlePicturesLeaveTheGpuWhenANewOneComesAndReturnWhenDrawn) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  backend->releaseUploadedPictures = true;
  auto firstReads = std::make_shared<int>(0), laterReads = std::make_shared<int>(0);
  auto encoded = striped(firstReads);
  encoded->releaseAfterUpload = true;
  // Whole pixels dropped after upload cannot come back: that picture must stay.
  auto whole = std::make_shared<TextureData>(4, 4, std::vector<std::uint8_t>(64, 255));
  whole->releaseAfterUpload = true;
  auto first = make<Image>(Texture::fromData(encoded));
  first->setScale(0.1);
  auto solid = make<Image>(Texture::fromData(whole));
  solid->setPosition(90, 70);
  stage().addChild(first);
  stage().addChild(solid);
  draw();
  const std::size_t held = backend->textureCount();
  const int readsOnce = *firstReads;

  struct Case {
    const char* what;
    int idleFrames;  // frames drawn without the first picture before the frame the new one comes in
    bool evicted;
  };
  for (const Case& c : {Case{"drawn in the frame before", 0, false}, Case{"idle one frame", 1, true},
                        Case{"idle two frames", 2, true}}) {
    SCOPED_TRACE(c.what);
    stage().removeChild(first);
    stage().removeChild(solid);
    for (int i = 0; i < c.idleFrames; ++i) draw();
    // A new encoded picture comes while the first is off the stage.
    auto later = striped(laterReads);
    auto newcomer = make<Image>(Texture::fromData(later));
    newcomer->setScale(0.1);
    newcomer->setPosition(0, 100);
    stage().addChild(newcomer);
    draw();
    EXPECT_EQ(backend->textureCount(), held + (c.evicted ? 0 : 1));  // the solid one always stays
    stage().removeChild(newcomer);
    newcomer.reset();
    later.reset();
    // Back on the stage: the first reads its rows again only if it had left.
    const int before = *firstReads;
    stage().addChild(first);
    stage().addChild(solid);
    draw();
    EXPECT_EQ(*firstReads > before, c.evicted);
    EXPECT_RGB_NEAR(rgb(50, 5), 255, 0, 0);
    EXPECT_RGB_NEAR(rgb(50, 55), 0, 255, 0);
    EXPECT_RGB_NEAR(rgb(91, 71), 255, 255, 255);  // the picture whose pixels went is still drawn
  }
  EXPECT_GE(readsOnce, 3);
  backend->releaseUploadedPictures = false;
}

// A picture that changes each frame (a movie) uploads each frame: an idle picture goes at the
// first of those uploads that finds it idle, with no new picture coming at all.
TEST_F(RenderFixture, IdlePicturesLeaveTheGpuWhileAMovieUploadsItsFrames) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  auto reads = std::make_shared<int>(0);
  auto encoded = striped(reads);
  auto board = make<Image>(Texture::fromData(encoded));
  board->setScale(0.1);
  auto frames = std::make_shared<TextureData>(4, 4, std::vector<std::uint8_t>(64, 255));
  auto movie = make<Image>(Texture::fromData(frames));
  movie->setPosition(90, 70);
  stage().addChild(board);
  stage().addChild(movie);
  draw();
  const std::size_t held = backend->textureCount();
  stage().removeChild(board);
  const std::uint8_t shades[] = {200, 150, 100};
  for (std::uint8_t shade : shades) {
    frames->update(4, 4, std::vector<std::uint8_t>(64, shade));
    draw();
  }
  EXPECT_EQ(backend->textureCount(), held - 1) << "the board left while the movie played";
  EXPECT_RGB_NEAR(rgb(91, 71), 100, 100, 100);
  const int before = *reads;
  stage().addChild(board);
  draw();
  EXPECT_GT(*reads, before);
  EXPECT_RGB_NEAR(rgb(50, 55), 0, 255, 0);
}

// A collection between frames (a scene change, a movie about to load its decoder) lets go of the
// pictures dropped since and of those the last frame did not draw; the picture on screen is left
// as it was, and what went comes back when drawn again.
TEST_F(RenderFixture, CollectionBetweenFramesLetsGoOfWhatTheLastFrameDidNotDraw) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  auto reads = std::make_shared<int>(0), droppedReads = std::make_shared<int>(0);
  auto kept = striped(reads);
  auto dropped = striped(droppedReads);
  auto idle = make<Image>(Texture::fromData(kept));
  idle->setScale(0.1);
  auto gone = make<Image>(Texture::fromData(dropped));
  gone->setScale(0.05);
  gone->setPosition(60, 0);
  auto shown = make<Quad>(20, 20, 0xffffff);
  shown->setPosition(70, 50);
  stage().addChild(idle);
  stage().addChild(gone);
  stage().addChild(shown);
  draw();
  const std::size_t held = backend->textureCount();
  stage().removeChild(idle);
  stage().removeChild(gone);
  gone.reset();
  dropped.reset();
  draw();
  const auto screen = pixels_;
  Runtime::collectGarbage();
  EXPECT_EQ(backend->textureCount(), held - 2);
  int w = 0, h = 0;
  EXPECT_EQ(app_->readPixels(w, h), screen) << "the collection draws nothing";
  const int before = *reads;
  stage().addChild(idle);
  draw();
  EXPECT_GT(*reads, before);
  EXPECT_RGB_NEAR(rgb(50, 5), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(75, 65), 255, 255, 255);
}

TEST_F(RenderFixture, EncodedPictureThatFailsDrawsNothingAndIsNotTriedAgain) {
  auto reads = std::make_shared<int>(0);
  auto data = striped(reads, 400);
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

namespace orv::platform::testing {

// A picture loaded and not drawn yet goes to the GPU ahead, a slice of rows a frame, while the
// screen shows something else: its first draw reads nothing more, shows every band at its rows,
// and a collection before that first draw leaves it on the GPU.
TEST_F(RenderFixture, LoadedPicturesGoToTheGpuAheadInSlicesBeforeTheirFirstDraw) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  auto reads = std::make_shared<int>(0);
  auto data = striped(reads);
  const std::size_t held = backend->textureCount();
  TextureData::uploadAhead(data);
  draw();  // the frame it was loaded in: it waits for the next
  EXPECT_EQ(*reads, 0);
  // 2.3 MiB in slices of 1 MiB: three calls, the first two leave some waiting.
  EXPECT_TRUE(backend->uploadAhead(1u << 20));
  const int afterOne = *reads;
  EXPECT_GE(afterOne, 1);
  EXPECT_TRUE(backend->uploadAhead(1u << 20));
  EXPECT_GT(*reads, afterOne);
  EXPECT_FALSE(backend->uploadAhead(1u << 20));
  EXPECT_EQ(backend->textureCount(), held + 1);
  // Frames that do not draw it, then a collection: it stays, and is not read again.
  draw();
  draw();
  Runtime::collectGarbage();
  EXPECT_EQ(backend->textureCount(), held + 1);
  const int uploaded = *reads;
  auto img = make<Image>(Texture::fromData(data));
  img->setScale(0.1);
  stage().addChild(img);
  draw();
  EXPECT_EQ(*reads, uploaded) << "the first draw reads no rows";
  EXPECT_RGB_NEAR(rgb(50, 5), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(50, 25), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(50, 35), 0, 255, 0);
  EXPECT_RGB_NEAR(rgb(50, 55), 0, 255, 0);
}

// Drawn while only part of it is on the GPU: the draw uploads the rest from where the slices
// stopped, and a picture gone before its turn is passed over.
TEST_F(RenderFixture, APictureDrawnHalfUploadedAheadGetsTheRestAtTheDraw) {
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  auto goneReads = std::make_shared<int>(0), reads = std::make_shared<int>(0);
  auto gone = striped(goneReads);
  auto data = striped(reads);
  TextureData::uploadAhead(gone);
  TextureData::uploadAhead(data);
  gone.reset();
  draw();
  EXPECT_TRUE(backend->uploadAhead(1u << 20));
  EXPECT_EQ(*goneReads, 0);
  const int half = *reads;
  ASSERT_GE(half, 1);
  auto img = make<Image>(Texture::fromData(data));
  img->setScale(0.1);
  stage().addChild(img);
  draw();
  EXPECT_GT(*reads, half);
  EXPECT_LE(*reads, half + 3) << "not read from the top again";
  EXPECT_RGB_NEAR(rgb(50, 5), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(50, 55), 0, 255, 0);
  EXPECT_FALSE(backend->uploadAhead(1u << 20));
}

}  // namespace orv::platform::testing

// A batch larger than the driver is ever handed at once still draws whole: it goes up one draw's
// worth at a time.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/display/QuadBatch.h"

namespace orv::platform::testing {
namespace {

class VertexUpload : public RenderFixture {};

TEST_F(VertexUpload, ABatchPastTheUploadCapDrawsItsFirstAndLastQuads) {
  // 900,000 quads are some 72 MB of vertices, past the 64 MiB handed over at once; all but the
  // first and the last stand off the screen.
  constexpr int quads = 900000;
  auto batch = make<QuadBatch>();
  auto quad = [&](float x0, float x1, std::uint32_t rgb) {
    const std::uint32_t c = opaqueVertexColor(rgb);
    batch->addQuad({BatchVertex{x0, 0, 0, 0, c}, BatchVertex{x1, 0, 0, 0, c}, BatchVertex{x0, H, 0, 0, c},
                    BatchVertex{x1, H, 0, 0, c}});
  };
  quad(0, W / 2.0f, 0xFF0000);
  for (int i = 2; i < quads; ++i) quad(-20, -10, 0x0000FF);
  quad(W / 2.0f, W, 0x00FF00);
  ASSERT_EQ(batch->numQuads(), quads);
  stage().addChild(batch);
  draw();
  EXPECT_RGB_NEAR(rgb(10, 40), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(W - 10, 40), 0, 255, 0);
}

}  // namespace
}  // namespace orv::platform::testing

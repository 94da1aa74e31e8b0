// Images of opaque pictures at full alpha are drawn without blending; the blend is part of the
// batch key, so batches stay whole and nothing see-through is drawn unblended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderBackend.h"

namespace orv::platform {
namespace {

// Checks which blend mode the painter picks for each batch, without a GPU. This backend draws
// nothing and notes the blend and quad count of each draw call; blendsOf renders one frame into it
// and turns the notes into a string. Two tables of cases compare that string, one for what forces
// blending on a single image, one for how neighbouring images share batches.
struct BlendsBackend : RenderBackend {
  std::vector<BlendMode> blends;
  std::vector<std::size_t> quads;
  void beginFrame(std::uint32_t, double, double, int, int) override {}
  void draw(const std::vector<BatchVertex>& verts, const TexturePtr&, bool, BlendMode blend, const ColorMatrixFilter*,
            const std::optional<Rectangle>&) override {
    blends.push_back(blend);
    // A quad has four vertices, so a batch of three images arrives as 12 vertices and is noted as
    // 3.
    quads.push_back(verts.size() / 4);
  }
  void endFrame() override {}
  std::vector<std::uint8_t> readPixels(int& w, int& h) override {
    w = h = 0;
    return {};
  }
};

// The pixels are solid white either way and only the flag differs, so a changed blend comes from
// the flag and not from the picture's contents.
TexturePtr picture(bool opaque) {
  auto data = std::make_shared<TextureData>(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255));
  data->opaque = opaque;
  return Texture::fromData(data);
}

// Batches appear in drawing order, each followed by a space, the last one too: two solid images
// and then a faded one give "nonex2 normalx1 ". Expected strings need that trailing space.
std::string blendsOf(Stage& stage) {
  BlendsBackend b;
  Painter p(&b);
  p.renderFrame(stage, 0, stage.stageWidth(), stage.stageHeight(), 100, 100);
  std::string out;
  for (std::size_t i = 0; i < b.blends.size(); ++i) {
    out += b.blends[i] == BlendMode::None     ? "none"
           : b.blends[i] == BlendMode::Normal ? "normal"
           : b.blends[i] == BlendMode::Add    ? "add"
                                              : "other";
    out += "x" + std::to_string(b.quads[i]) + " ";
  }
  return out;
}

TEST(OpaquePictures, DrawnWithoutBlendingOnlyWhereNothingShowsThrough) {
  struct Case {
    const char* what;
    bool opaque;
    std::function<void(Image&, Sprite&)> set;
    const char* blends;
  };
  auto filter = std::make_shared<ColorMatrixFilter>();
  const std::vector<Case> cases = {
      {"opaque at full alpha", true, [](Image&, Sprite&) {}, "nonex1 "},
      {"not opaque", false, [](Image&, Sprite&) {}, "normalx1 "},
      {"opaque, see-through image", true, [](Image& i, Sprite&) { i.setAlpha(0.5); }, "normalx1 "},
      {"opaque, see-through parent", true, [](Image&, Sprite& s) { s.setAlpha(0.5); }, "normalx1 "},
      {"opaque, added", true, [](Image& i, Sprite&) { i.setBlendMode(BlendMode::Add); }, "addx1 "},
      {"opaque, filtered", true, [&](Image& i, Sprite&) { i.setFilter(filter); }, "normalx1 "},
      // A recording may be replayed see-through: it keeps the blend.
      {"opaque, in a flattened sprite", true, [](Image&, Sprite& s) { s.flatten(); }, "normalx1 "},
  };
  for (const auto& c : cases) {
    auto stage = make<Stage>(100, 100);
    auto parent = make<Sprite>();
    auto img = make<Image>(picture(c.opaque));
    parent->addChild(img);
    stage->addChild(parent);
    // Applied once the image and its parent are in the tree, so a case can alter either one before
    // the frame is rendered.
    c.set(*img, *parent);
    EXPECT_EQ(blendsOf(*stage), c.blends) << c.what;
  }
}

// A solid image may join a blended batch, but a see-through one can't join an unblended batch.
// With alphas 1, 0.5, 1, 0.5 the first opens an unblended batch, the second has to start a blended
// one, and the last two join it: "nonex1 normalx3 ".
TEST(OpaquePictures, TheBlendIsPartOfTheBatchKeyAndKeepsBatchesWhole) {
  struct Case {
    const char* what;
    std::vector<double> alphas;  // images of one opaque picture, in drawing order
    const char* blends;
  };
  const std::vector<Case> cases = {
      {"all solid", {1, 1, 1}, "nonex3 "},
      // A solid one joins the blended batch before it rather than breaking it.
      {"see-through first", {0.5, 1, 1}, "normalx3 "},
      {"see-through after solid ones", {1, 1, 0.5}, "nonex2 normalx1 "},
      {"alternating", {1, 0.5, 1, 0.5}, "nonex1 normalx3 "},
  };
  for (const auto& c : cases) {
    auto stage = make<Stage>(100, 100);
    // All images share this one texture, so a split between batches comes from the blend and not
    // from a texture change.
    auto pic = picture(true);
    for (double a : c.alphas) {
      auto img = make<Image>(pic);
      img->setAlpha(a);
      stage->addChild(img);
    }
    EXPECT_EQ(blendsOf(*stage), c.blends) << c.what;
  }
}

}  // namespace
}  // namespace orv::platform

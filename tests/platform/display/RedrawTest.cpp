// An unchanged stage is not drawn again: every change of what a stage shows must reach it, and
// setting what is already there, or changing what is not on the stage, must not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/display/Button.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Joystick.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace orv::platform {
namespace {

// A stage with a few levels of containers, the objects of every kind at the bottom.
struct Scene {
  StagePtr stage = make<Stage>(100, 100);
  SpritePtr layer = make<Sprite>(), inner = make<Sprite>();
  QuadPtr quad = make<Quad>(10, 10, 0xFF0000);
  TexturePtr a = Texture::fromColor(8, 8, 0xFF00FF00u), b = Texture::fromColor(8, 8, 0xFF0000FFu);
  ImagePtr image = make<Image>(a);
  TextFieldPtr text = make<TextField>(50, 20, "hi");
  ButtonPtr button = make<Button>(a, "", b);
  std::shared_ptr<Joystick> stick = make<Joystick>(a, b);
  std::shared_ptr<MovieClip> clip = make<MovieClip>(std::vector<TexturePtr>{a, b}, 10);
  std::shared_ptr<ColorMatrixFilter> filter = std::make_shared<ColorMatrixFilter>();
  Scene() {
    stage->addChild(layer);
    layer->addChild(inner);
    for (DisplayObjectPtr o : std::vector<DisplayObjectPtr>{quad, image, text, button, stick, clip}) inner->addChild(o);
    quad->setFilter(filter);
    drawn();
  }
  // As the application does before it draws.
  void drawn() { stage->beginDraw(); }
};

TEST(Redraw, EveryChangeOfWhatIsShownReachesTheStageAndSameValuesDoNot) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    bool redraw;
  };
  const Case cases[] = {
      {"nothing", [](Scene&) {}, false},
      {"x", [](Scene& s) { s.quad->setX(3); }, true},
      {"y of a container", [](Scene& s) { s.layer->setY(3); }, true},
      {"pivot", [](Scene& s) { s.quad->setPivotX(1); }, true},
      {"scale", [](Scene& s) { s.image->setScale(2); }, true},
      {"skew", [](Scene& s) { s.image->setSkewY(0.1); }, true},
      {"rotation", [](Scene& s) { s.image->setRotation(1); }, true},
      {"alpha", [](Scene& s) { s.quad->setAlpha(0.5); }, true},
      {"visibility", [](Scene& s) { s.inner->setVisible(false); }, true},
      {"blend mode", [](Scene& s) { s.quad->setBlendMode(BlendMode::Add); }, true},
      {"filter", [](Scene& s) { s.image->setFilter(std::make_shared<ColorMatrixFilter>()); }, true},
      {"the filter's matrix", [](Scene& s) { s.filter->adjustSaturation(-1); }, true},
      {"colour", [](Scene& s) { s.quad->setColor(0x00FF00); }, true},
      {"size", [](Scene& s) { s.quad->setQuadSize(20, 10); }, true},
      {"texture", [](Scene& s) { s.image->setTexture(s.b); }, true},
      {"text", [](Scene& s) { s.text->setText("ho"); }, true},
      {"text colour", [](Scene& s) { s.text->setColor(0x123456); }, true},
      {"text box", [](Scene& s) { s.text->setBoxSize(60, 20); }, true},
      {"clip rectangle", [](Scene& s) { s.layer->setClipRect(Rectangle(0, 0, 5, 5)); }, true},
      {"flattened", [](Scene& s) { s.layer->flatten(); }, true},
      {"a texture's pixels",
       [](Scene& s) {
         s.b->data()->update(1, 1, {1, 2, 3, 4});
       },
       true},
      {"a child added", [](Scene& s) { s.inner->addChild(make<Quad>(1, 1)); }, true},
      {"a child removed", [](Scene& s) { s.quad->removeFromParent(); }, true},
      {"children reordered", [](Scene& s) { s.inner->setChildIndex(s.quad, 3); }, true},
      {"children swapped", [](Scene& s) { s.inner->swapChildren(s.quad, s.image); }, true},
      {"children sorted out of order",
       [](Scene& s) {
         s.quad->setY(50);
         s.drawn();
         s.inner->sortChildrenByPosition();
       },
       true},
      {"the background colour", [](Scene& s) { s.stage->setColor(0x102030); }, true},
      {"the stage's size", [](Scene& s) { s.stage->setStageSize(200, 100); }, true},
      // Pictures a control draws outside its children.
      {"a button disabled", [](Scene& s) { s.button->setEnabled(false); }, true},
      {"a button's label", [](Scene& s) { s.button->setText("go"); }, true},
      {"a joystick's stick", [](Scene& s) { s.stick->stick()->setTexture(s.a); }, true},
      {"a movie clip's next frame", [](Scene& s) { s.clip->advanceTime(0.1); }, true},
      {"a movie clip within its frame", [](Scene& s) { s.clip->advanceTime(0.05); }, false},
      {"same values",
       [](Scene& s) {
         s.quad->setPosition(0, 0);
         s.quad->setAlpha(1);
         s.quad->setVisible(true);
         s.quad->setColor(0xFF0000);
         s.image->setTexture(s.a);
         s.text->setText("hi");
         s.layer->setClipRect(std::nullopt);
         s.stage->setColor(0);
         s.filter->reset();
         s.inner->sortChildrenByPosition();  // in order already
       },
       false},
      {"an object not on the stage",
       [](Scene&) {
         auto off = make<Sprite>();
         auto q = make<Quad>(1, 1);
         off->addChild(q);
         q->setX(5);
         off->setAlpha(0.5);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    ASSERT_FALSE(s.stage->requiresRedraw());
    c.change(s);
    EXPECT_EQ(s.stage->requiresRedraw(), c.redraw);
  }
}

TEST(Redraw, ChangesAfterEachDrawingAndThroughMovesAreReported) {
  Scene s;
  // Twice in one frame, then again after the drawing: each frame hears of its own.
  s.quad->setX(1);
  s.quad->setX(2);
  EXPECT_TRUE(s.stage->requiresRedraw());
  s.drawn();
  EXPECT_FALSE(s.stage->requiresRedraw());
  s.quad->setX(3);
  EXPECT_TRUE(s.stage->requiresRedraw());

  // Changed off the stage, then brought onto it; changed again there in the same frame.
  auto off = make<Sprite>();
  auto q = make<Quad>(1, 1);
  off->addChild(q);
  q->setX(5);
  s.drawn();
  s.layer->addChild(off);
  EXPECT_TRUE(s.stage->requiresRedraw());
  s.drawn();
  q->setX(6);
  EXPECT_TRUE(s.stage->requiresRedraw());

  // Taken off the stage: its later changes are not the stage's.
  off->removeFromParent();
  s.drawn();
  q->setX(7);
  EXPECT_FALSE(s.stage->requiresRedraw());
  // Moved from one container on the stage to another, then changed.
  s.drawn();
  s.inner->addChild(q);
  s.drawn();
  s.layer->addChild(q);
  EXPECT_TRUE(s.stage->requiresRedraw());
  s.drawn();
  q->setY(1);
  EXPECT_TRUE(s.stage->requiresRedraw());
}

TEST(Redraw, AButtonGoneLeavesItsPictureWithoutAWayUp) {
  Scene s;
  TextFieldPtr label;
  {
    auto button = make<Button>(s.a, "x");
    label = button->textField();
    s.inner->addChild(button);
    button->removeFromParent();
  }
  s.drawn();
  label->setText("y");  // its button is gone: nothing to reach, and no crash
  EXPECT_FALSE(s.stage->requiresRedraw());
}

}  // namespace
}  // namespace orv::platform

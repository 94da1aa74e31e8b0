/*
 * Fills a sprite with sample content laid out in units of an eighth of the shorter side, so the
 * scene scales with the size it is given. Everything is built in the constructor; after that the
 * spinner turns through its own enter-frame listener. The three images share one generated
 * texture, two of them through a filter set on their parent sprite.
 */
#include "platform/app/DemoScene.h"

#include <numbers>
#include <vector>

#include "platform/display/Filter.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"

namespace orv::platform {

namespace {

// A checkered, premultiplied picture made in code, so the demo needs no files.
TexturePtr checkerTexture(int size) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
      // Cells are 8 pixels wide. At (8, 0) with size 64 the sum is 1, so the pixel is off and
      // takes the gradient: red 8 * 255 / 64 = 31, blue 0.
      bool on = ((x / 8) + (y / 8)) % 2 == 0;
      p[0] = on ? 250 : static_cast<std::uint8_t>(x * 255 / size);
      p[1] = on ? 200 : 60;
      p[2] = on ? 40 : static_cast<std::uint8_t>(y * 255 / size);
      p[3] = 255;
    }
  return Texture::fromData(std::make_shared<TextureData>(size, size, std::move(px)));
}

}  // namespace

DemoScene::DemoScene(double width, double height) {
  const double u = std::min(width, height) / 8;

  addChild(make<Quad>(width, height * 0.25, 0x30406A));

  auto red = make<Quad>(u * 2, u * 2, 0xE04040);
  red->setPosition(u * 0.5, u * 0.5);
  addChild(red);

  auto glass = make<Quad>(u * 2, u * 2, 0x40E080);
  glass->setPosition(u * 1.5, u * 1.5);
  glass->setAlpha(0.5);
  addChild(glass);

  auto spinner = make<Quad>(u * 2, u * 0.5, 0xF0D040);
  // The pivot is half the quad's size, so it turns about its centre and setPosition places that
  // centre.
  spinner->setPivotX(u);
  spinner->setPivotY(u * 0.25);
  spinner->setPosition(width - u * 2, u * 1.5);
  spinner->setRotation(std::numbers::pi / 6);
  // The spinner stores this listener, so capturing it strongly would make a cycle that keeps it
  // alive for ever.
  std::weak_ptr<Quad> weakSpinner = spinner;
  spinner->addEventListener(Event::ENTER_FRAME, [weakSpinner](Event& e) {
    auto s = weakSpinner.lock();
    const double* dt = e.dataAs<double>();
    // A quarter turn per 1.0 of event data: 0.02 turns it by 1.8 degrees.
    if (s && dt) s->setRotation(s->rotation() + *dt * std::numbers::pi / 2);
  });
  addChild(spinner);

  auto tex = checkerTexture(64);
  auto plain = make<Image>(tex);
  plain->setPosition(u * 0.5, u * 4);
  plain->setScale(u * 2 / 64);
  addChild(plain);

  auto greyed = make<Sprite>();
  auto grey = std::make_shared<ColorMatrixFilter>();
  grey->adjustSaturation(-1);
  greyed->setFilter(grey);
  auto greyImage = make<Image>(tex);
  greyImage->setScale(u * 2 / 64);
  greyed->addChild(greyImage);
  greyed->setPosition(u * 3, u * 4);
  addChild(greyed);

  auto tinted = make<Sprite>();
  auto tint = std::make_shared<ColorMatrixFilter>();
  tint->tint(0x3080FF, 0.6);
  tinted->setFilter(tint);
  auto tintImage = make<Image>(tex);
  tintImage->setScale(u * 2 / 64);
  tinted->addChild(tintImage);
  tinted->setPosition(u * 5.5, u * 4);
  addChild(tinted);

  // A big quad seen through a smaller window.
  auto clipped = make<Sprite>();
  clipped->setPosition(u * 0.5, u * 6.5);
  clipped->setClipRect(Rectangle(0, 0, width - u, u));
  auto stripe = make<Quad>(width, u * 3, 0xC060F0);
  stripe->setVertexColor(2, 0x2020A0);
  stripe->setVertexColor(3, 0x2020A0);
  // The stripe spans -u to 2u and the clip shows 0 to u, so only its middle third is seen.
  stripe->setY(-u);
  clipped->addChild(stripe);
  addChild(clipped);
}

}  // namespace orv::platform

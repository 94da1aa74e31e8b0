#pragma once
// A headless application with a GL context for pixel checks of rendered scenes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/app/Application.h"
#include "platform/render/GLBackend.h"
#include "platform/render/Painter.h"

namespace orv::platform::testing {

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int W = 100, H = 80;

  void SetUp() override {
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = W;
    cfg.height = H;
    app_ = &Application::create(cfg);
    ASSERT_TRUE(app_->init());
    app_->setBackgroundColor(0x000000);
  }
  Stage& stage() { return app_->stage(); }

  // Draws the stage and reads it back.
  void draw() {
    app_->renderNow();
    pixels_ = app_->readPixels(pw_, ph_);
    ASSERT_EQ(pw_, W);
    ASSERT_EQ(ph_, H);
  }
  std::array<int, 3> rgb(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * pw_ + x) * 4];
    return {p[0], p[1], p[2]};
  }
  GLBackend* gl() { return dynamic_cast<GLBackend*>(app_->painter().backend()); }

  Application* app_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  int pw_ = 0, ph_ = 0;
};

// Colour within a small tolerance: drivers differ by a step or two.
#define EXPECT_RGB_NEAR(actual, r, g, b)                                                      \
  do {                                                                                        \
    auto c_ = (actual);                                                                       \
    EXPECT_LE(std::abs(c_[0] - (r)), 3) << "r=" << c_[0] << " g=" << c_[1] << " b=" << c_[2]; \
    EXPECT_LE(std::abs(c_[1] - (g)), 3) << "r=" << c_[0] << " g=" << c_[1] << " b=" << c_[2]; \
    EXPECT_LE(std::abs(c_[2] - (b)), 3) << "r=" << c_[0] << " g=" << c_[1] << " b=" << c_[2]; \
  } while (0)

}  // namespace orv::platform::testing

#pragma once
// The shell fixture with the real game: the test build's application folder, and a game that a
// test makes and that goes before the run ends.
#include <memory>

#include "Orrinvale.h"
#include "platform/runtime/Runtime.h"
#include "support/ShellFixture.h"

namespace orv::test {

class GameFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    platform::Runtime::setApplicationDirectory(ORV_TEST_APP_DIR);
  }
  void TearDown() override {
    game.reset();
    ShellFixture::TearDown();
  }
  std::unique_ptr<Orrinvale> game;
};

}  // namespace orv::test

// Test entry point: puts SDL on its headless drivers before anything touches SDL, so a plain
// run of a test program behaves like a run under ctest, and wraps every test in one CleanRun, so
// that no test sees what another left behind, in any order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/CleanRun.h"

namespace {

class CleanRunPerTest : public ::testing::EmptyTestEventListener {
  // Around the fixture's construction and destruction, so that a fixture's members go first.
  void OnTestStart(const ::testing::TestInfo&) override { guard_ = std::make_unique<orv::test::CleanRun>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { guard_.reset(); }
  std::unique_ptr<orv::test::CleanRun> guard_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  // Mesa is unloaded when SDL shuts its video down; its allocations then show up as leaks of an
  // unknown module that no suppression can name. Keeping the driver loaded lets the leak checker
  // attribute (and suppress) them.
  for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CleanRunPerTest);
  return RUN_ALL_TESTS();
}

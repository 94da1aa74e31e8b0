// Test entry point: puts SDL on its headless drivers before anything touches SDL, so a plain
// run of a test program behaves like a run under ctest.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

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
  return RUN_ALL_TESTS();
}

// Entry point: parses the command line, opens the application and shows the framework demo
// scene (the game's shell takes this place later).
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/DemoScene.h"

using namespace orv::platform;

int main(int argc, char** argv) {
  AppConfig cfg;
  std::string error;
  if (!cfg.parseArgs(argc, argv, &error)) {
    std::fprintf(stderr, "orrinvale: %s\n", error.c_str());
    return 2;
  }
  Application& app = Application::create(cfg);
  if (!app.init()) {
    Application::destroy();
    return 1;
  }
  app.setBackgroundColor(0x221318);
  app.stage().addChild(make<DemoScene>(app.stage().stageWidth(), app.stage().stageHeight()));
  int rc = app.run();
  Application::destroy();
  return rc;
}

// Entry point: reads the command line (CommandLine.h lists the options), opens the application
// and runs the game.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "HeadlessScript.h"
#include "Orrinvale.h"
#include "Root.h"
#include "ScriptProbes.h"
#include "engine/objects/anims/RandomSource.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/RunContext.h"
#include "platform/render/GLBackend.h"
#include "platform/render/Painter.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"

using namespace orv;
using namespace orv::platform;

namespace {

constexpr std::uint32_t HEADLESS_RANDOM_SEED = 20270104;

std::string withSuffix(const std::string& path, int frame) {
  auto dot = path.rfind('.');
  std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  std::string ext = dot == std::string::npos ? ".png" : path.substr(dot);
  return stem + "-" + std::to_string(frame) + ext;
}

}  // namespace

int main(int argc, char** argv) {
  const auto launch = std::chrono::steady_clock::now();
  CommandLine args;
  std::string error;
  if (!parseCommandLine(argc, argv, args, error)) {
    logError("orrinvale: %s", error.c_str());
    return 2;
  }
  if (args.help) {
    std::fputs(commandLineHelp().c_str(), stdout);
    return 0;
  }
  AppConfig& cfg = args.app;
  const int shotAt = args.screenshotAt;
  const std::string& scriptPath = args.scriptPath;
  std::optional<HeadlessScript> script;
  if (!scriptPath.empty()) {
    if (!cfg.headless) {
      std::fprintf(stderr, "orrinvale: --script needs --headless\n");
      return 2;
    }
    script = HeadlessScript::load(scriptPath, &error);
    if (!script) {
      std::fprintf(stderr, "orrinvale: %s: %s\n", scriptPath.c_str(), error.c_str());
      return 2;
    }
  }
  if (!cfg.dataDir.empty()) LocalStore::setDataDir(cfg.dataDir);
  // Everything that reads the application folder (the runtime's paths, the walkers' character
  // files through the application's settings) sees the same folder.
  if (cfg.appDir.empty()) cfg.appDir = ORV_DEFAULT_APP_DIR;
  Runtime::setApplicationDirectory(cfg.appDir);
  // A headless run moves by exact 20 ms frames; its random choices (where a decoration plays
  // next) repeat too, so that two runs of a script draw the same pictures.
  if (cfg.headless) setRunRandomSeed(HEADLESS_RANDOM_SEED);

  Application& app = Application::create(cfg);
  if (!app.init()) {
    Application::destroy();
    return 1;
  }
  // The program's one backend outlives every picture: their CPU copies go once uploaded.
  if (auto* gl = dynamic_cast<GLBackend*>(app.painter().backend())) gl->releaseUploadedPictures = true;
  int rc = 0;
  {
    Orrinvale game(app);
    int frame = 0;
    game.root()->onSetupDone = [&] {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launch).count();
      logInfo("Orrinvale : setup - done %.0f ms after launch (frame %d)", ms, frame);
    };
    if (script) {
      rc = script->run(app, scriptProbes(), stderr, scriptTileLocator());
      if (!cfg.screenshot.empty() && !app.saveScreenshot(cfg.screenshot)) rc = 1;
    } else if (cfg.headless && cfg.frames > 0) {
      // The headless driver, frame by frame, so that a frame in the middle can be written too.
      // A quit request (SIGINT, SIGTERM) ends the run after its frame, like the window's.
      for (frame = 1; frame <= cfg.frames && !app.quitRequested(); ++frame) {
        app.step(1.0 / Application::FRAME_RATE);
        if (frame == shotAt && !cfg.screenshot.empty()) {
          std::string path = withSuffix(cfg.screenshot, frame);
          if (!app.saveScreenshot(path)) rc = 1;
        }
      }
      if (!cfg.screenshot.empty() && !app.saveScreenshot(cfg.screenshot)) rc = 1;
    } else {
      rc = app.run();
    }
  }
  // The run ends here: its parts go, the game's first.
  RunContext::end();
  return rc;
}

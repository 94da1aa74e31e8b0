// Fuzz target of the level reader: any bytes as a level document, parsed, built into the engine,
// wired to a mediator, its first depth sorts run, and torn down again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/mediator/Mediator.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "platform/xml/Xml.h"
#include "support/CleanRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // An empty application folder and store: paths named by the input find nothing to open.
  const auto dir = std::filesystem::temp_directory_path() / "orv-fuzz-level-reader";
  std::filesystem::create_directories(dir / "app");
  std::filesystem::create_directories(dir / "data");
  orv::platform::Runtime::setApplicationDirectory((dir / "app").string());
  orv::platform::LocalStore::setDataDir((dir / "data").string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input starts from, and leaves, a process in which no run has happened.
  orv::test::CleanRun run;
  pugi::xml_document doc;
  std::string error;
  if (!orv::platform::xml::parse(doc, std::string(reinterpret_cast<const char*>(data), size), error)) return 0;
  auto& engine = *orv::IsoEngine::instance();
  engine.init();
  auto mediator = std::make_shared<orv::Mediator>();
  auto map = std::make_shared<orv::IsoMap>(mediator);
  map->setupMapAndMediators(doc, engine);
  // The first depth sort of each layer, then one frame of the framework's tweens.
  orv::platform::Timers::instance().advanceBy(150);
  orv::platform::FrameClock::main().advanceTime(0.02);
  mediator->dispose();
  return 0;
}

// Reading and building a level: parsing the document, building 40 × 40 floor tiles, 1,500
// further objects (decorations, some with tweens, and the hero) and the collision grid, then
// wiring 200 mates with their listeners. No atlas is loaded, so no picture is made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/mediator/Mediator.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/store/LocalStore.h"

namespace {

constexpr int kTiles = 40;
constexpr int kObjects = 1500;

// Writes the level as text: a layer with the hero and 1,600 tiles, a layer of 1,499 decorations,
// then the collision rows, 3,100 objects together. The listener ids depend on both constants.
std::string makeLevel() {
  std::ostringstream s;
  s << "<content><assets><textureAtlases><textureAtlas name=\"assets/worlds/desert/{0}x/desertGraphics.xml\"/>"
       "</textureAtlases></assets>\n<scene id=\"scene1\" bkgnColor=\"0xfedda7\" rangeX=\"400\" rangeY=\"300\" "
       "rangeWidth=\"1000\" rangeHeight=\"700\" maxCameraZoomOut=\"0.5\" music=\"m1\">\n";
  s << "<layer id=\"bkgn\" rows=\"" << kTiles << "\" cols=\"" << kTiles
    << "\" width=\"32\" height=\"32\" scale=\"1\" zoomRatio=\"1\" moveRatio=\"1\"><objects>\n";
  s << "<hero id=\"hero\" x=\"1\" y=\"1\" steps=\"8\" trapsLimit=\"2\" mediatorMate=\"1\"/>\n";
  for (int y = 0; y < kTiles; ++y)
    for (int x = 0; x < kTiles; ++x) {
      const int i = y * kTiles + x;
      s << "<tile id=\"t" << i << "\" x=\"" << x << "\" y=\"" << y << "\" class=\"Tile1\"";
      // One tile in eight is a mate, 200 of 1,600. Tile 8 names d8 and t9; tile 1504 wraps to d4.
      // These ids exist in the file: the last such tile is 1592, which names t1593, and no
      // multiple of 8 leads to d1499, which is not written.
      if (i % 8 == 0)
        s << " mediatorMate=\"1\"><listeners><listener id=\"d" << i % kObjects << "\"/><listener id=\"t" << (i + 1)
          << "\"/></listeners></tile>\n";
      else
        s << "/>\n";
    }
  s << "</objects></layer>\n<layer id=\"deco\" rows=\"" << kTiles << "\" cols=\"" << kTiles
    << "\" width=\"32\" height=\"32\" scale=\"1\" zoomRatio=\"1\" moveRatio=\"1\" sorted=\"1\"><objects>\n";
  // One short of kObjects because the hero makes up the count. The last one, 1498, lands at x 18,
  // y 37, so the rows do not wrap.
  for (int i = 0; i < kObjects - 1; ++i) {
    s << "<isoDisplayObject id=\"d" << i << "\" x=\"" << i % kTiles << "\" y=\"" << (i / kTiles) % kTiles
      << "\" offsetY=\"10\" type=\"deco\"";
    // One in ten carries a tween, 150 altogether.
    if (i % 10 == 0)
      s << "><tween offsetX=\"0\" offsetY=\"8\" scaleTo=\"1\" rotateTo=\"0\" alpha=\"1\" time=\"2\" "
           "transition=\"linear\" "
           "reverse=\"1\"/></isoDisplayObject>\n";
    else
      s << "/>\n";
  }
  s << "</objects></layer>\n<collisionArr>\n";
  for (int r = 0; r < 2 * kTiles - 1; ++r) {
    s << "<row>";
    // The grid is 79 by 79. A 1 stands only where row and column are both odd, which gives 39 × 39
    // = 1,521 of them.
    for (int c = 0; c < 2 * kTiles - 1; ++c) s << (c ? "," : "") << ((r % 2 && c % 2) ? 1 : 0);
    s << "</row>\n";
  }
  s << "</collisionArr></scene></content>\n";
  return s.str();
}

void BM_ReadAndBuildLevel(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "orv-bench-level-read";
  std::filesystem::create_directories(dataDir);
  orv::platform::LocalStore::setDataDir(dataDir.string());
  const std::string text = makeLevel();
  auto& engine = *orv::IsoEngine::instance();
  std::size_t objects = 0;
  for (auto _ : state) {
    // The engine, timers and frame clock outlive an iteration, so what the last one left is
    // cleared untimed. A new mediator keeps the mate count from adding up.
    state.PauseTiming();
    engine.removeAllScenes();
    engine.init();
    orv::platform::Timers::instance().reset();
    orv::platform::FrameClock::main().purge();
    auto mediator = std::make_shared<orv::Mediator>();
    auto map = std::make_shared<orv::IsoMap>(mediator);
    state.ResumeTiming();

    pugi::xml_document doc;
    // load_buffer parses a copy, so the same text serves each iteration.
    doc.load_buffer(text.data(), text.size());
    bool ok = map->setupMapAndMediators(doc, engine);
    benchmark::DoNotOptimize(ok);

    state.PauseTiming();
    objects = 0;
    for (auto& s : engine.scenes())
      for (auto& l : s->layers()) objects += l->objects().size();
    // The 200 tile mates and the hero make 201. Changing kTiles or the step of 8 changes this
    // number too.
    if (!ok || mediator->numMates() != 201) state.SkipWithError("level did not build");
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  engine.removeAllScenes();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_ReadAndBuildLevel)->Unit(benchmark::kMillisecond);

}  // namespace

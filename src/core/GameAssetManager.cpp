/*
 * Keeps the run's shared asset manager supplied with the atlases of the level at hand. A level
 * document gives atlas names, the scale factor is filled in, and only confined names of regular
 * files become paths for the asset manager. loadAssets and decodeAhead use the same filter, so
 * pictures decoded early belong to the paths the later load asks for. The instance and the shared
 * pointer sit in one per-run holder; setShared has to come before a load, or only the callback
 * runs.
 */
#include "core/GameAssetManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "GameRun.h"
#include "platform/clock/Timers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/runtime/Runtime.h"
#include "platform/xml/Xml.h"

namespace orv {

using namespace platform;
namespace fs = std::filesystem;

// The run's holder and its shared asset manager.
struct GameAssetManager::Holders {
  GameAssetManagerPtr one;
  AssetManager* shared = nullptr;
};

GameAssetManager::Holders& GameAssetManager::holders() { return gamePart<Holders>(GamePart::Assets); }

GameAssetManager& GameAssetManager::instance() {
  GameAssetManagerPtr& one = holders().one;
  // The constructor is private, so make_unique or make_shared could not reach it; a plain new
  // inside this member can.
  if (!one) one.reset(new GameAssetManager());
  return *one;
}

AssetManager* GameAssetManager::shared() { return holders().shared; }
void GameAssetManager::setShared(AssetManager* a) { holders().shared = a; }

void GameAssetManager::clearAsset() {
  AssetManager* a = shared();
  if (!a) return;
  for (const auto& name : a->getTextureAtlasNames()) {
    // Names are compared whole and case-sensitively, so only an atlas called exactly "menu" stays.
    bool keep = std::find(protectedTextureAtlasName_arr_.begin(), protectedTextureAtlasName_arr_.end(), name) !=
                protectedTextureAtlasName_arr_.end();
    if (!keep) a->removeTextureAtlas(name);
  }
}

std::vector<std::string> GameAssetManager::atlasNames(const pugi::xml_node& xml) {
  std::vector<std::string> out;
  // Document order: a pre-order walk over elements (comments are separate nodes, never read).
  struct Walker : pugi::xml_tree_walker {
    std::vector<std::string>* out;
    bool for_each(pugi::xml_node& node) override {
      // The parent is checked too, so a textureAtlas element elsewhere in the level is passed
      // over. A missing name attribute reads as empty text.
      if (node.type() == pugi::node_element && std::string_view(node.name()) == "textureAtlas" &&
          std::string_view(node.parent().name()) == "textureAtlases" && node.parent().type() == pugi::node_element)
        out->emplace_back(node.attribute("name").value());
      // Returning false would end the whole walk at this node.
      return true;
    }
  } walker;
  walker.out = &out;
  // traverse is not const, so it needs a handle of its own; copying an xml_node copies no tree.
  // The starting node itself is not tested, only what lies below it.
  pugi::xml_node root = xml;
  root.traverse(walker);
  return out;
}

std::string GameAssetManager::withScaleFactor(std::string name, double scaleFactor) {
  const double f = std::isfinite(scaleFactor) ? scaleFactor : 1;
  // A whole factor is written without decimals: 2 turns "a{0}.xml" into "a2.xml", while 1.5 would
  // give "a1.500000.xml".
  std::string factor = f == std::floor(f) ? std::to_string(static_cast<long long>(f)) : std::to_string(f);
  // The search resumes behind the inserted text, so each placeholder is replaced once and the loop
  // ends.
  for (std::size_t at = name.find("{0}"); at != std::string::npos; at = name.find("{0}", at + factor.size()))
    name.replace(at, 3, factor);
  return name;
}

bool GameAssetManager::isConfinedPath(const std::string& path) { return platform::paths::isConfinedRelative(path); }

namespace {
// The files of the atlases a level document lists, resolved in the application folder; the names
// that would leave it or that are not regular files there are reported once each.
std::vector<std::string> atlasFiles(const pugi::xml_node& xml, double scaleFactor, bool report) {
  std::vector<std::string> out;
  const std::string appDir = Runtime::applicationDirectory();
  for (const auto& raw : GameAssetManager::atlasNames(xml)) {
    std::string name = GameAssetManager::withScaleFactor(raw, scaleFactor);
    // Checked after the factor is filled in, so the test sees the very name that is resolved
    // below.
    if (!GameAssetManager::isConfinedPath(name)) {
      if (report) platform::logWarning("GameAssetManager : atlas path refused - %s", name.c_str());
      continue;
    }
    std::string path = Runtime::resolve(appDir, name);
    // With an error code the check does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      if (report) platform::logWarning("GameAssetManager : atlas file missing - %s", path.c_str());
      continue;
    }
    out.push_back(std::move(path));
  }
  return out;
}
}  // namespace

void GameAssetManager::decodeAhead(const std::string& levelFile) {
  AssetManager* a = shared();
  if (!a || !isConfinedPath(levelFile)) return;
  auto text = xml::readFile(Runtime::resolve(Runtime::applicationDirectory(), levelFile));
  pugi::xml_document doc;
  std::string error;
  if (!text || !xml::parse(doc, *text, error)) return;  // its load says why
  // Skipped names stay unreported here, since loadAssets reports them when the level is loaded.
  a->decodeAhead(atlasFiles(doc, a->scaleFactor(), false));
}

void GameAssetManager::loadAssets(const pugi::xml_node& xml, std::function<void()> loadedAssetCallBackFunction) {
  AssetManager* a = shared();
  // The flag is shared because std::function may copy the lambda; all copies must see the same
  // "already called".
  auto done = std::make_shared<bool>(false);
  auto callOnce = [done, cb = std::move(loadedAssetCallBackFunction)] {
    // The flag is set before the callback runs, so a callback that leads back here is not run
    // twice.
    if (*done) return;
    *done = true;
    if (cb) cb();
  };
  if (!a) {
    platform::logWarning("GameAssetManager : no asset manager, nothing loaded");
    callOnce();
    return;
  }
  for (const auto& path : atlasFiles(xml, a->scaleFactor(), true)) a->enqueue(path);
  const double startMs = getTimer();
  // An empty queue reports 1 on the manager's next step, so an empty list still calls back.
  a->loadQueue([callOnce, startMs](double ratio) {
    // A ratio summed from fractions can end just below 1 (ten times 0.1 gives 0.9999999999999999),
    // hence the tolerance. The negated form also makes NaN wait.
    if (!(ratio >= 1 - 1e-9)) return;
    platform::logInfo("GameAssetManager : level textures loaded in %.0f ms", getTimer() - startMs);
    callOnce();
  });
}

}  // namespace orv

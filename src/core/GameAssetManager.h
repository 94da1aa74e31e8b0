#pragma once
// Holds the game's shared asset manager (asset scale factor 2) and keeps it down to what the
// screen shown needs: drops every texture atlas but the menu's, and loads the texture atlases
// that a level file lists.
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "platform/assets/AssetManager.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

class GameAssetManager : public platform::EventDispatcher {
 public:
  // The run's one; made when first asked for in a run (the next run's is a new one, without
  // this run's listeners).
  static GameAssetManager& instance();

  // The run's shared asset manager; nullptr until the start-up (or a test) sets it. Not owned:
  // its owner clears it before letting it go.
  static platform::AssetManager* shared();
  static void setShared(platform::AssetManager* a);

  // Drops every atlas (and with it its texture) whose name is not protected.
  void clearAsset();
  // Queues and loads the atlases the level document lists, then calls `loadedAssetCallBackFunction`
  // once. Names that would leave the application folder, or that are not regular files there,
  // are skipped with a diagnostic; a list with nothing to load still calls back.
  void loadAssets(const pugi::xml_node& xml, std::function<void()> loadedAssetCallBackFunction);
  // Starts decoding, on the picture decoder's worker, the pictures of the atlases that the level
  // file `levelFile` (in the application folder) lists, for its load to come (the fade or the
  // movie before it is the time for it). Nothing for a file that cannot be read.
  void decodeAhead(const std::string& levelFile);

  // The `name` of every `textureAtlas` that is a direct child of a `textureAtlases` element,
  // anywhere in the document, in document order (entries in comments are not elements).
  static std::vector<std::string> atlasNames(const pugi::xml_node& xml);
  // "{0}" replaced by the scale factor.
  static std::string withScaleFactor(std::string name, double scaleFactor);
  // A level file's path that stays inside the application folder: not empty, relative, no ".."
  // part, no backslash, no NUL.
  static bool isConfinedPath(const std::string& path);

  const std::vector<std::string>& protectedTextureAtlasNames() const { return protectedTextureAtlasName_arr_; }

 private:
  GameAssetManager() = default;
  struct Holders;
  static Holders& holders();
  std::vector<std::string> protectedTextureAtlasName_arr_{"menu"};
};

}  // namespace orv

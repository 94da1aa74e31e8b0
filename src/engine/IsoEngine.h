#pragma once
// The game world of a chapter (one engine for the whole process): its scenes, the active one,
// the camera, the per-frame update, paths for the hero on the active scene's collision grid,
// collision recomputation of grouped objects, scene swaps with a flash, and full-screen covers.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/SearchMap.h"
#include "platform/PlatformFwd.h"
#include "platform/core/Animatable.h"
#include "platform/display/QuadBatch.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class CollisionGrid;

class IsoEngine : public AbstractSprite, public platform::Animatable {
 public:
  static constexpr const char* PATH_FOUND = "astar -path found";
  static constexpr const char* PATH_NOT_FOUND = "astar -path not found";

  // The run's engine: made on the first call in a run, the same object for every chapter of it.
  static const IsoEnginePtr& instance();

  IsoEngine();
  ~IsoEngine() override;

  IsoCameraPtr camera;

  // New empty scene registry and a new camera (on the application's stage).
  void init();
  // Throws std::runtime_error "invalid layer name" / "layer <id> already added".
  void addScene(const IsoScenePtr& scene);
  void removeScene(const std::string& id);
  void removeAllScenes();
  IsoScenePtr getSceneById(const std::string& id) const;
  const std::vector<IsoScenePtr>& scenes() const { return scenes_arr_; }
  IsoScenePtr activeScene() const { return activeScene_; }
  // Nothing (and no change) for an unknown name.
  IsoScenePtr setActiveScene(const std::string& sceneName);
  IsoDisplayObjectPtr getObject(const std::string& id) const;
  std::vector<std::string> groupsName() const;

  void swapScenes(const std::string& sceneId);
  void swapObjectBetweenScenes(const IsoDisplayObjectPtr& isoDisplayObject, const std::string& layerName,
                               platform::Point destPos);
  void flash(double time = 3, std::uint32_t color = 16777215);
  platform::QuadBatchPtr cover(std::uint32_t color);

  void start();
  void stop();
  void resume() {}
  void advanceTime(double time) override;

  // Cells of the doubled grid (tile indices shifted left by one). Reports through PATH_FOUND /
  // PATH_NOT_FOUND on the engine, before returning when the search fits in one slice.
  void makePath(platform::Point beginPos, platform::Point endPos);
  // Tile indices from the hero's tile to the destination; the list itself, callers edit it.
  std::vector<platform::Point>& pathArr() { return path_arr_; }
  // hideDot() of every tile given (objects that are not tiles are skipped), then an empty path.
  void clearPathAndHideDots(const std::vector<IsoDisplayObjectPtr>& tilesArr);
  void updateCollisionMapForPathFinding(const CollisionGrid& sourcerArr);
  const SearchMap& searchMap() const { return searchMap_; }
  void updateCollisionArray();
  void updateCollisionArraySingleObject(const IsoDisplayObjectPtr& tile, int isoPtZ);

  // Ends the chapter's world; the engine itself (and its path searcher) stays for the next one.
  void dispose() override;

  // For measurements and tests: the path searcher, once made.
  const PathFinder* pathFinder() const { return pathFinder_.get(); }

 protected:
  void init(platform::Event* e) override;
  // Leaving the stage does not clean the engine up: the chapter screen disposes it.
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  platform::Stage* targetStage() const;
  void pathFoundHandler(const std::vector<PathCell>& path);
  void pathNotFoundHandler();

  std::vector<IsoScenePtr> scenes_arr_;
  std::map<std::string, IsoScenePtr> scenesHash_dic_;
  IsoScenePtr activeScene_;
  std::vector<platform::Point> path_arr_;
  std::unique_ptr<PathFinder> pathFinder_;
  SearchMap searchMap_;
};

}  // namespace orv

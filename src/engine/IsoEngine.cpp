#include "engine/IsoEngine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "GameRun.h"
#include "core/Globals.h"
#include "engine/IsoCamera.h"
#include "engine/consts/LayerName.h"
#include "engine/consts/SceneName.h"
#include "engine/data/MaskDirection.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/scene/CollisionGrid.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/core/Numbers.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

namespace {
// The run's engine: when the run ends its scenes go and it leaves the stage, which it must not
// keep as a child of a run left behind.
struct RunEngine {
  IsoEnginePtr engine = make<IsoEngine>();
  ~RunEngine() {
    engine->dispose();
    engine->removeFromParent();
  }
};
}  // namespace

const IsoEnginePtr& IsoEngine::instance() { return gamePart<RunEngine>(GamePart::Engine).engine; }

IsoEngine::IsoEngine() = default;

IsoEngine::~IsoEngine() {
  FrameClock::main().remove(static_cast<Animatable*>(this));
  if (pathFinder_) pathFinder_->dispose();
}

void IsoEngine::init(Event*) {
  // The engine needs no set-up on arrival and keeps no clean-up for its departure.
  stopListeningAddedToStage();
}

void IsoEngine::stage_removedFromStageHandler(Event*) {}

void IsoEngine::init() {
  // Scenes of a chapter that was never disposed would otherwise stay on screen, undisposed.
  if (!scenes_arr_.empty()) removeAllScenes();
  scenes_arr_.clear();
  scenesHash_dic_.clear();
  // A camera left from a chapter that was never disposed must not keep listening to touches.
  if (camera) camera->dispose();
  camera = IsoCamera::create();
}

void IsoEngine::addScene(const IsoScenePtr& scene) {
  if (!scene || scene->id().empty()) throw std::runtime_error("invalid layer name");
  if (scenesHash_dic_.count(scene->id())) throw std::runtime_error("layer " + scene->id() + " already added");
  scenesHash_dic_[scene->id()] = scene;
  scenes_arr_.push_back(scene);
  addChild(scene);
  scene->camera = camera;
}

void IsoEngine::removeScene(const std::string& id) {
  auto it = scenesHash_dic_.find(id);
  if (it == scenesHash_dic_.end()) return;
  auto scene = it->second;
  scene->dispose();
  removeChild(scene);
  // The disposal or a listener of the removal may have changed the registry meanwhile.
  it = scenesHash_dic_.find(id);
  if (it != scenesHash_dic_.end() && it->second == scene) scenesHash_dic_.erase(it);
  scenes_arr_.erase(std::remove(scenes_arr_.begin(), scenes_arr_.end(), scene), scenes_arr_.end());
  // A disposed scene must not be advanced any more.
  if (activeScene_ == scene) activeScene_.reset();
}

void IsoEngine::removeAllScenes() {
  // One pass: the scenes go in order of addition, each disposed and then sent its removal events
  // as removeScene does, and the engine lets go of them all at the end, rather than searching and
  // shifting its lists once per scene.
  const auto scenes = scenes_arr_;
  for (const auto& s : scenes) {
    auto it = scenesHash_dic_.find(s->id());
    if (it == scenesHash_dic_.end() || it->second != s) continue;  // removed meanwhile
    s->dispose();
    removeChildDeferred(s);
    it = scenesHash_dic_.find(s->id());  // the disposal may have changed the registry
    if (it != scenesHash_dic_.end() && it->second == s) scenesHash_dic_.erase(it);
    if (activeScene_ == s) activeScene_.reset();
  }
  releaseRemovedChildren();
  scenes_arr_.clear();
  scenesHash_dic_.clear();
}

IsoScenePtr IsoEngine::getSceneById(const std::string& id) const {
  auto it = scenesHash_dic_.find(id);
  return it == scenesHash_dic_.end() ? nullptr : it->second;
}

Stage* IsoEngine::targetStage() const {
  if (Stage* s = stage()) return s;
  auto* app = Application::instance();
  return app ? &app->stage() : nullptr;
}

IsoScenePtr IsoEngine::setActiveScene(const std::string& sceneName) {
  auto scene = getSceneById(sceneName);
  if (!scene) return nullptr;
  for (auto& s : scenes_arr_) s->setVisible(false);
  activeScene_ = scene;
  scene->setVisible(true);
  if (Stage* st = targetStage()) st->setColor(num::toUint32(scene->bkgnColor));
  if (camera) {
    camera->setRange(scene->range());
    camera->maxZoomOut = scene->maxCameraZoomOut();
    camera->refresh();
  }
  return scene;
}

IsoDisplayObjectPtr IsoEngine::getObject(const std::string& id) const {
  for (auto& s : scenes_arr_)
    if (auto o = s->getObject(id)) return o;
  return nullptr;
}

std::vector<std::string> IsoEngine::groupsName() const {
  std::vector<std::string> out;
  for (auto& s : scenes_arr_)
    for (auto& name : s->groupsName())
      if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  return out;
}

void IsoEngine::swapScenes(const std::string& sceneId) {
  setActiveScene(sceneId);
  flash(2);
}

void IsoEngine::swapObjectBetweenScenes(const IsoDisplayObjectPtr& o, const std::string& layerName, Point destPos) {
  if (!o) return;
  auto from = o->layer();
  auto fromScene = from ? from->scene() : nullptr;
  const std::string other(fromScene && fromScene->id() == SceneName::SCENE1 ? SceneName::SCENE2 : SceneName::SCENE1);
  auto scene = getSceneById(other);
  auto to = scene ? scene->getLayerById(layerName) : nullptr;
  if (!to) return;
  auto keep = o;
  if (from) from->removeObject(o, false);
  to->addObject(o);
  o->setTileIndices(destPos);
}

QuadBatchPtr IsoEngine::cover(std::uint32_t color) {
  double w = 0, h = 0;
  if (Stage* st = targetStage()) {
    w = st->stageWidth();
    h = st->stageHeight();
  }
  double g = Globals::scaleFactor();
  if (!(g > 0) || !std::isfinite(g)) g = 1;
  w /= g;
  h /= g;
  auto batch = make<QuadBatch>();
  Quad quad(w, h, color & 0xFFFFFF);
  batch->addQuadObject(quad, Matrix(), 1.0);
  batch->setX(-w / 2);
  batch->setY(-h / 2);
  addChild(batch);
  return batch;
}

void IsoEngine::flash(double time, std::uint32_t color) {
  auto c = cover(color);
  std::weak_ptr<QuadBatch> weak = c;
  tween::MotionOptions options;
  options.ease = "Linear.easeNone";
  options.onComplete = [weak] {
    if (auto q = weak.lock()) q->removeFromParent(true);
  };
  tween::to(c, time, {{"alpha", 0}}, std::move(options));
}

void IsoEngine::start() {
  stop();
  FrameClock::main().add(sharedSelf(this));
}

void IsoEngine::stop() { FrameClock::main().remove(static_cast<Animatable*>(this)); }

void IsoEngine::advanceTime(double time) {
  auto keep = sharedSelf(this);
  if (auto scene = activeScene_) scene->advanceTime(time);
  if (auto cam = camera) cam->advanceTime(time);
}

void IsoEngine::updateCollisionMapForPathFinding(const CollisionGrid& sourcerArr) {
  searchMap_ = SearchMap::fromGrid(sourcerArr);
}

void IsoEngine::makePath(Point beginPos, Point endPos) {
  if (activeScene_) {
    updateCollisionMapForPathFinding(activeScene_->collisionArr());
  } else {
    searchMap_ = SearchMap();
  }
  if (!pathFinder_) {
    pathFinder_ = std::make_unique<PathFinder>();
    // The engine is the process's singleton, but a handler must never reach a freed one.
    auto weak = weakSelf(this);
    pathFinder_->setHandlers(
        [weak](const std::vector<PathCell>& path) {
          if (auto self = weak.lock()) self->pathFoundHandler(path);
        },
        [weak] {
          if (auto self = weak.lock()) self->pathNotFoundHandler();
        });
  }
  pathFinder_->findPath(searchMap_, PathCell{num::toInt32(beginPos.x), num::toInt32(beginPos.y)},
                        PathCell{num::toInt32(endPos.x), num::toInt32(endPos.y)});
}

void IsoEngine::pathFoundHandler(const std::vector<PathCell>& path) {
  auto keep = sharedSelf(this);
  std::vector<Point> points;
  auto bkgn = activeScene_ ? activeScene_->getLayerById(std::string(LayerName::OBJECTS)) : nullptr;
  for (std::size_t i = 0; i < path.size(); i += 2) {
    const int tx = path[i].x >> 1;
    const int ty = path[i].y >> 1;
    auto tile = bkgn ? bkgn->getTile(tx, ty) : nullptr;
    if (tile && tile->isTile()) points.push_back({static_cast<double>(tx), static_cast<double>(ty)});
  }
  path_arr_ = std::move(points);
  dispatchEventWith(PATH_FOUND);
}

void IsoEngine::pathNotFoundHandler() {
  auto keep = sharedSelf(this);
  dispatchEventWith(PATH_NOT_FOUND);
}

void IsoEngine::clearPathAndHideDots(const std::vector<IsoDisplayObjectPtr>& tilesArr) {
  for (auto& o : tilesArr)
    if (auto t = std::dynamic_pointer_cast<Tile>(o)) t->hideDot();
  path_arr_ = {};
}

void IsoEngine::updateCollisionArray() {
  auto scenes = scenes_arr_;
  for (auto& s : scenes)
    for (auto& o : s->getAllObjectsFromGroups()) updateCollisionArraySingleObject(o, num::toInt32(o->isoPt().z));
}

void IsoEngine::updateCollisionArraySingleObject(const IsoDisplayObjectPtr& tile, int isoPtZ) {
  if (!tile) return;
  auto layer = tile->layer();
  auto scene = layer ? layer->scene() : nullptr;
  if (!scene) return;
  const int x = num::toInt32(tile->tileIndices().x);
  const int y = num::toInt32(tile->tileIndices().y);
  // Outside the grid there is nothing to rewrite (and a negative index must not wrap); a tile
  // inside it also keeps the neighbour indices x ± 1, y ± 1 far from overflow.
  if (x < 0 || y < 0 ||
      !scene->collisionArr().contains(2 * static_cast<std::int64_t>(x), 2 * static_cast<std::int64_t>(y)))
    return;
  const double z = tile->isoPt().z;
  MaskDirection mask(1, 1, 1, 1, 0);
  if (std::abs(static_cast<double>(isoPtZ) - num::toInt32(z)) < 8) {
    const double height = num::roundHalfUp(z);
    auto side = [&](int nx, int ny) -> std::uint32_t {
      auto n = layer->getTile(nx, ny);
      return n && num::roundHalfUp(n->isoPt().z) == height ? 0u : 1u;
    };
    const std::uint32_t top = side(x, y - 1);
    const std::uint32_t right = side(x + 1, y);
    const std::uint32_t bottom = side(x, y + 1);
    const std::uint32_t left = side(x - 1, y);
    mask = MaskDirection(top, right, bottom, left, 0);
  }
  scene->overwriteCollisionArrayByMaskDirections(static_cast<unsigned>(x), static_cast<unsigned>(y), mask);
}

void IsoEngine::dispose() {
  auto keep = sharedSelf(this);
  stop();
  if (camera) camera->dispose();
  camera.reset();
  removeAllScenes();
  if (pathFinder_) pathFinder_->dispose();
  activeScene_.reset();
  // The base disposal, done by hand: the display base marks an object disposed for good, and
  // this one is built into again by the next chapter.
  removeEventListeners();
  const std::vector<DisplayObjectPtr> children = this->children();
  for (auto& c : children) {
    tween::killTweensOf(c.get());
    c->dispose();
  }
  removeChildren(0, -1, false);
}

}  // namespace orv

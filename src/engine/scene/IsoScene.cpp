/*
 * Keeps the layers twice, in a vector for order and in a map for lookup by id, and passes sorting,
 * frame time and object lookup on to them in add order. Adding or removing a layer has to change
 * the vector, the map and the display list together. Groups are a separate index of weak
 * references, so membership does not keep an object alive.
 */
#include "engine/scene/IsoScene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "platform/core/WeakRefs.h"

namespace orv {

using namespace platform;

IsoScene::IsoScene(const std::string& id, double bkgnColor_, Rectangle range, double maxCameraZoomOut)
    : bkgnColor(bkgnColor_), id_(id), range_(range), maxCameraZoomOut_(maxCameraZoomOut) {}

IsoScene::~IsoScene() = default;

void IsoScene::addLayer(const IsoLayerPtr& layer) {
  // Both checks come before any change, so a throw leaves the scene as it was.
  if (!layer || layer->id().empty()) throw std::runtime_error("invalid layer name");
  if (layersHash_dic_.count(layer->id())) throw std::runtime_error("layer " + layer->id() + " already added");
  layersHash_dic_[layer->id()] = layer;
  layers_arr_.push_back(layer);
  addChild(layer);
}

void IsoScene::removeLayer(const std::string& id) {
  auto it = layersHash_dic_.find(id);
  if (it == layersHash_dic_.end()) return;
  // Copied out because the erase below invalidates the iterator, and the last two steps still need
  // the layer.
  auto layer = it->second;
  layersHash_dic_.erase(it);
  layers_arr_.erase(std::remove(layers_arr_.begin(), layers_arr_.end(), layer), layers_arr_.end());
  removeChild(layer);
}

void IsoScene::removeAllLayers() {
  auto layers = layers_arr_;
  for (auto& l : layers) {
    // Disposed while still a child of the scene, so the layer's objects can still reach the stage
    // for their removal events.
    l->dispose();
    removeChild(l);
  }
  layers_arr_.clear();
  layersHash_dic_.clear();
}

IsoLayerPtr IsoScene::getLayerById(const std::string& id) const {
  auto it = layersHash_dic_.find(id);
  return it == layersHash_dic_.end() ? nullptr : it->second;
}

IsoDisplayObjectPtr IsoScene::getObject(const std::string& id) const {
  // Ids are kept per layer, so when two layers hold the same id the one added first answers.
  for (auto& l : layers_arr_)
    if (auto o = l->getObject(id)) return o;
  return nullptr;
}

void IsoScene::sort() {
  for (auto& l : layers_arr_) l->sort();
}

void IsoScene::advanceTime(double time) {
  auto keep = sharedSelf(this);
  // Objects updated here may add or remove layers, so the loop runs over a copy. A layer removed
  // during the pass still gets this frame's time.
  auto layers = layers_arr_;
  for (auto& l : layers) l->advanceTime(time);
}

void IsoScene::dispose() {
  if (isDisposed()) return;
  removeAllGroups();
  removeAllLayers();
  AbstractSprite::dispose();
}

std::uint32_t IsoScene::getCollisionArrayElement(int x, int y) const { return collision_arr_.element(x, y); }

void IsoScene::overwriteCollisionArrayByMaskDirections(unsigned x, unsigned y, const MaskDirection& m) {
  collision_arr_.overwriteByMaskDirections(x, y, m);
}

void IsoScene::addObjectToGroup(const std::string& groupName, const IsoDisplayObjectPtr& o) {
  if (!groupHash_dic_) groupHash_dic_.emplace();
  (*groupHash_dic_)[groupName].push_back(o);
  // An object put into two groups gets two entries here.
  groupObjects_arr_.push_back(o);
  if (std::find(groupsName_arr_.begin(), groupsName_arr_.end(), groupName) == groupsName_arr_.end())
    groupsName_arr_.push_back(groupName);
}

std::optional<std::vector<IsoDisplayObjectPtr>> IsoScene::getObjectsFromGroup(const std::string& groupName) const {
  if (!groupHash_dic_) return std::nullopt;
  auto it = groupHash_dic_->find(groupName);
  if (it == groupHash_dic_->end()) return std::nullopt;
  return lockAll(it->second);
}

std::vector<IsoDisplayObjectPtr> IsoScene::getAllObjectsFromGroups() const { return lockAll(groupObjects_arr_); }

void IsoScene::removeGroup(const std::string& groupName) {
  if (groupHash_dic_) groupHash_dic_->erase(groupName);
}

void IsoScene::removeAllGroups() {
  groupHash_dic_.reset();
  groupObjects_arr_.clear();
  groupsName_arr_.clear();
}

}  // namespace orv

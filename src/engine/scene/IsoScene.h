#pragma once
// One scene of a level: its layers in add order (the first at the back), its collision grid,
// its object groups, the camera range and zoom-out limit, its music and its stage colour.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/data/MaskDirection.h"
#include "engine/scene/CollisionGrid.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class IsoScene : public AbstractSprite {
 public:
  IsoScene(const std::string& id, double bkgnColor, platform::Rectangle range, double maxCameraZoomOut);
  ~IsoScene() override;

  IsoScenePtr selfScene() { return std::static_pointer_cast<IsoScene>(shared_from_this()); }

  const std::string& id() const { return id_; }
  double bkgnColor = 0;
  IsoCameraPtr camera;
  std::string music;
  bool activeOnTouch = true;

  // Throws std::runtime_error "invalid layer name" / "layer <id> already added".
  void addLayer(const IsoLayerPtr& layer);
  void removeLayer(const std::string& id);
  void removeAllLayers();
  IsoLayerPtr getLayerById(const std::string& id) const;
  const std::vector<IsoLayerPtr>& layers() const { return layers_arr_; }
  IsoDisplayObjectPtr getObject(const std::string& id) const;
  void sort();
  void advanceTime(double time);
  void dispose() override;

  CollisionGrid& collisionArr() { return collision_arr_; }
  const CollisionGrid& collisionArr() const { return collision_arr_; }
  void setCollisionArr(CollisionGrid g) { collision_arr_ = std::move(g); }
  std::uint32_t getCollisionArrayElement(int x, int y) const;
  void overwriteCollisionArrayByMaskDirections(unsigned x, unsigned y, const MaskDirection& maskDirections);

  void addObjectToGroup(const std::string& groupName, const IsoDisplayObjectPtr& o);
  // Nothing when no group was ever made or none has the name.
  std::optional<std::vector<IsoDisplayObjectPtr>> getObjectsFromGroup(const std::string& groupName) const;
  std::vector<IsoDisplayObjectPtr> getAllObjectsFromGroups() const;
  const std::vector<std::string>& groupsName() const { return groupsName_arr_; }
  void removeGroup(const std::string& groupName);
  void removeAllGroups();

  const platform::Rectangle& range() const { return range_; }
  double maxCameraZoomOut() const { return maxCameraZoomOut_; }

 private:
  std::string id_;
  std::vector<IsoLayerPtr> layers_arr_;
  std::map<std::string, IsoLayerPtr> layersHash_dic_;
  CollisionGrid collision_arr_;
  std::optional<std::map<std::string, std::vector<std::weak_ptr<IsoDisplayObject>>>> groupHash_dic_;
  std::vector<std::weak_ptr<IsoDisplayObject>> groupObjects_arr_;
  std::vector<std::string> groupsName_arr_;
  platform::Rectangle range_;
  double maxCameraZoomOut_;
};

}  // namespace orv

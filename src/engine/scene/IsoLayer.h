#pragma once
// One sheet of placed objects in a scene: the inner container, the cell index (which object
// occupies each tile), the id table, the auto-update and tile lists, the projection between tile
// indices, cartesian and isometric points, parallax and zoom ratios, the depth sort and freezing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/geom/Point3.h"
#include "platform/PlatformFwd.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class IsoLayer : public AbstractSprite {
 public:
  // Note rows before cols. The set-up runs at construction: call create() (the set-up needs the
  // object owned by a shared_ptr).
  IsoLayer(const std::string& id, int rows, int cols, double tileWidth, double tileHeight, const IsoScenePtr& scene,
           double scale = 1);
  static IsoLayerPtr create(const std::string& id, int rows, int cols, double tileWidth, double tileHeight,
                            const IsoScenePtr& scene, double scale = 1);
  ~IsoLayer() override;

  const std::string& id() const { return id_; }
  IsoScenePtr scene() const { return scene_.lock(); }

  double moveRatio = 1;
  double zoomRatio = 1;

  IsoDisplayObjectPtr addObject(const IsoDisplayObjectPtr& o);
  IsoDisplayObjectPtr addTile2(const IsoDisplayObjectPtr& o);
  IsoDisplayObjectPtr addTile(const IsoDisplayObjectPtr& o, unsigned x, unsigned y);
  void removeObject(const IsoDisplayObjectPtr& o, bool dispose = false);
  void removeObjectById(const std::string& id, bool dispose = false);
  void moveTile(const IsoDisplayObjectPtr& o, platform::Point from, platform::Point to);
  void moveTileTo(const IsoDisplayObjectPtr& o, platform::Point to);
  IsoDisplayObjectPtr getObject(const std::string& id) const;
  // Clamps into the grid; nothing for an empty tile.
  IsoDisplayObjectPtr getTile(int x, int y) const;
  void fillByGrid();

  // Projection (design units).
  platform::Point getCartFromTileIndices(platform::Point p) const;
  Point3 convertCartToIso(platform::Point c, double offsetZ = 0) const;
  Point3 convertCartToIso(double cx, double cy, double offsetZ = 0) const {
    return convertCartToIso({cx, cy}, offsetZ);
  }
  platform::Point convertIsoToCart(const Point3& i) const;
  platform::Point convertIsoToCart(platform::Point i) const;
  platform::Point getTileIndices(platform::Point c) const;
  platform::Point getTileIndicesByRound(platform::Point c) const;
  platform::Point getCartFromScreen(platform::Point i) const;
  platform::Point getTileFromScreen(platform::Point i) const;

  void sort();
  void freeze();
  void unfreeze();
  void advanceTime(double time);
  void dispose() override;

  const platform::SpritePtr& container() const { return container_; }
  int tileWidth() const { return tileWidth_; }
  int tileHeight() const { return tileHeight_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const platform::Point& offset() const { return offset_; }
  // The objects that are tiles, in order of addition.
  const std::vector<IsoDisplayObjectPtr>& tilesArr() const { return isoTiles_arr_; }
  const std::vector<IsoDisplayObjectPtr>& objects() const { return isoObjects_arr_; }
  double scaleBase() const { return scale_; }
  void setScaleBase(double s) { scale_ = s; }
  void setIsSorted(bool v) { isSorted_ = v; }
  bool isSorted() const { return isSorted_; }

 private:
  void setup();
  int cellIndex(int x, int y) const;
  // The cell index entry of tile indices given as reals; -1 outside the grid (or NaN).
  int cellIndexOf(platform::Point p) const;

  std::string id_;
  std::weak_ptr<IsoScene> scene_;
  int rows_, cols_, tileWidth_, tileHeight_;
  double scale_;
  platform::Point offset_;
  platform::SpritePtr container_;
  // The layer owns its objects through the container; these lists refer to the same objects.
  std::vector<std::weak_ptr<IsoDisplayObject>> isoObjectsAtTiles_arr_;
  std::map<std::string, std::weak_ptr<IsoDisplayObject>> isoObjectsHash_dic_;
  std::vector<IsoDisplayObjectPtr> isoObjects_arr_;
  std::vector<IsoDisplayObjectPtr> autoUpdateObjects_arr_;
  std::vector<IsoDisplayObjectPtr> isoTiles_arr_;
  bool isSorted_ = false;
  // Counts removals from the auto-update list, so a frame can tell that one happened meanwhile.
  std::uint64_t autoUpdateRemovals_ = 0;
};

}  // namespace orv

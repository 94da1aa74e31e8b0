#pragma once
// Base of every object placed on a layer: id, type, layer, tile indices, isometric point with a
// height, content pictures and particle effects, listeners, the mediator, and the message routes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/data/CameraData.h"
#include "engine/geom/Point3.h"
#include "engine/mediator/Message.h"
#include "engine/mediator/iMate.h"
#include "platform/PlatformFwd.h"
#include "platform/clock/Timers.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class IsoDisplayObject : public AbstractSprite, public iMate {
 public:
  static constexpr const char* DESTROYED = "isoDisplayObject destroy";
  static constexpr const char* REMOVE_LISTENER = "isoDisplayObject remove listener";

  // `layer` may be null only in tests of objects alone (the projection then uses tile width 32).
  IsoDisplayObject(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                   double delay = 0, const std::string& type = "", bool autoUpdate = false, bool visible = true);
  ~IsoDisplayObject() override;

  IsoDisplayObjectPtr selfIso() { return std::static_pointer_cast<IsoDisplayObject>(shared_from_this()); }

  bool autoUpdate = false;
  // True for the objects the player can tap (Tile and its subclasses); the layer lists them.
  virtual bool isTile() const { return false; }

  virtual void setPosition();
  void addParticles(const std::string& id, platform::Point offset, const std::string& name);
  void addContentWithId(const std::string& id, const platform::DisplayObjectPtr& displayObject);
  platform::ImagePtr addImageAsContent(const std::string& textureName, platform::Point offset,
                                       const std::string& hAlign = "left", const std::string& vAlign = "top",
                                       unsigned scale = 1, bool autoAddChild = true);
  platform::ImagePtr addImageAsContentWithId(const std::string& id, const std::string& textureName,
                                             platform::Point offset, const std::string& hAlign = "left",
                                             const std::string& vAlign = "top", unsigned scale = 1,
                                             bool autoAddChild = true);
  void removeContent();
  void addSoundContent(const std::string& soundName);
  virtual void advanceTime(double time);

  void addListener(const IsoDisplayObjectPtr& listener);
  void removeListener(const IsoDisplayObject* listener);
  void removeAllListeners();
  void addListeners(const std::vector<IsoDisplayObjectPtr>& listeners);
  std::vector<IsoDisplayObjectPtr> listeners() const;

  // iMate
  const std::string& id() const override { return id_; }
  void send(Message& msg) override;
  void notify(const std::string& id, Message& msg) override;
  void notifyAll(Message& msg) override;
  // From the last added listener to the first, over a snapshot.
  void notifyAllMyListeners(Message& msg) override;
  void recive(Message& msg) override;
  void addMediator(const MediatorPtr& mediator) override;
  MediatorPtr mediator() const { return mediator_.lock(); }

  // Fades with the tweening library; hidden at alpha 0. `isVisible` changes at once.
  void autoAlpha(double alpha, double time = 0.5);

  // Accessors.
  const Point3& isoPt() const { return isoPt_; }
  Point3& isoPtRef() { return isoPt_; }
  void setIsoPt(const Point3& p) { isoPt_ = p; }
  const platform::Point& cartPt() const { return cartPt_; }
  void setCartPt(const platform::Point& p) { cartPt_ = p; }
  const std::string& type() const { return type_; }
  IsoLayerPtr layer() const { return layer_.lock(); }
  void setLayer(const IsoLayerPtr& layer) { layer_ = layer; }
  const std::string& state() const { return state_; }
  void setState(const std::string& s) { state_ = s; }
  const platform::Point& tileIndices() const { return tileIndices_; }
  virtual void setTileIndices(const platform::Point& p);
  const platform::Point& lastTileIndices() const { return lastTileIndices_; }
  const platform::Point& nextTileIndices() const { return nextTileIndices_; }
  // Empty until the level reader sets it.
  const std::optional<CameraData>& cameraData() const { return cameraData_; }
  void setCameraData(const CameraData& c) { cameraData_ = c; }
  bool isVisible() const { return isVisible_; }
  double delay() const { return delay_; }
  int offsetY() const { return offsetY_; }
  const std::vector<ParticlesPtr>& particles() const { return particles_arr_; }
  bool hasCustomSound() const { return hasCustomSound_; }
  const std::string& soundCustom() const { return soundCustom_; }
  platform::DisplayObjectPtr getContent(const std::string& name) const;

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;
  // Tile width of the layer (32 without a layer).
  int tileWidth() const;

  std::weak_ptr<IsoLayer> layer_;
  std::string id_, type_, state_;
  std::optional<CameraData> cameraData_;
  platform::Point tileIndices_, lastTileIndices_{-1, -1}, nextTileIndices_{0, 0};
  platform::Point cartPt_;
  Point3 isoPt_;
  int offsetY_ = 0;
  bool isVisible_ = true;
  std::weak_ptr<Mediator> mediator_;
  Message msg_;
  std::vector<std::weak_ptr<IsoDisplayObject>> listeners_arr_;
  platform::SpritePtr contentContainer_;
  std::map<std::string, platform::DisplayObjectPtr> contentHash_dic_;
  std::vector<platform::DisplayObjectPtr> content_arr_;
  std::vector<ParticlesPtr> particles_arr_;
  // Every one-shot timer of the object is made with `this` as owner and cancelled at clean-up.
  platform::TimerId delaySetTimeout_ = 0;
  double delay_ = 0;
  std::string soundCustom_;
  bool hasCustomSound_ = false;
};

}  // namespace orv

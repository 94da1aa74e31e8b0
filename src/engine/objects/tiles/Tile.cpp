#include "engine/objects/tiles/Tile.h"

#include <cmath>
#include <numbers>

#include "consts/Constants.h"
#include "core/SoundController.h"
#include "engine/objects/walkable/WalkableObject.h"
#include "engine/scene/IsoLayer.h"
#include "platform/clock/FrameClock.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

namespace {
// Where a tile's pictures stand from its origin, in design units: the frame of its touch area,
// whose top face is centred (64, 96) root units off the origin.
constexpr double kPictureFrameX = 32;
constexpr double kPictureFrameY = 48;
}  // namespace

Tile::Tile(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
           const std::string& type, bool autoUpdate_, bool visible)
    : IsoDisplayObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible) {}

Tile::~Tile() = default;

void Tile::init(Event* e) {
  IsoDisplayObject::init(e);
  setTouchable(true);
  auto weak = weakSelf(this);
  // The clean-up cancels this timer when the tile leaves the stage first.
  setTimeout(
      [weak] {
        auto self = weak.lock();
        if (!self || self->isDisposed()) return;
        self->addTouchArea();
        auto frames = assets() ? assets()->getTextures("walkMarker") : std::vector<TexturePtr>{};
        // The frames are listed twice, so one run of this non-looping clip shows the walk marker
        // animation two times.
        std::vector<TexturePtr> twice = frames;
        twice.insert(twice.end(), frames.begin(), frames.end());
        self->dot_ =
            self->addMovieClip("", std::move(twice), Point(20, -23), 20, "left", "center", 1, true, true, false);
        self->hideDot();
      },
      100, this);
}

double Tile::faceSide(double w) const {
  // Half a root unit over the diagonal: a third of a pixel at the usual zoom. The faces' sizes
  // given as 1.4 times the width fell short of the diagonal by 1 %, which left strips between
  // the faces and between neighbours that no touch reached.
  constexpr double overlap = 0.5;
  return std::numbers::sqrt2 * w * scaleFactor_ + overlap;
}

SpritePtr Tile::makeFacesArea(double w, double frontHeight) const {
  const double sf = scaleFactor_;
  const double s = faceSide(w);
  auto area = make<Sprite>();
  area->setAlpha(0);  // invisible, still hit
  area->setScaleY(0.5);
  constexpr double quarter = std::numbers::pi / 4;
  // The top face: a square turned 45° about its top-left corner, halved in height.
  auto top = make<Quad>(s, s);
  top->setRotation(quarter);
  // The two front faces: squares sheared along their vertical edges, their upper edges on the
  // top face's lower ones.
  auto left = make<Quad>(s, frontHeight);
  left->setPosition(-w * sf, w * sf);
  left->setSkewY(quarter);
  auto right = make<Quad>(s, frontHeight);
  right->setPosition(0, w * 2 * sf);
  right->setSkewY(-quarter);
  area->addChild(top);
  area->addChild(left);
  area->addChild(right);
  return area;
}

void Tile::addTouchArea() {
  const double w = tileWidth();
  touchContainer_ = makeFacesArea(w, faceSide(w));
  touchContainer_->setPosition(32 * scaleFactor_, 32 * scaleFactor_);
  addChild(touchContainer_);
  // The area's tile is its parent: found from the event, the listener keeps no reference to it,
  // which would cost an allocation per tile.
  touchContainer_->addEventListener(Event::TOUCH, [](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    auto* area = dynamic_cast<DisplayObject*>(e.currentTarget());
    if (!te || !area) return;
    if (auto self = std::dynamic_pointer_cast<Tile>(area->parent())) self->touchHandler(*te);
  });
}

void Tile::touchHandler(TouchEvent& e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  const auto& touches = e.allTouches();
  // Ignores touches with several fingers and any touch while the dot is shown, so a tile already
  // chosen asks for no second path.
  if (touches.size() > 1 || isSelected || touches.empty()) return;
  const Touch& t = touches.front();
  switch (t.phase) {
    case TouchPhase::Began:
      wasMoved_ = false;
      break;
    case TouchPhase::Moved:
      // Each report alone: a slow drag of small moves stays a tap.
      if (t.getMovement(this).length() > TAP_MOVE_LIMIT) wasMoved_ = true;
      break;
    case TouchPhase::Ended:
      if (!wasMoved_) {
        Message msg;
        msg.setObject(msgkey::sender, keep);
        msg.set(msgkey::state, TILE_SELECT);
        msg.set(msgkey::order, MAKE_PATH);
        send(msg);
      }
      wasMoved_ = false;
      break;
    default:
      break;
  }
}

void Tile::hideDot() {
  // The dot does not exist until the timer in init has run, so both dot methods test it but set
  // isSelected regardless.
  if (dot_) dot_->setVisible(false);
  isSelected = false;
}

void Tile::showDot() {
  if (dot_) dot_->setVisible(true);
  isSelected = true;
  SoundController::soundsFX().play("sTileTap");
}

void Tile::removeMarker() {
  if (!markerCont_) return;
  // Tweens and clock entry go first, because they would otherwise go on driving objects that the
  // next lines dispose. Calling this without a marker does nothing.
  tween::killTweensOf(markerCont_);
  if (markerText_) tween::killTweensOf(markerText_);
  if (marker_mc_) FrameClock::main().remove(marker_mc_.get());
  markerCont_->removeFromParent(true);
  markerCont_.reset();
  marker_mc_.reset();
  markerText_.reset();
}

void Tile::showMarker(const std::string& description) {
  removeMarker();
  markerCont_ = make<Sprite>();
  addChild(markerCont_);
  std::vector<TexturePtr> frames;
  if (auto* a = assets()) {
    frames = a->getTextures("tutorialMarkerCreate000");
    auto loop = a->getTextures("tutorialMarkerLoop000");
    frames.insert(frames.end(), loop.begin(), loop.end());
  }
  marker_mc_ = addMovieClip("", std::move(frames), Point(6, 39), 12, "left", "center", 1, false, true, false);
  std::weak_ptr<MovieClipExtended> weakMc = marker_mc_;
  // After one pass the marker cycles through its loop frames 14 to 28 (a shorter list has no
  // frame 28 and simply loops).
  marker_mc_->addFrameScript(28, [weakMc](unsigned) {
    if (auto mc = weakMc.lock()) mc->setCurrentFrame(14);
  });
  markerCont_->addChild(marker_mc_);
  // The label goes with the tile's pictures, as the marker's frames do.
  markerText_ = addTextField(description, {.x = 32 + kPictureFrameX,
                                           .y = -35 + kPictureFrameY,
                                           .width = 150,
                                           .height = 100,
                                           .font = Constants::FONT_NAME_BOLD,
                                           .fontSize = 15,
                                           .color = 0,
                                           .textHAlign = "center",
                                           .textVAlign = "bottom",
                                           .hAlign = "center",
                                           .vAlign = "bottom",
                                           .batchable = false});
  markerText_->setAlpha(0);
  markerCont_->addChild(markerText_);
  tween::to(markerText_, 1, {{"alpha", 1}, {"y", (-25.0 + kPictureFrameY) * scaleFactor_}});
}

void Tile::hideMarker() {
  if (!markerCont_) return;
  auto weakTile = weakSelf(this);
  std::weak_ptr<Sprite> weakCont = markerCont_;
  // The completion removes this very container: a marker shown again meanwhile stays.
  tween::to(markerCont_, 0.5, {{"alpha", 0}},
            {.ease = "Linear.easeNone", .delay = 1, .onComplete = [weakTile, weakCont] {
               // The local pointer keeps the container alive while removeMarker resets the tile's
               // own reference to it.
               auto cont = weakCont.lock();
               auto tile = weakTile.lock();
               if (!cont) return;
               if (tile && tile->markerCont_ == cont) {
                 tile->removeMarker();
               } else {
                 cont->removeFromParent(true);
               }
             }});
}

void Tile::sendCollisionCells(Message::Value state, const Point& position, const MaskDirection& mask) {
  Message m = fromMe();
  m.set(msgkey::state, std::move(state));
  m.set(msgkey::order, CHANGE_ARRAY_COLLISION);
  m.set(msgkey::position, position);
  m.set(msgkey::mask, mask);
  send(m);
}

// Sends isVisible_ as the state, so a derived tile has to update that flag before calling this.
void Tile::sendMask(const MaskDirection& mask) { sendCollisionCells(isVisible_, tileIndices_, mask); }

void Tile::showStateAnim(Sprite& container, MovieClipExtendedPtr& current, MovieClipExtendedPtr next) {
  if (current) {
    // The old clip is stopped and hidden but stays in the container, ready to be shown again. A
    // null next leaves nothing showing, and current becomes null as well.
    current->stop();
    current->setVisible(false);
  }
  current = std::move(next);
  if (!current) return;
  if (current->parentRaw() != &container) container.addChild(current);
  current->setVisible(true);
  current->play();
  FrameClock::main().add(current);
}

void Tile::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  IsoDisplayObject::recive(msg);
  auto walker = msg.getObjectAs<WalkableObject>(msgkey::sender);
  if (!walker) return;
  auto place = msg.getPoint(msgkey::place);
  // Only a walker reporting this tile's indices from the same layer counts; equal indices on
  // another layer are ignored.
  if (!place || *place != tileIndices_) return;
  auto myLayer = layer();
  if (!myLayer || walker->layer() != myLayer) return;
  // A walker that is being taken out is not relayed as standing or walking, even if its message
  // carries such a state.
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  const char* state = nullptr;
  if (msg.isString(msgkey::state, WalkableObject::WALKING))
    state = WalkableObject::WALKING;
  else if (msg.isString(msgkey::state, WalkableObject::STANDING))
    state = WalkableObject::STANDING;
  if (!state) return;
  Message relay;
  relay.setObject(msgkey::sender, keep);
  relay.set(msgkey::state, state);
  // The order is sent as an explicit null, so listeners have only the state and objectOnTile to
  // act on.
  relay.setNull(msgkey::order);
  relay.setObject(msgkey::objectOnTile, walker);
  notifyAllMyListeners(relay);
}

ImagePtr Tile::addGlowContent(const std::string& textureName, Point offset, const std::string& hAlign,
                              const std::string& vAlign, unsigned scale, bool autoAddChild) {
  auto img = addImageAsContent(textureName, offset, hAlign, vAlign, scale, autoAddChild);
  // Images share one container, so a single alpha tween in setupGlow pulses them together. Without
  // a call to this method there is no container and setupGlow returns at once.
  if (!glowContainer_) {
    glowContainer_ = make<Sprite>();
    addChild(glowContainer_);
  }
  glowContainer_->addChild(img);
  return img;
}

void Tile::setupGlow(double time, double delay, double alphaBegin, double alphaDest) {
  if (!glowContainer_) return;
  glowContainer_->setAlpha(alphaBegin);
  // A pulse of no length would turn for ever within one tick: the glow just rests at its end.
  if (!(time > 0) || !std::isfinite(time)) {
    glowContainer_->setAlpha(alphaDest);
    return;
  }
  // With time 2, delay 0.5 and alpha from 0 to 1, the glow rests at 0 for half a second, then
  // rises for 2 s, falls for 2 s and so on. A negative or non-finite delay counts as 0.
  tween::to(glowContainer_, time, {{"alpha", alphaDest}},
            {.ease = "Linear.easeNone",
             .delay = std::isfinite(delay) ? std::max(0.0, delay) : 0.0,
             .repeat = -1,
             .yoyo = true});
}

void Tile::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (touchContainer_) {
    // Its disposal disposes and lets go of the quads, without a removal event each: nothing
    // listens to them.
    touchContainer_->removeFromParent(true);
    touchContainer_.reset();
  }
  if (marker_mc_) FrameClock::main().remove(marker_mc_.get());
  // The endless glow pulse in particular would never finish by itself, so it has to be killed
  // here.
  if (markerCont_) tween::killTweensOf(markerCont_);
  if (markerText_) tween::killTweensOf(markerText_);
  if (glowContainer_) tween::killTweensOf(glowContainer_);
  IsoDisplayObject::stage_removedFromStageHandler(e);
}

}  // namespace orv

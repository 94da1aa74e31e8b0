/*
 * Steps through phases, each with a body and a hud picture, fading from one to the next. The
 * pictures have to be added before init, which counts the phases and shows the first. recive moves
 * on by one phase for each accepted message and starts the completion on reaching the last. The
 * bob and the fades are tweens on separate objects, so killAllTweens goes through all of them.
 */
#include "engine/objects/superObjects/Moon.h"

#include <string>

#include "core/SoundController.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

namespace {

void fade(const ImagePtr& img, double alpha, double time, double delay) {
  if (img) tween::to(img, time, {{"autoAlpha", alpha}}, {.ease = "Linear.easeNone", .delay = delay});
}

// An index past the end gives an empty value, so there may be fewer bodies than huds.
template <class T>
T at(const std::vector<T>& list, std::uint32_t i) {
  return i < list.size() ? list[i] : T{};
}

}  // namespace

Moon::Moon(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
           const std::string& type, bool autoUpdate_)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_) {}

// The picture is not put on the display list here; init adds the first one and recive the others
// as their phase comes. The y offset counts upwards.
ImagePtr Moon::makePicture(const std::string& textureName, Point offset, const std::string& hAlign,
                           const std::string& vAlign, double scale) {
  auto img = addImage(textureName, 0, 0, hAlign, vAlign, scale);
  img->setPosition(offset.x * scaleFactor_, -offset.y * scaleFactor_);
  return img;
}

ImagePtr Moon::addBodyContent(const std::string& textureName, Point offset, const std::string& hAlign,
                              const std::string& vAlign, double scale) {
  bodies_.push_back(makePicture(textureName, offset, hAlign, vAlign, scale));
  return bodies_.back();
}

ImagePtr Moon::addHudContent(const std::string& textureName, Point offset, const std::string& hAlign,
                             const std::string& vAlign, double scale) {
  huds_.push_back(makePicture(textureName, offset, hAlign, vAlign, scale));
  return huds_.back();
}

void Moon::init(Event* e) {
  SuperObject::init(e);
  // The huds alone set the number of phases, and one added after this point does not raise it.
  numPhases_ = static_cast<std::uint32_t>(huds_.size());
  content_ = make<Sprite>();
  bodyContainer_ = make<Sprite>();
  hudContainer_ = make<Sprite>();
  content_->addChild(bodyContainer_);
  content_->addChild(hudContainer_);
  addChild(content_);
  if (auto b = at(bodies_, 0)) bodyContainer_->addChild(b);
  if (auto h = at(huds_, 0)) hudContainer_->addChild(h);
  // The bob moves content_ and not the moon itself, whose own y is written by setPosition.
  tween::to(content_, BOB_TIME, {{"y", BOB_Y}}, {.ease = "Quad.easeInOut", .repeat = -1, .yoyo = true});
}

// With three phases two messages count, 0 to 1 and 1 to 2; a message whose checked value is false
// or missing is ignored. Comparing phase_ + 1 also covers a moon without huds, where numPhases_ -
// 1 would wrap round.
void Moon::recive(Message& msg) {
  auto keep = selfIso();
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // Only a moon of two phases or more has a phase to go to.
  if (done_ || msg.getBool(msgkey::checked) != std::optional<bool>(true) || phase_ + 1 >= numPhases_) return;
  // The new body fades in from 1.5 s to 2 s and the old one starts to go at 2 s, so there is no
  // gap between them. The huds do the same half a second earlier.
  fade(at(bodies_, phase_), 0, 0.25, 2);
  fade(at(huds_, phase_), 0, 0.25, 1.5);
  ++phase_;
  if (auto b = at(bodies_, phase_)) {
    // Set before the picture is added, or it would show in full until its delayed fade begins.
    b->setAlpha(0);
    bodyContainer_->addChild(b);
    fade(b, 1, 0.5, 1.5);
  }
  if (auto h = at(huds_, phase_)) {
    h->setAlpha(0);
    hudContainer_->addChild(h);
    fade(h, 1, 0.5, 1);
  }
  std::weak_ptr<Moon> weak = std::static_pointer_cast<Moon>(keep);
  // If two messages are accepted before the first sound is due, both timers read the later phase:
  // from phase 0, both play "sMoonCondition2".
  setTimeout(
      [weak] {
        auto self = weak.lock();
        if (!self || self->isDisposed()) return;
        // The phase at the moment the sound is due.
        if (self->phase_ >= 1 && self->phase_ <= 4)
          SoundController::soundsFX().play("sMoonCondition" + std::to_string(self->phase_));
      },
      SOUND_DELAY_MS, this);
  // Tested after the step, so a moon of two phases completes on its first accepted message.
  if (phase_ + 1 >= numPhases_) {
    done_ = true;
    startCompletion();
  }
}

void Moon::killAllTweens() {
  // The bob runs for ever: it must not outlive the pictures it moves.
  if (content_) tween::killTweensOf(content_);
  for (auto& b : bodies_)
    if (b) tween::killTweensOf(b);
  for (auto& h : huds_)
    if (h) tween::killTweensOf(h);
}

void Moon::beforeCompletionClears() { killAllTweens(); }

void Moon::stage_removedFromStageHandler(Event* e) {
  auto keep = selfIso();
  killAllTweens();
  SuperObject::stage_removedFromStageHandler(e);
}

}  // namespace orv

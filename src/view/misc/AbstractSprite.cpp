/*
 * Ties an object's set-up and clean-up to the stage and builds display objects scaled by
 * scaleFactor_. The constructor listens for arrival; init then swaps that listener for one on
 * departure, whose handler stops tweens and clips, drops the children and disposes the object.
 * addImage, addButton and addTextField return objects that the caller must still add to a parent,
 * while addTextButtonTo attaches what it makes. Clips are recorded in movieclips_arr_ so that the
 * departure handler can take them off the frame clock.
 */
#include "view/misc/AbstractSprite.h"

#include <cmath>
#include <numbers>

#include "core/GameAssetManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "view/misc/MovieClipExtended.h"
#include "view/misc/controls/AbstractButton.h"

namespace orv {

using namespace platform;

AbstractSprite::AbstractSprite() {
  // Without the shared manager (tests that build objects alone) the game's factor 2 still holds.
  scaleFactor_ = assets() ? static_cast<unsigned>(assets()->scaleFactor()) : 2u;
  // Calling init from inside the listener lets a subclass override run; a direct call from this
  // constructor would reach only this class's version.
  addedListener_ = addEventListener(Event::ADDED_TO_STAGE, [this](Event& e) { init(&e); });
}

AbstractSprite::~AbstractSprite() = default;

AssetManager* AbstractSprite::assets() { return GameAssetManager::shared(); }

void AbstractSprite::init(Event* e) {
  // An arrival drops its own listener, so set-up happens once. A call without an event keeps the
  // listener, and init runs again when the object reaches the stage.
  if (e) stopListeningAddedToStage();
  // Without this test a second init would add a second departure listener, and clean-up would run
  // twice.
  if (!removedListener_)
    removedListener_ = addEventListener(Event::REMOVED_FROM_STAGE, [this](Event& ev) {
      // Only our own departure, not a descendant's event passing by.
      stage_removedFromStageHandler(&ev);
    });
}

void AbstractSprite::stopListeningAddedToStage() {
  if (addedListener_) removeEventListener(Event::ADDED_TO_STAGE, addedListener_);
  addedListener_ = 0;
}

void AbstractSprite::stopListeningRemovedFromStage() {
  if (removedListener_) removeEventListener(Event::REMOVED_FROM_STAGE, removedListener_);
  removedListener_ = 0;
}

// The frame clock is shared and outlasts this object, so tweens and clips come off it before the
// children go and dispose runs. After a normal arrival both stage listeners are gone by the end,
// so putting the object back on a stage does not set it up again.
void AbstractSprite::stage_removedFromStageHandler(Event*) {
  removeTween();
  auto& clock = FrameClock::main();
  for (auto& mc : movieclips_arr_)
    if (mc) clock.remove(mc.get());
  removeChildren(0, -1, false);
  stopListeningRemovedFromStage();
  dispose();
}

void AbstractSprite::removeTween() { FrameClock::main().removeTweens(this); }

// Scans left to right: the four characters a, backslash, n, b become a, line break, b. A backslash
// at the end or before another character is copied as it is.
std::string AbstractSprite::addReturnToText(const std::string& str) {
  std::string out;
  out.reserve(str.size());
  for (std::size_t i = 0; i < str.size(); ++i) {
    if (str[i] == '\\' && i + 1 < str.size() && str[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += str[i];
    }
  }
  return out;
}

TexturePtr AbstractSprite::textureOrEmpty(const std::string& name) const {
  // The asset manager says the one line for a name it does not have; without one, say it here.
  if (!assets()) {
    platform::logWarning("AbstractSprite : texture not found - %s (no asset manager)", name.c_str());
    return Texture::empty();
  }
  TexturePtr t = assets()->getTexture(name);
  return t ? t : Texture::empty();
}

// Adds the bounds' origin because content need not start at 0: with b.x = -10 and a width of 40,
// "center" gives 10 and "right" gives 30. Unknown words count as left or top.
static void alignPivot(DisplayObject& obj, const std::string& hAlign, const std::string& vAlign) {
  // Pivot in the object's own (unscaled) space.
  Rectangle b = obj.getBounds(&obj);
  double px = hAlign == "center" ? b.x + b.width / 2 : hAlign == "right" ? b.x + b.width : b.x;
  double py = vAlign == "center" ? b.y + b.height / 2 : vAlign == "bottom" ? b.y + b.height : b.y;
  obj.setPivotX(px);
  obj.setPivotY(py);
}

// Takes x and y as final parent coordinates; unlike setPositionUsingPivotPoint it does not
// multiply them by scaleFactor_.
void AbstractSprite::setPositionAndScale(DisplayObject& obj, double x, double y, const std::string& hAlign,
                                         const std::string& vAlign, bool isScaled) {
  if (isScaled) obj.setScale(scaleFactor_);
  alignPivot(obj, hAlign, vAlign);
  obj.setPosition(x, y);
}

// Here x and y are design units: at factor 2, x = 30 lands at 60. "left" and "top" leave the pivot
// as it was.
void AbstractSprite::setPositionUsingPivotPoint(DisplayObject& obj, double x, double y, const std::string& hAlign,
                                                const std::string& vAlign, bool isScaled) {
  if (isScaled) obj.setScale(scaleFactor_);
  double w = obj.width(), h = obj.height();
  if (hAlign == "right")
    obj.setPivotX(w);
  else if (hAlign == "center")
    obj.setPivotX(w / 2);
  if (vAlign == "bottom")
    obj.setPivotY(h);
  else if (vAlign == "center")
    obj.setPivotY(h / 2);
  obj.setPosition(x * scaleFactor_, y * scaleFactor_);
}

ImagePtr AbstractSprite::addImage(const std::string& textureName, double x, double y, const std::string& hAlign,
                                  const std::string& vAlign, double scale, bool touchable) {
  auto img = make<Image>(textureOrEmpty(textureName));
  setPositionAndScale(*img, x, y, hAlign, vAlign, false);
  // Scaling after the pivot is set does no harm, as the pivot is measured in the image's unscaled
  // space.
  img->setScale(scale * scaleFactor_);
  img->setTouchable(touchable);
  return img;
}

ButtonPtr AbstractSprite::addButton(const std::string& textureName, double x, double y, const std::string& hAlign,
                                    const std::string& vAlign, const std::string& copy, std::uint32_t color,
                                    unsigned fontSize) {
  auto btn = make<Button>(textureOrEmpty(textureName), copy);
  // A shared pointer captured by the button's own listener would make the button keep itself
  // alive.
  Button* b = btn.get();  // the listener lives in it
  // Copied so that the listener needs nothing from this sprite, which the button may outlive.
  // Until the button arrives on a stage, the scale, pivot, position and name set below are not in
  // place.
  unsigned sf = scaleFactor_;
  // Settings are applied afresh each time the button comes onto the stage.
  btn->addEventListener(Event::ADDED_TO_STAGE, [b, x, y, hAlign, vAlign, copy, color, fontSize, sf](Event&) {
    b->setFontName(Constants::FONT_NAME);
    b->setFontSize(fontSize);
    b->setFontColor(color);
    b->setName(copy + "_btn");
    b->setScale(sf);
    alignPivot(*b, hAlign, vAlign);
    b->setPosition(x, y);
  });
  return btn;
}

TextFieldPtr AbstractSprite::addTextField(const std::string& copy, const TextLayout& l) {
  // The box is whole numbers of design units, doubled.
  double w = num::toInt32(l.width) * static_cast<double>(scaleFactor_);
  // Cut first, then scaled: at factor 2 a height of 30.7 becomes 30, then 60.
  double h = num::toInt32(l.height) * static_cast<double>(scaleFactor_);
  // The font size is scaled without being cut, and the mask keeps only the low 24 bits of the
  // colour.
  auto tfd = make<TextField>(w, h, addReturnToText(copy), l.font, l.fontSize * scaleFactor_, l.color & 0xFFFFFF);
  tfd->isHtmlText = true;
  tfd->setHAlign(hAlignFromString(l.textHAlign));
  tfd->setVAlign(vAlignFromString(l.textVAlign));
  tfd->setAutoScale(l.autoScale);
  tfd->batchable = l.batchable;
  tfd->setTouchable(l.touchable);
  // The box was already built at the scaled size, so only the position still needs the factor;
  // passing true would enlarge the text twice.
  setPositionUsingPivotPoint(*tfd, l.x, l.y, l.hAlign, l.vAlign, false);
  return tfd;
}

controls::AbstractButtonPtr AbstractSprite::addTextButtonTo(Sprite& into, const std::string& copy,
                                                            const TextButtonLayout& l) {
  // The text shrinks only when a wide font would not fit it on one line.
  auto tfd = addTextField(copy, {.width = l.width,
                                 .height = l.height,
                                 .font = Constants::FONT_NAME_BOLD,
                                 .fontSize = l.fontSize,
                                 .textHAlign = "center",
                                 .textVAlign = "center",
                                 .hAlign = "center",
                                 .vAlign = "center",
                                 .autoScale = true,
                                 .touchable = true});
  auto btn = make<controls::AbstractButton>("", "", tfd);
  // The layout above leaves x and y at 0, which puts the text's centre on the button's origin, so
  // moving the button places that centre.
  btn->setPosition(l.x * 2, l.y * 2);
  into.addChild(btn);
  // The marker is a sibling added after the button, so it draws above it and does not follow when
  // the button is moved or removed. Only the button is returned.
  into.addChild(addImage("menu_pointer", l.markerX * 2, l.markerY * 2, "center", "center"));
  return btn;
}

MovieClipExtendedPtr AbstractSprite::addMovieClip(const std::string&, std::vector<TexturePtr> textures, Point offset,
                                                  unsigned fps, const std::string&, const std::string&, double,
                                                  bool addChild, bool looped, bool touchable) {
  auto mc = MovieClipExtended::create(std::move(textures), fps);
  mc->setLoop(looped);
  mc->setScale(scaleFactor_);
  // Offsets count y upwards: at factor 2, (3, 5) becomes (6, -10). The cast comes before the minus
  // because negating the unsigned factor would wrap to a huge positive number.
  mc->setPosition(offset.x * scaleFactor_, offset.y * -static_cast<double>(scaleFactor_));
  mc->play();
  mc->setTouchable(touchable);
  // The parameter addChild hides the method of that name, hence the explicit this.
  if (addChild) this->addChild(mc);
  // Done even when the clip was not added as a child, so the clock drives it wherever the caller
  // puts it.
  FrameClock::main().add(mc);
  movieclips_arr_.push_back(mc);
  return mc;
}

MovieClipExtendedPtr AbstractSprite::addMovieClipFromPrefix(const std::string& id, const std::string& prefix,
                                                            Point offset, unsigned fps, const std::string& hAlign,
                                                            const std::string& vAlign, double scale, bool addChild,
                                                            bool looped) {
  std::vector<TexturePtr> textures;
  if (assets()) textures = assets()->getTextures(prefix);
  // A missing prefix is only logged; the empty list still goes on to addMovieClip, and a clip is
  // made from it.
  if (textures.empty())
    platform::logWarning("AbstractSprite : addMovieClipFromPrefix - no textures for %s", prefix.c_str());
  return addMovieClip(id, std::move(textures), offset, fps, hAlign, vAlign, scale, addChild, looped, false);
}

void AbstractSprite::addTween(double x, double y, double scale, double rotate, double alpha, double time, double delay,
                              const std::string& transition, bool reverse, unsigned repeat) {
  // The tween is registered under this object, which is how removeTween finds it on departure.
  auto tw = FrameClock::main().tween(sharedSelf(this), time, transition);
  tw->moveTo(x * scaleFactor_, y * -static_cast<double>(scaleFactor_));
  tw->rotateTo(rotate * std::numbers::pi / 180.0);
  tw->fadeTo(alpha);
  // A scale of 1 means the normal on-screen size, which is scaleFactor_ and not 1 in the object's
  // own terms.
  tw->scaleTo(scale * scaleFactor_);
  tw->delay = delay;
  tw->reverse = reverse;
  // Capped at the largest int, since a bigger unsigned count would turn negative in the
  // conversion.
  tw->repeatCount = static_cast<int>(std::min<unsigned>(repeat, 0x7fffffffu));
}

}  // namespace orv

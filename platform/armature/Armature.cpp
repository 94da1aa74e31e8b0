/*
 * Builds bones, slots and their displays from character data and poses them. A pose runs in two
 * passes: bones combine their rest transform, the animation's offset and the parent's matrix, then
 * slots take a display, a colour and a matrix from their bone. Starting an animation poses at once
 * through onPlay, while advanceTime() poses as time moves and hands the time on to child
 * armatures. After dispose() neither has any effect.
 */
#include "platform/armature/Armature.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/armature/ArmatureDisplay.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/Log.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

namespace orv::platform {

namespace {
constexpr double DEG = std::numbers::pi / 180.0;

// Scale, then rotate, then translate.
Matrix toMatrix(const BoneTransform& t) {
  // Rotation is in degrees: 90 with scaleX 2 gives a = 0 and b = 2, so the x axis points along y.
  double r = t.rotation * DEG, cs = std::cos(r), sn = std::sin(r);
  return {cs * t.scaleX, sn * t.scaleX, -sn * t.scaleY, cs * t.scaleY, t.x, t.y};
}

// Puts a matrix onto a display object's position, scale, rotation and skew.
void applyMatrix(DisplayObject& obj, const Matrix& m) {
  obj.setPosition(m.tx, m.ty);
  // Scales from hypot are never negative, so a mirrored matrix shows up as skews that differ by pi
  // and takes the skew branch below.
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double skewY = std::atan2(m.b, m.a), skewX = std::atan2(-m.c, m.d);
  obj.setScaleX(sx);
  obj.setScaleY(sy);
  // Equal skews mean the axes are still perpendicular, which a plain rotation can express. The
  // remainder makes angles a full turn apart count as equal.
  double diff = std::remainder(skewX - skewY, 2 * std::numbers::pi);
  if (std::abs(diff) < 1e-9) {
    obj.setSkewX(0);
    obj.setSkewY(0);
    obj.setRotation(skewY);
  } else {
    obj.setRotation(0);
    obj.setSkewX(skewX);
    obj.setSkewY(skewY);
  }
}

std::uint32_t toRgb(const SlotColor& c) {
  // Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
  auto ch = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}
}  // namespace

// ---- Bone ----

ArmaturePtr Bone::childArmature() const {
  for (const auto& w : slots_)
    if (auto s = w.lock())
      if (auto c = s->childArmature()) return c;
  return nullptr;
}

// ---- Slot ----

Slot::Slot(const SlotData& data) : data_(&data), container_(make<Sprite>()) {
  container_->setName(data.name);
  container_->setTouchable(false);
}

DisplayObjectPtr Slot::currentDisplay() const {
  if (displayIndex_ < 0 || displayIndex_ >= static_cast<int>(displays_.size())) return nullptr;
  return displays_[static_cast<std::size_t>(displayIndex_)];
}

ArmaturePtr Slot::childArmature() const {
  if (displayIndex_ < 0 || displayIndex_ >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<std::size_t>(displayIndex_)];
}

void Slot::setDisplayIndex(int index) {
  // Every invalid index becomes -1. The initial -2 differs from that, so the first call always
  // passes the equality test.
  if (index < 0 || index >= static_cast<int>(displays_.size())) index = -1;
  if (index == displayIndex_) return;
  if (auto old = currentDisplay()) container_->removeChild(old);
  displayIndex_ = index;
  if (auto now = currentDisplay()) container_->addChild(now);
  // A new display takes the slot's colour.
  SlotColor c = color_;
  // The -1 channels make setColor() see a change and apply the old colour to the new display. On
  // the first call in init() the colour is itself still -1, so nothing is applied until init()
  // sets one.
  color_ = SlotColor{-1, -1, -1, -1};
  setColor(c);
}

void Slot::setColor(const SlotColor& c) {
  if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a) return;
  color_ = c;
  // Alpha goes on the container and so also fades a child armature; the red, green and blue below
  // reach only a display that is a Quad.
  container_->setAlpha(std::clamp(c.a, 0.0, 1.0));
  if (auto img = std::dynamic_pointer_cast<Quad>(currentDisplay())) img->setColor(toRgb(c));
}

// ---- Armature ----

Armature::Armature(Key, CharacterFilePtr file, const ArmatureData& data)
    : file_(std::move(file)), data_(&data), animation_(data) {}

Armature::~Armature() = default;

ArmaturePtr Armature::build(const CharacterFilePtr& file, const std::string& name) {
  if (!file || !file->skeleton) return nullptr;
  const ArmatureData* data = file->skeleton->armature(name);
  if (!data) {
    logWarning("armature: the character file has no armature \"%s\"", name.c_str());
    return nullptr;
  }
  // Building takes two steps because init() calls shared_from_this(), which works only once a
  // shared_ptr owns the object.
  auto a = std::make_shared<Armature>(Key{}, file, *data);
  a->init();
  return a;
}

void Armature::init() {
  display_ = make<ArmatureDisplay>(shared_from_this());
  display_->setName(data_->name);
  for (const auto& bd : data_->bones) bones_.push_back(std::make_shared<Bone>(bd));
  for (const auto& sd : data_->slots) {
    auto slot = std::make_shared<Slot>(sd);
    for (const auto& dd : sd.displays) {
      DisplayObjectPtr obj;
      ArmaturePtr child;
      if (dd.type == DisplayData::Type::Armature) {
        child = build(file_, dd.name);
        if (child) obj = child->display();
      } else {
        TexturePtr tex = file_->atlas ? file_->atlas->getTexture(dd.name) : nullptr;
        // Without an atlas an empty texture stands in, so the slot still has a display. A name
        // missing from an existing atlas leaves a null entry and a warning.
        if (!tex && !file_->atlas) tex = Texture::empty();
        if (tex) {
          auto img = make<Image>(tex);
          // Pivots are fractions of the texture: 0.5 on a width of 40 gives 20.
          img->setPivotX(dd.pivotX * tex->width());
          img->setPivotY(dd.pivotY * tex->height());
          img->setTouchable(false);
          obj = img;
        } else {
          logWarning("armature %s: slot %s: unknown image \"%s\"", data_->name.c_str(), sd.name.c_str(),
                     dd.name.c_str());
        }
      }
      // Null entries are pushed too, so one display index addresses the same display in all three
      // lists.
      slot->displays_.push_back(obj);
      slot->children_.push_back(child);
      slot->placements_.push_back(toMatrix(dd.placement));
    }
    bones_[static_cast<std::size_t>(sd.bone)]->slots_.push_back(slot);
    display_->addChild(slot->container_);
    slot->setDisplayIndex(sd.displayIndex);
    slot->setColor(sd.color);
    slots_.push_back(std::move(slot));
  }
  // Set before play(), which calls it, so either branch below leaves the armature posed.
  animation_.onPlay = [this] { updatePose(); };
  if (!data_->defaultAnimation.empty() && animation_.hasAnimation(data_->defaultAnimation))
    animation_.play(data_->defaultAnimation);
  else
    updatePose();
}

BonePtr Armature::getBone(const std::string& name) const {
  for (const auto& b : bones_)
    if (b->name() == name) return b;
  return nullptr;
}

SlotPtr Armature::getSlot(const std::string& name) const {
  for (const auto& s : slots_)
    if (s->name() == name) return s;
  return nullptr;
}

void Armature::updatePose() {
  if (disposed_) return;
  const AnimationData* anim = animation_.current();
  const double t = animation_.currentTime();
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    Bone& b = *bones_[i];
    BoneTransform local = b.data_->rest;
    if (anim && i < anim->boneTracks.size() && !anim->boneTracks[i].empty()) {
      // Offsets add to position and rotation but multiply scale: a rest scale of 2 with an offset
      // of 0.5 gives 1.
      BoneTransform off = sampleBoneTrack(anim->boneTracks[i], t);
      local.x += off.x;
      local.y += off.y;
      local.rotation += off.rotation;
      local.scaleX *= off.scaleX;
      local.scaleY *= off.scaleY;
    }
    b.local_ = local;
    b.world_ = toMatrix(local);
    // Reads the parent's matrix from this same pass, so a parent must come before its children in
    // the bone list.
    if (b.data_->parent >= 0) b.world_.concat(bones_[static_cast<std::size_t>(b.data_->parent)]->world_);
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = *slots_[i];
    // Each pose starts from the slot's defaults, so an animation without a track restores them,
    // and an index set from outside lasts only until the next pose.
    int index = s.data_->displayIndex;
    SlotColor color = s.data_->color;
    if (anim && i < anim->displayTracks.size() && !anim->displayTracks[i].empty())
      index = sampleDisplayTrack(anim->displayTracks[i], t);
    if (anim && i < anim->colorTracks.size() && !anim->colorTracks[i].empty()) {
      SlotColor k = sampleColorTrack(anim->colorTracks[i], t);
      color = {color.r * k.r, color.g * k.g, color.b * k.b, color.a * k.a};
    }
    s.setDisplayIndex(index);
    s.setColor(color);
    if (s.displayIndex_ >= 0) {
      Matrix m = s.placements_[static_cast<std::size_t>(s.displayIndex_)];
      m.concat(bones_[static_cast<std::size_t>(s.data_->bone)]->world_);
      applyMatrix(*s.container_, m);
    }
  }
}

void Armature::advanceTime(double seconds) {
  if (disposed_) return;
  // A negative or non-finite step counts as 0, for the children as well.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (animation_.advance(seconds)) updatePose();
  // Children advance even when this animation has stopped, including those in displays not shown
  // now.
  for (const auto& s : slots_)
    for (const auto& c : s->children_)
      if (c) c->advanceTime(seconds);
}

void Armature::dispose() {
  if (disposed_) return;
  // Set before anything is torn down, so a nested call returns at once.
  disposed_ = true;
  for (const auto& s : slots_)
    for (const auto& c : s->children_)
      if (c) c->dispose();
  animation_.onPlay = nullptr;
  if (display_) {
    display_->removeFromParent();
    display_->dispose();
  }
}

}  // namespace orv::platform

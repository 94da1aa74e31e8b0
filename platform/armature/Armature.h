#pragma once
// A skeletal character built from a character file: bones posed by the current animation, slots
// showing images or child armatures, drawn by its ArmatureDisplay. Bone and Slot are its parts.
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/armature/ArmatureAnimation.h"
#include "platform/armature/ArmatureDisplay.h"
#include "platform/armature/CharacterFile.h"
#include "platform/display/Geom.h"
#include "platform/display/Sprite.h"

namespace orv::platform {

class Bone {
 public:
  explicit Bone(const BoneData& data) : data_(&data) {}
  const std::string& name() const { return data_->name; }
  // The current local transform (rest transform with the animation's offset) and its world
  // matrix in the armature display's space.
  const BoneTransform& transform() const { return local_; }
  const Matrix& worldMatrix() const { return world_; }
  // The child armature shown by a slot of this bone, or nullptr.
  ArmaturePtr childArmature() const;

 private:
  friend class Armature;
  const BoneData* data_;
  BoneTransform local_;
  Matrix world_;
  std::vector<std::weak_ptr<Slot>> slots_;
};

class Slot {
 public:
  explicit Slot(const SlotData& data);
  const std::string& name() const { return data_->name; }
  // The slot's container in the armature display: stable for the armature's life, so a filter
  // or visibility set on it stays when the animation changes what the slot shows.
  const SpritePtr& display() const { return container_; }
  // What the slot shows now (an Image or a child ArmatureDisplay), or nullptr.
  DisplayObjectPtr currentDisplay() const;
  int displayIndex() const { return displayIndex_; }
  // -1 (or out of range) shows nothing.
  void setDisplayIndex(int index);
  const SlotColor& color() const { return color_; }
  ArmaturePtr childArmature() const;
  int boneIndex() const { return data_->bone; }

 private:
  friend class Armature;
  void setColor(const SlotColor& c);
  const SlotData* data_;
  SpritePtr container_;
  std::vector<DisplayObjectPtr> displays_;  // entry per display (nullptr: missing frame)
  std::vector<ArmaturePtr> children_;       // child armature per display (or nullptr)
  std::vector<Matrix> placements_;
  int displayIndex_ = -2;
  SlotColor color_{-1, -1, -1, -1};
};

class Armature : public std::enable_shared_from_this<Armature> {
 public:
  // Builds the armature `name` of the file (nullptr, with a diagnostic, when it has none).
  static ArmaturePtr build(const CharacterFilePtr& file, const std::string& name);

  struct Key {
   private:
    friend class Armature;
    Key() = default;
  };
  Armature(Key, CharacterFilePtr file, const ArmatureData& data);
  ~Armature();
  const std::string& name() const { return data_->name; }
  const ArmatureDisplayPtr& display() const { return display_; }
  ArmatureAnimation& animation() { return animation_; }
  const ArmatureAnimation& animation() const { return animation_; }
  BonePtr getBone(const std::string& name) const;
  SlotPtr getSlot(const std::string& name) const;
  const std::vector<BonePtr>& bones() const { return bones_; }
  const std::vector<SlotPtr>& slots() const { return slots_; }
  const ArmatureData& data() const { return *data_; }

  // Advances the animation and the child armatures by `seconds` and updates the pose.
  void advanceTime(double seconds);
  // Poses bones and slots for the animation's current time.
  void updatePose();

  // Removes and disposes the display, drops the child armatures. Idempotent.
  void dispose();
  bool isDisposed() const { return disposed_; }

 private:
  void init();
  CharacterFilePtr file_;
  const ArmatureData* data_;
  std::vector<BonePtr> bones_;
  std::vector<SlotPtr> slots_;
  ArmatureDisplayPtr display_;
  ArmatureAnimation animation_;
  bool disposed_ = false;
};

}  // namespace orv::platform

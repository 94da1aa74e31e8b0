#pragma once
// The parsed skeleton of a character file (FORMAT.md): armatures with bones, slots and
// animations. Plain data, validated on parse, shared by every armature built from it.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"

namespace orv::platform {

// What a character file may ask for; a file over a limit is refused with the reason. The game's
// characters use a few dozen of each.
struct CharacterLimits {
  static constexpr std::size_t ARMATURES = 256, BONES = 2048, SLOTS = 2048, ANIMATIONS = 2048;
  // Child armatures inside child armatures, and armatures made when one is built.
  static constexpr std::size_t NESTING = 16, INSTANCES = 512;
};

// x, y in points, rotation in degrees (clockwise on screen), scales as factors.
struct BoneTransform {
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotColor {
  double r = 1, g = 1, b = 1, a = 1;
};

struct BoneData {
  std::string name;
  int parent = -1;  // index into the armature's bones, which list parents before children
  BoneTransform rest;
};

struct DisplayData {
  enum class Type { Image, Armature };
  Type type = Type::Image;
  std::string name;
  BoneTransform placement;
  double pivotX = 0.5, pivotY = 0.5;
};

struct SlotData {
  std::string name;
  int bone = 0;
  double z = 0;
  std::vector<DisplayData> displays;
  int displayIndex = 0;
  SlotColor color;
};

struct BoneKey {
  double time;
  BoneTransform value;  // offset from the rest transform
};
struct DisplayKey {
  double time;
  int displayIndex;
};
struct ColorKey {
  double time;
  SlotColor color;
};

struct AnimationData {
  std::string name;
  double duration = 0;
  bool loop = true;
  // Per bone index (empty: no track); per slot index.
  std::vector<std::vector<BoneKey>> boneTracks;
  std::vector<std::vector<DisplayKey>> displayTracks;
  std::vector<std::vector<ColorKey>> colorTracks;
};

struct ArmatureData {
  std::string name;
  std::string defaultAnimation;
  std::vector<BoneData> bones;  // parents first
  std::vector<SlotData> slots;  // in drawing order (ascending z, ties in file order)
  std::vector<AnimationData> animations;
  int boneIndex(const std::string& name) const;
  int slotIndex(const std::string& name) const;
  const AnimationData* animation(const std::string& name) const;
};

struct SkeletonData {
  double frameRate = 24;
  std::string atlasImage, atlasFrames;
  double atlasScale = 1;
  std::vector<ArmatureData> armatures;
  const ArmatureData* armature(const std::string& name) const;

  // Parses and validates skeleton.json; nullptr with `error` set when it is invalid.
  static SkeletonDataPtr parse(const std::string& jsonText, std::string* error);
};

// Linear sampling of a track at `time` (clamped to the first and last key).
BoneTransform sampleBoneTrack(const std::vector<BoneKey>& keys, double time);
SlotColor sampleColorTrack(const std::vector<ColorKey>& keys, double time);
int sampleDisplayTrack(const std::vector<DisplayKey>& keys, double time);

}  // namespace orv::platform

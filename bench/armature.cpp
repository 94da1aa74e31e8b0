// One character (body, limbs, a staff with three child armatures) advanced by one frame and
// drawn, as a walker does each frame.
#include "platform/armature/Armature.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/armature/ArmatureDisplay.h"
#include "platform/render/Painter.h"

using namespace orv::platform;

namespace {

// Builds the character in memory. Tracks and slots refer to bones by index, so the bones are
// pushed first and the slots and tracks are then sized from them.
CharacterFilePtr character() {
  auto sk = std::make_shared<SkeletonData>();
  sk->frameRate = 24;
  // The orb: one bone, one image, a spin.
  ArmatureData orb;
  orb.name = "orb";
  orb.bones.push_back({"root", -1, {}});
  orb.slots.push_back({"orb_energy_bone", 0, 0, {{DisplayData::Type::Image, "orb", {}, 0.5, 0.5}}, 0, {}});
  AnimationData spin;
  spin.name = "spin";
  spin.duration = 2;
  // Rotation runs from 0 to 360 over the animation's duration of 2, so the end pose equals the
  // start pose.
  spin.boneTracks = {{{0, {0, 0, 0, 1, 1}}, {2, {0, 0, 360, 1, 1}}}};
  spin.displayTracks.resize(1);
  spin.colorTracks.resize(1);
  orb.animations.push_back(spin);
  orb.defaultAnimation = "spin";

  ArmatureData hero;
  hero.name = "char_movement_set";
  hero.bones.push_back({"root", -1, {}});
  const char* parts[] = {"body", "head", "arm_l", "arm_r", "leg_l", "leg_r", "cloak", "staff"};
  // Parents are indices: body hangs from the root at 0, the other parts from body at 1. The staff
  // lands at index 8, which the next loop relies on.
  for (const char* p : parts) hero.bones.push_back({p, p == std::string("body") ? 0 : 1, {3, -5, 10, 1, 1}});
  for (const char* s : {"staff_energy", "staff_transfer", "staff_absorb"})
    hero.bones.push_back({s, 8, {0, -20, 0, 1, 1}});
  for (std::size_t i = 1; i < hero.bones.size(); ++i) {
    SlotData slot{hero.bones[i].name, static_cast<int>(i), static_cast<double>(i), {}, 0, {}};
    // The root gets no slot, so bone i has slot i - 1. Bones 9 to 11 are the three on the staff
    // and refer to the child armature by its name, orb; bones 1 to 8 hold an image.
    if (i >= 9)
      slot.displays.push_back({DisplayData::Type::Armature, "orb", {}, 0.5, 0.5});
    else
      slot.displays.push_back({DisplayData::Type::Image, hero.bones[i].name, {}, 0.5, 0.5});
    hero.slots.push_back(slot);
  }
  AnimationData walk;
  walk.name = "walk_rb";
  walk.duration = 1;
  walk.boneTracks.resize(hero.bones.size());
  // Bones 1 to 8 swing and return to their first key; the root and the staff's children keep empty
  // tracks.
  for (std::size_t i = 1; i < 9; ++i)
    walk.boneTracks[i] = {{0, {0, 0, -20, 1, 1}}, {0.5, {2, -3, 20, 1.1, 1}}, {1, {0, 0, -20, 1, 1}}};
  walk.displayTracks.resize(hero.slots.size());
  walk.colorTracks.resize(hero.slots.size());
  walk.colorTracks[0] = {{0, {1, 1, 1, 1}}, {1, {1, 0.8, 0.8, 1}}};
  hero.animations.push_back(walk);
  // The list copies both armatures, so later changes to hero or orb would not reach the skeleton.
  sk->armatures = {hero, orb};

  auto file = std::make_shared<CharacterFile>();
  file->skeleton = sk;
  return file;  // no atlas: images show the empty texture
}

void BM_CharacterAdvanceAndDraw(benchmark::State& state) {
  auto file = character();
  auto a = Armature::build(file, "char_movement_set");
  a->animation().play("walk_rb");
  Painter painter;
  for (auto _ : state) {
    a->advanceTime(0.02);
    painter.renderFrame(*a->display(), 0, 1280, 720, 1280, 720);
    benchmark::DoNotOptimize(painter.quadCount());
  }
  state.counters["quads"] = painter.quadCount();
}
BENCHMARK(BM_CharacterAdvanceAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

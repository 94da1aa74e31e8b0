/*
 * Turns the JSON text of a character's skeleton into validated plain data and samples its
 * animation tracks. SkeletonData::parse checks the head of the document, hands each armature to
 * parseArmature and then runs checkChildArmatures over the whole set; a Fail thrown on the way
 * becomes the error text and a null result. Within an armature the order is bones, slots,
 * animations, because tracks are filed under the final bone and slot indices. The sample functions
 * search by time and so rely on the key order made here.
 */
#include "platform/armature/ArmatureData.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

namespace orv::platform {

namespace {
using json = nlohmann::json;

double num(const json& j, const char* key, double def) { return jsonNumber(j, key, def); }
// A missing key and a value of another type both come back empty, so callers that need a name test
// only for empty.
std::string str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Absent scales become 1 and the other fields 0, so a key that gives only a rotation leaves
// position and size neutral.
BoneTransform transform(const json& j) {
  BoneTransform t;
  t.x = num(j, "x", 0);
  t.y = num(j, "y", 0);
  t.rotation = num(j, "rotation", 0);
  t.scaleX = num(j, "scaleX", 1);
  t.scaleY = num(j, "scaleY", 1);
  return t;
}
SlotColor color(const json& j, SlotColor c) {
  if (!j.is_object()) return c;
  c.r = std::clamp(num(j, "r", c.r), 0.0, 1.0);
  c.g = std::clamp(num(j, "g", c.g), 0.0, 1.0);
  c.b = std::clamp(num(j, "b", c.b), 0.0, 1.0);
  c.a = std::clamp(num(j, "a", c.a), 0.0, 1.0);
  return c;
}
// The limits are applied before the cast because converting a double outside the range of int is
// undefined. Fractions are cut toward zero: 2.9 gives 2, -0.5 gives 0, while -7 ends at -1. NaN
// and infinity give 0.
int toIndex(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -1.0, 1e6));
}

// Keys in time order; keys of one time keep the order the file gives.
template <class Key>
void sortByTime(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) { return x.time < y.time; });
}

// Thrown to leave the nested loops of parseArmature and checkChildArmatures at once;
// SkeletonData::parse catches this type and turns it into its error text.
struct Fail {
  std::string msg;
};

using limits = CharacterLimits;

void checkChildArmatures(const SkeletonData& sk, const std::unordered_map<std::string, std::size_t>& armatureAt);

// A keyframe's time: `time` in seconds, else `frame` at the frame rate.
double keyTime(const json& k, double frameRate) {
  // A numeric `time` wins over `frame`. At 24 frames a second, frame 12 gives 0.5; negative times
  // become 0. The division relies on parse having refused a frameRate that is not positive.
  if (auto t = k.find("time"); t != k.end() && t->is_number()) return std::max(0.0, num(k, "time", 0));
  return std::max(0.0, num(k, "frame", 0) / frameRate);
}

// Structural errors throw and so refuse the whole file, while a track for an unknown bone or slot
// is only logged and skipped.
ArmatureData parseArmature(const json& a, double frameRate) {
  ArmatureData ad;
  ad.name = str(a, "name");
  if (ad.name.empty()) throw Fail{"armature without a name"};
  ad.defaultAnimation = str(a, "defaultAnimation");

  // Bones: read, then order parents first.
  auto bonesIt = a.find("bones");
  if (bonesIt == a.end() || !bonesIt->is_array() || bonesIt->empty()) throw Fail{ad.name + ": no bones"};
  struct RawBone {
    std::string name, parent;
    BoneTransform rest;
  };
  std::vector<RawBone> raw;
  // Maps a name to its position in `raw`, not to the final bone index; `placedAt` translates
  // between the two.
  std::unordered_map<std::string, std::size_t> byName;
  if (bonesIt->size() > limits::BONES) throw Fail{ad.name + ": more than " + std::to_string(limits::BONES) + " bones"};
  for (const auto& b : *bonesIt) {
    if (!b.is_object()) throw Fail{ad.name + ": bone is not an object"};
    RawBone rb{str(b, "name"), str(b, "parent"), transform(b)};
    // The name is registered before the bone is pushed, so raw.size() is the position it is about
    // to take.
    if (rb.name.empty() || !byName.emplace(rb.name, raw.size()).second)
      throw Fail{ad.name + ": bone without a name or twice: " + rb.name};
    raw.push_back(std::move(rb));
  }
  // Parents first, in file order otherwise. The chain above a bone is walked without recursion:
  // a file may list a long chain child first.
  std::vector<int> placedAt(raw.size(), -1);
  // Marks stay set for good. A bone placed earlier is not taken for a cycle, since the walk stops
  // at it before its mark is read; a marked bone without a place can only be on the current chain.
  std::vector<char> visiting(raw.size(), 0);
  std::vector<std::size_t> chain;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    chain.clear();
    for (std::size_t at = i; placedAt[at] < 0;) {
      if (visiting[at]) throw Fail{ad.name + ": bone parents form a cycle at " + raw[at].name};
      visiting[at] = 1;
      chain.push_back(at);
      if (raw[at].parent.empty()) break;
      auto it = byName.find(raw[at].parent);
      if (it == byName.end()) throw Fail{ad.name + ": unknown parent bone " + raw[at].parent};
      at = it->second;
    }
    // The chain runs from child to root, so it is placed backwards and each parent has its index
    // before its child asks for it. With c under b under a, listed in that order, the chain is c,
    // b, a and the indices become a 0, b 1, c 2.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
      int parent = raw[*c].parent.empty() ? -1 : placedAt[byName.at(raw[*c].parent)];
      placedAt[*c] = static_cast<int>(ad.bones.size());
      ad.bones.push_back({raw[*c].name, parent, raw[*c].rest});
    }
  }
  // Gives the final index, so it may be used only after the placing loop. An empty name is never
  // registered and yields -1 like an unknown one.
  auto boneIndex = [&](const std::string& n) {
    auto it = byName.find(n);
    return it == byName.end() ? -1 : placedAt[it->second];
  };

  // Slots, in drawing order.
  if (auto slotsIt = a.find("slots"); slotsIt != a.end() && slotsIt->is_array()) {
    if (slotsIt->size() > limits::SLOTS)
      throw Fail{ad.name + ": more than " + std::to_string(limits::SLOTS) + " slots"};
    std::unordered_set<std::string> slotNames;
    for (const auto& s : *slotsIt) {
      if (!s.is_object()) throw Fail{ad.name + ": slot is not an object"};
      SlotData sd;
      sd.name = str(s, "name");
      if (sd.name.empty() || !slotNames.insert(sd.name).second) throw Fail{ad.name + ": slot without a name or twice"};
      sd.bone = boneIndex(str(s, "bone"));
      if (sd.bone < 0) throw Fail{ad.name + ": slot " + sd.name + " names no bone"};
      // Without a `z` a slot gets its position in the file. Two slots without one get 0 and 1; a
      // third with z 0.5 is then drawn between them.
      sd.z = num(s, "z", static_cast<double>(ad.slots.size()));
      sd.displayIndex = toIndex(num(s, "displayIndex", 0));
      if (auto c = s.find("color"); c != s.end()) sd.color = color(*c, sd.color);
      if (auto d = s.find("displays"); d != s.end() && d->is_array()) {
        for (const auto& dj : *d) {
          if (!dj.is_object()) throw Fail{ad.name + ": display is not an object"};
          DisplayData dd;
          std::string type = str(dj, "type");
          if (type == "armature")
            dd.type = DisplayData::Type::Armature;
          else if (type.empty() || type == "image")
            dd.type = DisplayData::Type::Image;
          else
            throw Fail{ad.name + ": unknown display type " + type};
          dd.name = str(dj, "name");
          dd.placement = transform(dj);
          dd.pivotX = num(dj, "pivotX", 0.5);
          dd.pivotY = num(dj, "pivotY", 0.5);
          sd.displays.push_back(std::move(dd));
        }
      }
      ad.slots.push_back(std::move(sd));
    }
  }
  // Must come before `slotAt` is filled: tracks are stored by slot index, and sorting later would
  // attach them to the wrong slots.
  std::stable_sort(ad.slots.begin(), ad.slots.end(), [](const SlotData& x, const SlotData& y) { return x.z < y.z; });
  std::unordered_map<std::string, int> slotAt;
  for (std::size_t i = 0; i < ad.slots.size(); ++i) slotAt.emplace(ad.slots[i].name, static_cast<int>(i));
  auto slotIndex = [&](const std::string& n) {
    auto it = slotAt.find(n);
    return it == slotAt.end() ? -1 : it->second;
  };

  // Animations.
  if (auto animsIt = a.find("animations"); animsIt != a.end() && animsIt->is_array()) {
    if (animsIt->size() > limits::ANIMATIONS)
      throw Fail{ad.name + ": more than " + std::to_string(limits::ANIMATIONS) + " animations"};
    std::unordered_set<std::string> animNames;
    for (const auto& an : *animsIt) {
      if (!an.is_object()) throw Fail{ad.name + ": animation is not an object"};
      AnimationData anim;
      anim.name = str(an, "name");
      if (anim.name.empty() || !animNames.insert(anim.name).second)
        throw Fail{ad.name + ": animation without a name or twice"};
      if (auto l = an.find("loop"); l != an.end() && l->is_boolean()) anim.loop = l->get<bool>();
      // Every bone and slot gets a track, if only an empty one, so an index from boneIndex or
      // slotIndex can be used directly.
      anim.boneTracks.resize(ad.bones.size());
      anim.displayTracks.resize(ad.slots.size());
      anim.colorTracks.resize(ad.slots.size());
      double lastKey = 0;
      if (auto bt = an.find("bones"); bt != an.end() && bt->is_object()) {
        for (const auto& [boneName, keys] : bt->items()) {
          int bi = boneIndex(boneName);
          if (bi < 0 || !keys.is_array()) {
            logWarning("armature %s/%s: unknown bone track %s", ad.name.c_str(), anim.name.c_str(), boneName.c_str());
            continue;
          }
          auto& track = anim.boneTracks[static_cast<std::size_t>(bi)];
          for (const auto& k : keys)
            if (k.is_object()) track.push_back({keyTime(k, frameRate), transform(k)});
          sortByTime(track);
          if (!track.empty()) lastKey = std::max(lastKey, track.back().time);
        }
      }
      if (auto st = an.find("slots"); st != an.end() && st->is_object()) {
        for (const auto& [slotName, keys] : st->items()) {
          int si = slotIndex(slotName);
          if (si < 0 || !keys.is_array()) {
            logWarning("armature %s/%s: unknown slot track %s", ad.name.c_str(), anim.name.c_str(), slotName.c_str());
            continue;
          }
          auto& dt = anim.displayTracks[static_cast<std::size_t>(si)];
          auto& ct = anim.colorTracks[static_cast<std::size_t>(si)];
          for (const auto& k : keys) {
            if (!k.is_object()) continue;
            double t = keyTime(k, frameRate);
            // One key may feed both tracks, one or neither. A key with only a colour adds no
            // display key, so the display shown before it holds on.
            if (auto di = k.find("displayIndex"); di != k.end() && di->is_number())
              dt.push_back({t, toIndex(di->get<double>())});
            // Channels missing from a key start from full white, not from the slot's own colour or
            // the previous key.
            if (auto c = k.find("color"); c != k.end() && c->is_object()) ct.push_back({t, color(*c, SlotColor{})});
            // Counts even for a key that set nothing, so an empty last key can lengthen the
            // animation.
            lastKey = std::max(lastKey, t);
          }
          sortByTime(dt);
          sortByTime(ct);
        }
      }
      // An explicit `duration` in seconds comes first, then `frames` at the frame rate (48 at 24
      // gives 2 seconds), then the time of the last key. A given length stands even when keys lie
      // beyond it.
      if (auto d = an.find("duration"); d != an.end() && d->is_number())
        anim.duration = std::max(0.0, num(an, "duration", 0));
      else if (auto f = an.find("frames"); f != an.end() && f->is_number())
        anim.duration = std::max(0.0, num(an, "frames", 0) / frameRate);
      else
        anim.duration = lastKey;
      ad.animations.push_back(std::move(anim));
    }
  }
  return ad;
}
}  // namespace

int ArmatureData::boneIndex(const std::string& n) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

int ArmatureData::slotIndex(const std::string& n) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the `animations` vector: it holds only as long as this armature lives and
// the vector is not changed.
const AnimationData* ArmatureData::animation(const std::string& n) const {
  for (const auto& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

const ArmatureData* SkeletonData::armature(const std::string& n) const {
  for (const auto& a : armatures)
    if (a.name == n) return &a;
  return nullptr;
}

// `error` may be null and is written only on failure, so a caller should judge by the returned
// pointer.
SkeletonDataPtr SkeletonData::parse(const std::string& text, std::string* error) {
  auto fail = [&](std::string msg) -> SkeletonDataPtr {
    if (error) *error = std::move(msg);
    return nullptr;
  };
  // With exceptions switched off, a syntax error gives a discarded value, which is tested next.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("skeleton.json is not JSON");
  if (str(j, "format") != "orv-armature") return fail("skeleton.json: wrong format");
  if (auto v = j.find("version"); v == j.end() || !v->is_number_integer() || v->get<int>() != 1)
    return fail("skeleton.json: unsupported version");
  auto sk = std::make_shared<SkeletonData>();
  sk->frameRate = num(j, "frameRate", 24);
  // Written as a negation so that NaN would be refused as well; keyTime divides by this value.
  if (!(sk->frameRate > 0)) return fail("skeleton.json: frameRate must be positive");
  auto atlas = j.find("atlas");
  if (atlas == j.end() || !atlas->is_object()) return fail("skeleton.json: no atlas");
  sk->atlasImage = str(*atlas, "image");
  sk->atlasFrames = str(*atlas, "frames");
  sk->atlasScale = num(*atlas, "scale", 1);
  // Unlike the frame rate, an unusable scale is replaced by 1 and the file still loads.
  if (!(sk->atlasScale > 0)) sk->atlasScale = 1;
  auto arms = j.find("armatures");
  if (arms == j.end() || !arms->is_array() || arms->empty()) return fail("skeleton.json: no armatures");
  if (arms->size() > limits::ARMATURES)
    return fail("skeleton.json: more than " + std::to_string(limits::ARMATURES) + " armatures");
  try {
    std::unordered_map<std::string, std::size_t> armatureAt;
    for (const auto& a : *arms) {
      if (!a.is_object()) throw Fail{"armature is not an object"};
      auto ad = parseArmature(a, sk->frameRate);
      if (!armatureAt.emplace(ad.name, sk->armatures.size()).second) throw Fail{"armature twice: " + ad.name};
      sk->armatures.push_back(std::move(ad));
    }
    // Runs after all armatures are read, because one may show another that stands later in the
    // file.
    checkChildArmatures(*sk, armatureAt);
  } catch (const Fail& f) {
    return fail(f.msg);
  }
  return sk;
}

namespace {
// Child armatures must exist and must not contain their own ancestors; building one must not
// nest deeper or make more instances than the limits allow (an armature that shows the next one
// twice, forty deep, would ask for 2^40). One memoised walk without recursion: each armature's
// depth and instance count are worked out once.
void checkChildArmatures(const SkeletonData& sk, const std::unordered_map<std::string, std::size_t>& armatureAt) {
  // `children` keeps one entry per display, duplicates included, since each display of type
  // Armature counts towards the instances. All displays of a slot count, not just the one shown
  // first.
  const std::size_t n = sk.armatures.size();
  std::vector<std::vector<std::size_t>> children(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& s : sk.armatures[i].slots)
      for (const auto& d : s.displays)
        if (d.type == DisplayData::Type::Armature) {
          auto it = armatureAt.find(d.name);
          if (it == armatureAt.end()) throw Fail{sk.armatures[i].name + ": unknown child armature " + d.name};
          children[i].push_back(it->second);
        }
  // NEW is not visited, OPEN is on the current path, DONE has its final depth and count. Meeting
  // an OPEN child means the path has returned to itself, which also catches an armature that shows
  // itself.
  enum : char { NEW, OPEN, DONE };
  std::vector<char> state(n, NEW);
  std::vector<std::size_t> depth(n, 1), instances(n, 1);
  struct Frame {
    std::size_t armature, next;
  };
  std::vector<Frame> stack;
  for (std::size_t root = 0; root < n; ++root) {
    if (state[root] == DONE) continue;
    stack.push_back({root, 0});
    state[root] = OPEN;
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next < children[f.armature].size()) {
        // `next` is advanced before the push below, because growing the stack can invalidate `f`;
        // nothing uses `f` after that push.
        const std::size_t c = children[f.armature][f.next++];
        if (state[c] == OPEN) throw Fail{"child armatures form a cycle at " + sk.armatures[c].name};
        if (state[c] == NEW) {
          state[c] = OPEN;
          stack.push_back({c, 0});
        }
        continue;
      }
      const std::size_t a = f.armature;
      // Reached only when all children are DONE. An armature without children has depth 1 and 1
      // instance; one that shows it twice gets depth 2 and 1 + 1 + 1 = 3 instances.
      for (std::size_t c : children[a]) {
        depth[a] = std::max(depth[a], depth[c] + 1);
        // Capping at one over the limit keeps the sum from overflowing and still lets the test
        // below see the excess.
        instances[a] = std::min(instances[a] + instances[c], limits::INSTANCES + 1);
      }
      if (depth[a] > limits::NESTING)
        throw Fail{sk.armatures[a].name + ": child armatures nest deeper than " + std::to_string(limits::NESTING)};
      if (instances[a] > limits::INSTANCES)
        throw Fail{sk.armatures[a].name + ": builds more than " + std::to_string(limits::INSTANCES) + " armatures"};
      state[a] = DONE;
      stack.pop_back();
    }
  }
}
}  // namespace

namespace {
// The value of a track at `time`: the end keys outside it, a blend of the two keys around it
// inside (`lerp(from, to, f)`).
template <class Key, class Value, class Lerp>
Value sampleTrack(const std::vector<Key>& keys, Value Key::*value, double time, Lerp lerp) {
  // A track without keys gives the default value: a neutral transform or opaque white.
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().*value;
  if (time >= keys.back().time) return keys.back().*value;
  // The time now lies strictly between the end keys, so the search finds neither begin nor end and
  // both neighbours exist. With keys at 1 and 3 holding 10 and 20, time 1.5 gives f = 0.25 and the
  // value 12.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const Key& k) { return t < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  double span = b.time - a.time;
  double f = span > 0 ? (time - a.time) / span : 1.0;
  return lerp(a.*value, b.*value, [f](double x, double y) { return x + (y - x) * f; });
}
}  // namespace

// Rotation is blended as a plain number, without taking the shorter way round: from 350 to 10 the
// middle is 180.
BoneTransform sampleBoneTrack(const std::vector<BoneKey>& keys, double time) {
  return sampleTrack(keys, &BoneKey::value, time, [](const BoneTransform& a, const BoneTransform& b, auto mix) {
    return BoneTransform{mix(a.x, b.x), mix(a.y, b.y), mix(a.rotation, b.rotation), mix(a.scaleX, b.scaleX),
                         mix(a.scaleY, b.scaleY)};
  });
}

SlotColor sampleColorTrack(const std::vector<ColorKey>& keys, double time) {
  return sampleTrack(keys, &ColorKey::color, time, [](const SlotColor& a, const SlotColor& b, auto mix) {
    return SlotColor{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
  });
}

// Display indices switch and are never blended: with index 0 at time 0 and index 1 at 0.5, time
// 0.49 still gives 0 and 0.5 gives 1. Before the first key that key's index applies. The 0 for an
// empty track is not the slot's own displayIndex, so a caller that wants that must test for empty
// first.
int sampleDisplayTrack(const std::vector<DisplayKey>& keys, double time) {
  if (keys.empty()) return 0;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const DisplayKey& k) { return t < k.time; });
  if (it == keys.begin()) return keys.front().displayIndex;
  return (it - 1)->displayIndex;
}

}  // namespace orv::platform

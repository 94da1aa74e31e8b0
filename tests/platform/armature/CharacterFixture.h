/*
 * Zips a skeleton, a generated picture and its atlas list into bytes for CharacterFile::parse, so
 * tests need no asset on disk. Tests edit kSkeleton by searching for exact text, spacing included,
 * or pass a whole skeleton of their own; picture and atlas list stay the same either way. The
 * skeleton lists child bones before their parents and keys a bone "nobody" that does not exist, so
 * loading it also covers both cases.
 */
#pragma once
// A small character file built in memory: "char_movement_set" with a body and a staff bone
// whose slot shows the child armature "orb".
#include <string>

#include "platform/particles/TestZip.h"

namespace orv::platform::testing {

// The three regions fill a 16 by 16 picture without overlapping. "body" is 16 high and "shadow" 8,
// which lets a test tell by height which display a slot shows.
inline const char* kCharacterAtlas = R"(<TextureAtlas imagePath="atlas.png">
  <SubTexture name="body" x="0" y="0" width="8" height="16"/>
  <SubTexture name="orb" x="8" y="0" width="8" height="8"/>
  <SubTexture name="shadow" x="8" y="8" width="8" height="8"/>
</TextureAtlas>)";

// frameRate 10: "frames" 10 are one second.
inline const char* kSkeleton = R"({
  "format": "orv-armature", "version": 1, "frameRate": 10,
  "atlas": {"image": "atlas.png", "frames": "atlas.xml", "scale": 1},
  "armatures": [
    {"name": "char_movement_set",
     "bones": [
       {"name": "staff_energy", "parent": "body", "x": 10, "y": 0},
       {"name": "body", "parent": "root", "y": -10},
       {"name": "root"}
     ],
     "slots": [
       {"name": "staff", "bone": "staff_energy", "z": 2, "displays": [{"type": "armature", "name": "orb"}]},
       {"name": "body", "bone": "body", "z": 1,
        "displays": [{"name": "body", "pivotX": 0.5, "pivotY": 1}, {"name": "shadow"}]}
     ],
     "animations": [
       {"name": "stand_rb", "frames": 10, "loop": true,
        "bones": {"body": [{"frame": 0, "x": 0}, {"frame": 10, "x": 10}]}},
       {"name": "walk_rb", "duration": 1, "loop": false,
        "bones": {"body": [{"time": 0, "rotation": 0, "scaleX": 1}, {"time": 1, "rotation": 90, "scaleX": 3}],
                  "nobody": [{"time": 0}]},
        "slots": {"body": [{"time": 0, "displayIndex": 0, "color": {"r": 1, "g": 1, "b": 1, "a": 1}},
                           {"time": 0.5, "displayIndex": 1},
                           {"time": 0.8, "displayIndex": -1},
                           {"time": 1, "color": {"r": 0, "g": 1, "b": 1, "a": 0}}]}}
     ]},
    {"name": "orb", "defaultAnimation": "spin",
     "bones": [{"name": "root"}],
     "slots": [{"name": "orb_energy_bone", "bone": "root", "displays": [{"name": "orb"}]}],
     "animations": [{"name": "spin", "duration": 2,
                     "bones": {"root": [{"time": 0, "rotation": 0}, {"time": 2, "rotation": 360}]}}]}
  ]
})";

// The skeleton text is packed unparsed, so malformed JSON reaches the parser intact.
inline Bytes characterFile(const std::string& skeleton = kSkeleton) {
  // The picture and list entries must keep the names given in the skeleton's "atlas" object.
  return makeZip({{"skeleton.json", toBytes(skeleton)},
                  {"atlas.png", makePng(16, 16, 0xFFFFFF)},
                  {"atlas.xml", toBytes(kCharacterAtlas)}});
}

}  // namespace orv::platform::testing

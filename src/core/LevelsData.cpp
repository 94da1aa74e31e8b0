/*
 * Builds the chapter table from rows of literals and hands its records out as shared pointers to
 * const data. init() must run before a lookup, which otherwise returns nullptr. A record's place
 * in the table is 0-based while the chapter number stored in it starts at 1, so index 0 holds
 * chapter 1.
 */
#include "core/LevelsData.h"

namespace orv {

std::vector<LevelsData::Record> LevelsData::table_;

void LevelsData::init() {
  // Plain pointers keep the rows constant data; movie is the one field that may be null.
  struct Row {
    const char* name;
    const char* description;
    const char* icon;
    const char* frame;
    const char* movie;
  };
  // Row order is chapter order and sets the numbers, so moving a row renumbers the chapters after
  // it. LocalStorage keeps its lock records by position too, so the row count and its LEVEL_COUNT
  // must agree. Icons are written out, not derived from the number: the seventh row has
  // menuIconL08 and the eighth menuIconL07. A movie is given on the first row of each frame style,
  // which is rows 1, 4, 7 and 11.
  static const Row rows[] = {
      {"Steps",
       "Interactive elements are marked\nby runes and symbols on the ground.\n\nFind and repair crystals\non each "
       "level to complete the chapter.",
       "menuIconL01", "menuLevelFrameDesert", "assets/movies/intro.mp4"},
      {"Moon",
       "Activate all the symbols on the level\nto reveal the hidden crystal.\n\nYou can drag all the platforms\nwith "
       "arrow symbols.",
       "menuIconL02", "menuLevelFrameDesert", nullptr},
      {"Hope",
       "You need to gather the energy from the source\nto activate a tank with the same symbol.\n\nFind all "
       "energies\nand charge up all empty vessels",
       "menuIconL03", "menuLevelFrameDesert", nullptr},
      {"Bond",
       "Place the planets in correct positions\nto reveal hidden paths.\n\nRotate the totem\nto move certain "
       "objects.",
       "menuIconL04", "menuLevelFrameGarden", "assets/movies/gardenReveal_1.mp4"},
      {"Sunset", "Find all the missing parts of the totem\nto activate it.\n\nLight up the sun.", "menuIconL05",
       "menuLevelFrameGarden", nullptr},
      {"Wish", "One symbol\ncan change everything.\n\nMasks can affect each other.", "menuIconL06",
       "menuLevelFrameGarden", nullptr},
      {"Cold", "Totems are the key.\n\nThe dog will show you the path.", "menuIconL08", "menuLevelFrameCold",
       "assets/movies/coldReveal_1.mp4"},
      {"Unity", "There are many paths leading to one goal.", "menuIconL07", "menuLevelFrameCold", nullptr},
      {"Worries", "Melt the ice blocks.\n\nAvoid golems.", "menuIconL09", "menuLevelFrameCold", nullptr},
      {"Struggle", "The wall will reveal a path in another world.", "menuIconL10", "menuLevelFrameCold", nullptr},
      {"Fear", "Bells resonate in different tones.\n\nTotems in this world work differently.", "menuIconL11",
       "menuLevelFrameDark", "assets/movies/darkReveal_1.mp4"},
      {"Silence", "Noise can reveal the path.", "menuIconL12", "menuLevelFrameDark", nullptr},
      {"Light", "Watch your step.", "menuIconL13", "menuLevelFrameDark", nullptr},
      {"Maze", "Don't get lost.\n\nLamps are the key.", "menuIconL14", "menuLevelFrameDark", nullptr},
      {"Call", "Watch out for hints.\nTap the bells to complete the final puzzle.", "menuIconL15", "menuLevelFrameDark",
       nullptr},
  };
  // Clearing first keeps a second init() from doubling the table; a record someone still holds
  // lives on through its shared pointer.
  table_.clear();
  std::uint32_t no = 1;
  for (const Row& r : rows) {
    std::optional<std::string> movie;
    // A std::string must not be built from a null pointer, so a row without a movie leaves the
    // optional empty.
    if (r.movie) movie = r.movie;
    table_.push_back(std::make_shared<const LevelData>(false, r.name, r.description, no++, r.icon, r.frame, movie));
  }
}

// The index is unsigned, so a negative value passed in wraps to a huge one and also gives nullptr.
LevelsData::Record LevelsData::getMenuComponentData(std::uint32_t no) {
  return no < table_.size() ? table_[no] : nullptr;
}

const std::vector<LevelsData::Record>& LevelsData::menuComponentsData_arr() { return table_; }

}  // namespace orv

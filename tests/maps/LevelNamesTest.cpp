// Every name a shipped level file gives (atlases, textures, animation prefixes, sounds, music,
// characters, particle effects) against the generated pack, so that no chapter shows a hole or
// plays silence where a name is mistyped or the manifest lacks an entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "consts/EmbededParticlesAssets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kApp = ORV_TEST_APP_DIR;
const fs::path kMaps = fs::path(ORV_SOURCE_DIR) / "maps";

std::string withScale(std::string s) {
  for (std::size_t p; (p = s.find("{0}")) != std::string::npos;) s.replace(p, 3, "2");
  return s;
}

std::set<std::string> atlasFrames(const fs::path& xml) {
  std::set<std::string> names;
  pugi::xml_document doc;
  if (!doc.load_file(xml.c_str())) return names;
  for (auto st : doc.child("TextureAtlas").children("SubTexture")) names.insert(st.attribute("name").as_string());
  return names;
}

std::set<std::string> soundIds() {
  std::ifstream f(fs::path(ORV_SOURCE_DIR) / "tools/manifest.json", std::ios::binary);
  const auto m = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(f), {}), nullptr, true, true);
  std::set<std::string> ids;
  for (auto& row : m["sounds"]["table"]) ids.insert(row[1].get<std::string>());
  return ids;
}

std::vector<fs::path> levelFiles() {
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(kMaps))
    if (e.path().extension() == ".xml") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The name and the element that carries it, for the message.
struct Use {
  std::string name, where;
};

std::vector<Use> attributes(const pugi::xml_document& doc, const char* attr) {
  std::vector<Use> out;
  for (auto& x : doc.select_nodes((std::string("//@") + attr).c_str()))
    out.push_back({x.attribute().as_string(), x.parent().name()});
  return out;
}

TEST(LevelNames, EveryNameALevelFileGivesIsInThePack) {
  const auto files = levelFiles();
  ASSERT_FALSE(files.empty()) << "no level files in " << kMaps;
  const auto sounds = soundIds();
  orv::EmbededParticlesAssets::init();
  // The menu atlas is always loaded; the engine's own pictures come from it.
  const auto menu = atlasFrames(kApp / "assets/menu/2x/menu.xml");
  ASSERT_FALSE(menu.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << "does not parse";
    std::set<std::string> frames = menu;
    int atlases = 0;
    for (auto& x : doc.select_nodes("//textureAtlas")) {
      const fs::path path = kApp / withScale(x.node().attribute("name").as_string());
      EXPECT_TRUE(fs::exists(path)) << "no atlas file " << path;
      if (path.extension() == ".xml") {
        auto names = atlasFrames(path);
        EXPECT_FALSE(names.empty()) << "atlas without frames " << path;
        frames.insert(names.begin(), names.end());
        ++atlases;
      }
    }
    EXPECT_GT(atlases, 0) << "names no world atlas";
    auto hasPrefix = [&frames](const std::string& prefix) {
      auto it = frames.lower_bound(prefix);
      return !prefix.empty() && it != frames.end() && it->rfind(prefix, 0) == 0;
    };
    for (auto& x : doc.select_nodes("//@textureName")) {
      const std::string name = x.attribute().as_string(), owner = x.parent().parent().name();
      // A trap's and a collapsing tile's animation are all the textures beginning with the name.
      if (owner == "destructibleTile" || owner == "intervalTrap")
        EXPECT_TRUE(hasPrefix(name)) << "no frame begins with \"" << name << "\" (" << owner << ")";
      else
        EXPECT_TRUE(frames.count(name)) << "texture \"" << name << "\" of a " << x.parent().name();
    }
    for (auto& u : attributes(doc, "prefix")) {
      EXPECT_TRUE(hasPrefix(u.name)) << "no frame begins with \"" << u.name << "\" (" << u.where << ")";
    }
    for (const char* attr : {"soundName", "sound", "music"})
      for (auto& u : attributes(doc, attr))
        EXPECT_TRUE(sounds.count(u.name)) << "sound \"" << u.name << "\" of a " << u.where;
    // Character files: the `path` attribute (a `path` element is a walker's patrol).
    for (auto& u : attributes(doc, "path"))
      EXPECT_TRUE(fs::is_regular_file(kApp / withScale(u.name))) << "character \"" << u.name << "\" of a " << u.where;
    for (auto& u : attributes(doc, "className")) {
      std::string id = u.name;
      std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_NE(orv::EmbededParticlesAssets::getParticlesRef(id), nullptr) << "particle effect \"" << u.name << "\"";
    }
  }
}

// Each level file is a chapter the game can start: the
// scene "scene1" with the hero on a tile of its walkable layer and a crystal to end on.
TEST(LevelNames, EveryLevelFileIsAChapterWithAHeroAndACrystal) {
  for (const auto& file : levelFiles()) {
    SCOPED_TRACE(file.filename().string());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    auto scene = doc.select_node("//scene[@id='scene1']").node();
    ASSERT_TRUE(scene) << "no scene1";
    auto layer = scene.find_child_by_attribute("layer", "id", "bkgn");
    ASSERT_TRUE(layer) << "no layer bkgn in scene1";
    auto hero = layer.select_node(".//hero[@id='hero']").node();
    ASSERT_TRUE(hero) << "no hero in scene1's bkgn";
    EXPECT_TRUE(doc.select_node("//crystal")) << "no crystal";
    // The hero's cell is open in the collision grid (doubled: a tile's centre at 2x, 2y).
    const int hx = hero.attribute("x").as_int(), hy = hero.attribute("y").as_int();
    std::vector<std::string> rows;
    for (auto r : scene.child("collisionArr").children("row")) rows.push_back(r.text().as_string());
    ASSERT_GT(static_cast<int>(rows.size()), 2 * hy);
    std::vector<std::string> cells;
    std::string row = rows[static_cast<std::size_t>(2 * hy)];
    for (std::size_t b = 0, e; b <= row.size(); b = e + 1) {
      e = row.find(',', b);
      if (e == std::string::npos) e = row.size();
      cells.push_back(row.substr(b, e - b));
    }
    ASSERT_GT(static_cast<int>(cells.size()), 2 * hx);
    EXPECT_EQ(cells[static_cast<std::size_t>(2 * hx)], "0") << "the hero's cell is blocked";
  }
}

}  // namespace

// Checks the generated application folder against the names the game asks for (the sound
// table, the menu and engine textures, fonts, movies, characters, embedded particle archives)
// and that the generator writes the same bytes on every run.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "consts/EmbeddedAssets.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The folder under test, set by the build. The last test also relies on its place, since it looks
// for the generator at tools/assetgen beside it.
const fs::path kApp = ORV_TEST_APP_DIR;
// From the source folder the build names: __FILE__ may be relative to a build folder.
const fs::path kManifest = fs::path(ORV_SOURCE_DIR) / "tools/manifest.json";

// Reads in binary so that byte comparisons hold. A file that cannot be opened gives an empty
// string and no error, so callers check existence or size themselves.
std::string readText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Parsed once, on the first call, and shared by the tests. The last two arguments make a syntax
// error throw and let the manifest carry comments. It is returned const, so a test may look up
// only keys that exist: on a const json, operator[] does not add a missing one.
const json& manifest() {
  static const json m = json::parse(readText(kManifest), nullptr, true, true);
  return m;
}

// Replaces every placeholder, 7 being its length: "tile_{world}_1" with "cold" becomes
// "tile_cold_1". The search starts over each time, so a world name must not contain the
// placeholder itself.
std::string expandWorld(std::string s, const std::string& world) {
  for (std::size_t p; (p = s.find("{world}")) != std::string::npos;) s.replace(p, 7, world);
  return s;
}

// What loadAtlas learned about one atlas list. The pixel sums add up width times height, and ok
// turns true only when the whole list was read and error stayed empty, so the other members mean
// little without it.
struct Atlas {
  std::set<std::string> names;
  long framePixels = 0, picturePixels = 0;
  std::map<std::string, long> framePixelsOn, picturePixelsOf;  // by picture file
  bool ok = false;
  std::string error;
};

// Parses an atlas XML and checks each frame lies inside its PNG (the list's own or the one it
// names) and overlaps no other frame of that picture.
Atlas loadAtlas(const fs::path& xml) {
  Atlas a;
  pugi::xml_document doc;
  if (!doc.load_file(xml.c_str())) {
    a.error = "does not parse: " + xml.string();
    return a;
  }
  auto root = doc.child("TextureAtlas");
  struct Box {
    int x, y, w, h;
    std::string name;
  };
  // One loaded picture with the frames accepted on it so far, against which the next frame is
  // tested.
  struct Picture {
    int w = 0, h = 0;
    std::vector<Box> boxes;
  };
  std::map<std::string, Picture> pictures;
  // Loads a picture the first time a frame names it, so its pixels are counted once however many
  // frames it holds. The returned pointer stays good while further pictures are added, because
  // std::map does not move its elements. Null means the picture could not be loaded.
  auto picture = [&](const std::string& file) -> Picture* {
    auto it = pictures.find(file);
    if (it != pictures.end()) return &it->second;
    SDL_Surface* s = IMG_Load((xml.parent_path() / file).c_str());
    if (!s) return nullptr;
    Picture& p = pictures[file];
    p.w = s->w;
    p.h = s->h;
    SDL_FreeSurface(s);
    a.picturePixels += static_cast<long>(p.w) * p.h;
    a.picturePixelsOf[file] = static_cast<long>(p.w) * p.h;
    return &p;
  };
  // The list's own picture has to load even if no frame lies on it; otherwise the function returns
  // early with ok still false.
  const std::string own = root.attribute("imagePath").as_string();
  if (!picture(own)) {
    a.error = "no picture " + (xml.parent_path() / own).string();
    return a;
  }
  for (auto st : root.children("SubTexture")) {
    const std::string name = st.attribute("name").as_string(), file = st.attribute("imagePath").as_string(own.c_str());
    Picture* p = picture(file);
    if (!p) {
      a.error += " no picture " + file + " for " + name;
      continue;
    }
    // The defaults for absent attributes, -1 for a position and 0 for a size, are values the next
    // check rejects, so an incomplete frame is reported as out of the picture.
    int x = st.attribute("x").as_int(-1), y = st.attribute("y").as_int(-1), w = st.attribute("width").as_int(0),
        h = st.attribute("height").as_int(0);
    // A frame may end exactly on the border: x 96 and width 32 fit a picture 128 wide. Errors are
    // collected, not returned at once, so one run names every bad frame.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > p->w || y + h > p->h) a.error += " frame out of picture: " + name;
    a.names.insert(name);
    // Boxes are half open, so frames that only touch do not overlap: with spans 0 to 10 and 10 to
    // 20 the test 10 < 10 fails.
    for (const auto& b : p->boxes)
      if (x < b.x + b.w && b.x < x + w && y < b.y + b.h && b.y < y + h)
        a.error += " frames overlap: " + b.name + " and " + name;
    p->boxes.push_back({x, y, w, h, name});
    a.framePixels += static_cast<long>(w) * h;
    a.framePixelsOn[file] += static_cast<long>(w) * h;
  }
  a.ok = a.error.empty();
  return a;
}

// Unpacks an archive held in memory into a map from entry name to content. An archive that cannot
// be opened gives an empty map, which the callers notice when they look for an entry they need.
std::map<std::string, std::string> zipEntries(const void* data, std::size_t size) {
  std::map<std::string, std::string> out;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 leaves the buffer with the caller, so it must outlive the open archive. The entries are
  // copied out, so the result does not depend on it.
  zip_source_t* src = zip_source_buffer_create(data, size, 0, &err);
  if (!src) return out;
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!z) {
    // libzip takes over the source only when the open succeeds; after a failure it is still ours
    // to free. On success zip_close releases it.
    zip_source_free(src);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (!f) continue;
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    out[st.name] = bytes;
  }
  zip_close(z);
  return out;
}

}  // namespace

TEST(AssetPack, EverySoundOfTheTableIsAPlayableWav) {
  const json& table = manifest()["sounds"]["table"];
  std::map<std::string, int> perChannel;
  for (auto& row : table) {
    // Column 0 of a row is its channel and column 2 the file name without its extension.
    ++perChannel[row[0].get<std::string>()];
    fs::path p = kApp / "assets/sounds" / (row[2].get<std::string>() + ".wav");
    ASSERT_TRUE(fs::is_regular_file(p)) << row.dump();
    std::string bytes = readText(p);
    // An ASSERT, because substr(8, 4) below throws on a string shorter than 8 bytes.
    ASSERT_GT(bytes.size(), 44u + 800u) << p;  // a header and at least 20 ms of sound
    EXPECT_EQ(bytes.substr(0, 4), "RIFF") << p;
    EXPECT_EQ(bytes.substr(8, 4), "WAVE") << p;
  }
  // The three channel counts add up to this total, 4 + 31 + 44 = 79, so a row under any other
  // channel name makes one of these checks fail.
  EXPECT_EQ(table.size(), 79u);
  EXPECT_EQ(perChannel["music"], 4);
  EXPECT_EQ(perChannel["voice"], 31);
  EXPECT_EQ(perChannel["effects"], 44);
}

TEST(AssetPack, SoundsAreDistinct) {
  std::map<std::string, std::string> seen;  // content -> file
  for (auto& [file, recipe] : manifest()["sounds"]["files"].items()) {
    std::string bytes = readText(kApp / "assets/sounds" / (file + ".wav"));
    // emplace keeps the first file with a given content, so on a clash the iterator points at that
    // earlier file and the message can name both.
    auto [it, fresh] = seen.emplace(bytes, file);
    EXPECT_TRUE(fresh) << file << " sounds exactly like " << it->second;
  }
}

TEST(AssetPack, MenuAtlasHoldsEveryNameTheShellAndEngineUse) {
  Atlas menu = loadAtlas(kApp / "assets/menu/2x/menu.xml");
  ASSERT_TRUE(menu.ok) << menu.error;
  // The GPU keeps every pixel of a picture, used or not: the frames fill most of each. What only
  // the menu screen or only a chapter draws is on a picture of its own, so that it can leave the
  // GPU while the other shows.
  EXPECT_EQ(menu.picturePixelsOf.size(), 3u);
  // Whole-number form of "at least 80 percent": a picture of 1024 x 1024 has 1048576 pixels and
  // needs 838861 under frames. loadAtlas has already ruled out overlaps, so no pixel counts twice.
  for (auto& [file, pixels] : menu.picturePixelsOf)
    EXPECT_GE(menu.framePixelsOn[file] * 10, pixels * 8)
        << file << ": " << menu.framePixelsOn[file] << " of " << pixels;
  const std::map<std::string, std::string> pageOf = {{"menuBg", "menuScreen.png"},
                                                     {"menuMovieFrameDesert", "menuScreen.png"},
                                                     {"menuLevelFrameDarkLocked", "menuScreen.png"},
                                                     {"menuLevelFrameDark", "menu.png"},
                                                     {"menuIconSkip", "menu.png"},
                                                     {"menuIconPause", "menu.png"},
                                                     {"hudLeftController", "menuGame.png"},
                                                     {"walkMarker0001", "menuGame.png"}};
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((kApp / "assets/menu/2x/menu.xml").c_str()));
  for (auto& [name, file] : pageOf) {
    auto st = doc.child("TextureAtlas").find_child_by_attribute("SubTexture", "name", name.c_str());
    ASSERT_TRUE(st) << name;
    // Frames on the list's first picture carry no imagePath of their own, so the fallback stands
    // for that picture.
    EXPECT_EQ(st.attribute("imagePath").as_string("menu.png"), file) << name;
  }
  for (auto& n : manifest()["menu"]["required"]) EXPECT_TRUE(menu.names.count(n.get<std::string>())) << n;
  for (auto& [prefix, least] : manifest()["menu"]["requiredPrefixes"].items()) {
    int count = 0;
    // rfind with position 0 matches only at the start of the name; the comparison adds 1 or 0.
    for (auto& n : menu.names) count += n.rfind(prefix, 0) == 0;
    EXPECT_GE(count, least.get<int>()) << prefix;
  }
  // The tutorial marker's frame script sits on frame 28 of create + loop; the action button
  // pauses on frame 11 of its 12.
  int marker = 0, action = 0;
  for (auto& n : menu.names) {
    marker += n.rfind("tutorialMarkerCreate000", 0) == 0 || n.rfind("tutorialMarkerLoop000", 0) == 0;
    action += n.rfind("actionBtnAnim", 0) == 0;
  }
  // Counting from 0, frame 28 exists only if create and loop together have 29 frames. More are
  // allowed here, while the action button needs its exact count.
  EXPECT_GE(marker, 29);
  EXPECT_EQ(action, 12);
}

TEST(AssetPack, TheDotAndTheTutorialMarkerAreDrawnOnTheMiddleOfTheTilesTopFace) {
  // The tile places them by their frame's corner at fixed offsets (root units, y down); the top
  // face of its touch area, which its floor picture covers, has its middle at (64, 96). The
  // pictures are drawn at scale 1 (a pixel of the 2x atlas is a root unit).
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((kApp / "assets/menu/2x/menu.xml").c_str()));
  const struct {
    const char* name;
    double cornerX, cornerY;
  } placed[] = {
      {"walkMarker0001", 40, 46}, {"tutorialMarkerCreate00001", 12, -78}, {"tutorialMarkerLoop00015", 12, -78}};
  for (const auto& p : placed) {
    auto st = doc.child("TextureAtlas").find_child_by_attribute("SubTexture", "name", p.name);
    ASSERT_TRUE(st) << p.name;
    // frameX and frameY hold the shift with its sign turned, so subtracting them moves the picture
    // by the shift; an absent attribute reads as 0. For the dot, an unshifted picture 48 wide
    // gives 40 + 24 = 64.
    const double midX = p.cornerX - st.attribute("frameX").as_double() + st.attribute("width").as_double() / 2;
    const double midY = p.cornerY - st.attribute("frameY").as_double() + st.attribute("height").as_double() / 2;
    EXPECT_NEAR(midX, 64, 1) << p.name;
    EXPECT_NEAR(midY, 96, 1) << p.name;
  }
}

TEST(AssetPack, WorldAtlasesParseAndTilesHaveTheGridSize) {
  for (auto& [world, palette] : manifest()["worlds"]["list"].items()) {
    fs::path xml = kApp / "assets/worlds" / world / "2x" / (world + "Graphics.xml");
    Atlas a = loadAtlas(xml);
    ASSERT_TRUE(a.ok) << a.error;
    for (auto& n : manifest()["worldsRequired"])
      EXPECT_TRUE(a.names.count(expandWorld(n, world))) << world << ": " << n;
    pugi::xml_document doc;
    doc.load_file(xml.c_str());
    // Walks the XML a second time because the Atlas result keeps the names but not the size of
    // each frame.
    for (auto st : doc.child("TextureAtlas").children("SubTexture")) {
      std::string name = st.attribute("name").as_string();
      // 32 design units at scale 2, both diamond halves
      if (name.rfind("tile_" + world + "_", 0) == 0) {
        EXPECT_EQ(st.attribute("width").as_int(), 128) << name;
      }
    }
  }
}

TEST(AssetPack, FontsAreBitmapFontsWithTheirPage) {
  for (std::string name : {"menuFontRegular", "menuFontBold"}) {
    pugi::xml_document doc;
    fs::path xml = kApp / "assets/menu/2x" / (name + ".xml");
    ASSERT_TRUE(doc.load_file(xml.c_str())) << xml;
    auto font = doc.child("font");
    ASSERT_TRUE(font) << name;
    EXPECT_EQ(std::string(font.child("info").attribute("face").as_string()), name);
    // The page's file name is taken relative to the folder of the font's XML.
    fs::path page = xml.parent_path() / font.child("pages").child("page").attribute("file").as_string();
    EXPECT_TRUE(fs::is_regular_file(page)) << page;
    std::set<int> ids;
    for (auto c : font.child("chars").children("char")) ids.insert(c.attribute("id").as_int());
    // The printable ASCII characters, space to tilde, 95 in all. Further characters in the font
    // are fine.
    for (int c = 32; c < 127; ++c) EXPECT_TRUE(ids.count(c)) << name << " lacks " << c;
  }
}

TEST(AssetPack, MoviesAreMp4Files) {
  for (std::string m : {"intro", "outro", "gardenReveal_1", "coldReveal_1", "darkReveal_1"}) {
    std::string bytes = readText(kApp / "assets/movies" / (m + ".mp4"));
    ASSERT_GT(bytes.size(), 1000u) << m;
    // An MP4 starts with a box: 4 bytes of size, then the 4 letters of its type. The size check
    // above also keeps substr within the string.
    EXPECT_EQ(bytes.substr(4, 4), "ftyp") << m;
  }
}

TEST(AssetPack, CharactersHoldTheArmatureAnimationsAndOrbs) {
  for (auto& c : manifest()["characters"]) {
    std::string bytes = readText(kApp / c["file"].get<std::string>());
    auto entries = zipEntries(bytes.data(), bytes.size());
    ASSERT_TRUE(entries.count("skeleton.json")) << c["file"];
    EXPECT_TRUE(entries.count("atlas.png") && entries.count("atlas.xml"));
    json sk = json::parse(entries["skeleton.json"]);
    EXPECT_EQ(sk["format"], "orv-armature");
    const json* arm = nullptr;
    std::map<std::string, const json*> byName;
    // The map points into sk, so sk must stay unchanged while byName and arm are in use.
    for (auto& a : sk["armatures"]) byName[a["name"]] = &a;
    ASSERT_TRUE(byName.count("char_movement_set"));
    arm = byName["char_movement_set"];
    std::set<std::string> anims;
    for (auto& a : (*arm)["animations"]) anims.insert(a["name"]);
    bool hero = c["kind"] == "hero";
    EXPECT_TRUE(anims.count("stand_rb"));
    // Four directions, two actions and three phases make 24 names, such as walk_lt_start, walk_lt
    // and walk_lt_end. The second action depends on the kind: manipulation_ for a hero, block_ for
    // the others.
    for (std::string d : {"lt", "rt", "rb", "lb"})
      for (std::string base : {"walk_", hero ? "manipulation_" : "block_"})
        for (std::string end : {"_start", "", "_end"}) EXPECT_TRUE(anims.count(base + d + end)) << base + d + end;
    if (!hero) continue;
    // Follows each orb through two levels: the slot on the staff bone must show a nested armature
    // first, and the first slot of that armature must carry the expected name.
    for (auto [bone, slot] : {std::pair{"staff_energy", "orb_energy_bone"},
                              {"staff_transfer", "orb_transfer_bone"},
                              {"staff_absorb", "orb_absorb_bone"}}) {
      std::string child;
      for (auto& s : (*arm)["slots"])
        if (s["bone"] == bone && s["displays"][0]["type"] == "armature") child = s["displays"][0]["name"];
      ASSERT_TRUE(byName.count(child)) << bone;
      EXPECT_EQ((*byName[child])["slots"][0]["name"], slot);
    }
  }
}

TEST(AssetPack, EmbeddedParticleArchivesAndSplash) {
  std::set<std::string> ids;
  for (auto& p : manifest()["particles"]) {
    const orv::EmbeddedFile* f = orv::findEmbedded(p["name"].get<std::string>());
    ASSERT_NE(f, nullptr) << p["name"];
    auto entries = zipEntries(f->data, f->size);
    ASSERT_TRUE(entries.count("effect.json")) << p["name"];
    json effect = json::parse(entries["effect.json"]);
    EXPECT_EQ(effect["format"], "orv-particles");
    EXPECT_TRUE(entries.count(effect["atlas"]["image"].get<std::string>()));
    // Emitters are listed by entry name, so each must be packed in the same archive as the effect
    // that refers to it.
    for (auto& e : effect["emitters"]) EXPECT_TRUE(entries.count(e.get<std::string>())) << e;
    for (auto& id : p["ids"]) ids.insert(id);
  }
  EXPECT_EQ(manifest()["particles"].size(), 12u);
  // Distinct ids over all archives. With 12 archives and 15 ids, at least one archive has to list
  // more than one.
  EXPECT_EQ(ids.size(), 15u);
  EXPECT_EQ(orv::findEmbedded("nothing"), nullptr);
  const orv::EmbeddedFile* splash = orv::findEmbedded("BackgroundHD");
  ASSERT_NE(splash, nullptr);
  SDL_RWops* rw = SDL_RWFromConstMem(splash->data, static_cast<int>(splash->size));
  // The 1 makes IMG_Load_RW close the stream whether or not decoding works. The stream reads the
  // embedded bytes in place.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1200);  // the 600 x 1200 design area at the asset scale factor 2
  EXPECT_EQ(s->h, 2400);
  SDL_FreeSurface(s);
}

// Runs the generator again into a fresh folder and compares every file with the build's folder.
TEST(AssetPack, GenerationIsDeterministic) {
  fs::path gen = kApp.parent_path() / "tools/assetgen";
  if (!fs::exists(gen)) GTEST_SKIP() << "no generator at " << gen;
  // The process id keeps test programs running at the same time out of each other's folder; the
  // removal below clears what an earlier process with the same id may have left.
  fs::path tmp = fs::temp_directory_path() / ("orv_assetpack_" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  // Single quotes keep paths with spaces in one argument each.
  std::string cmd =
      "'" + gen.string() + "' --manifest '" + kManifest.string() + "' --out '" + tmp.string() + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (auto& e : fs::recursive_directory_iterator(tmp / "assets")) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), tmp);
    ASSERT_TRUE(fs::exists(kApp / rel)) << rel;
    // Compared with == inside EXPECT_TRUE so that a difference prints the file's name and not two
    // whole binary files.
    EXPECT_TRUE(readText(e.path()) == readText(kApp / rel)) << rel << " differs between two runs";
    ++compared;
  }
  // Without a minimum, a generator that wrote next to nothing would pass, since the loop would
  // have nothing to compare.
  EXPECT_GT(compared, 90);
  fs::remove_all(tmp);
}

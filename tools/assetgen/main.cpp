// assetgen: writes the placeholder application folder (atlases, fonts, sounds, movies,
// characters) and the embedded files (particle archives, splash picture) from tools/manifest.json.
//
//   assetgen [--manifest FILE] [--out APPDIR] [--embedded DIR] [--contact-sheet DIR]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Atlas.h"
#include "Canvas.h"
#include "Character.h"
#include "Font.h"
#include "Process.h"
#include "Recipe.h"
#include "Sound.h"
#include "Zip.h"

#ifndef ORV_MANIFEST
// Used only when the build doesn't define the macro. The path is relative, so it is looked up from
// the working directory; --manifest overrides either value.
#define ORV_MANIFEST "tools/manifest.json"
#endif

namespace fs = std::filesystem;
using nlohmann::json;
using namespace orv::tools;

namespace {

// Atomic because pool workers report failures while the main thread is still writing atlases. The
// total decides the exit status.
std::atomic<int> gFailures{0};

// Reports and counts but doesn't stop the run, so one broken entry leaves the others to be written
// and a single run can list several problems.
void fail(const std::string& what) {
  std::fprintf(stderr, "assetgen: %s\n", what.c_str());
  ++gFailures;
}

// Substitutes a binding into a recipe: "{key}" inside strings, and a whole string "@key" by the
// binding's value (colours, numbers, patterns).
json expand(const json& j, const json& binding) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Returns the bound value with its own JSON type, so "@key" can stand for a number or an
    // array. A lone "@" or an unknown key falls through and is treated as ordinary text.
    if (s.size() > 1 && s[0] == '@' && binding.contains(s.substr(1))) return binding[s.substr(1)];
    for (auto& [k, v] : binding.items()) {
      // Only string values can be spliced into text; a number or array in the binding is reachable
      // only through "@key".
      if (!v.is_string()) continue;
      std::string pat = "{" + k + "}";
      // The search restarts at the front after each replacement, so repeated placeholders are all
      // filled: with world = "ice", "{world}_to_{world}" becomes "ice_to_ice".
      for (std::size_t p; (p = s.find(pat)) != std::string::npos;) s.replace(p, pat.size(), v.get<std::string>());
    }
    return s;
  }
  if (j.is_array()) {
    json out = json::array();
    for (auto& x : j) out.push_back(expand(x, binding));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    // Object keys are copied as they are; only the values are expanded.
    for (auto& [k, v] : j.items()) out[k] = expand(v, binding);
    return out;
  }
  return j;
}

// Entries with a "for" list become one entry per binding; entries with "frames" become one
// picture per frame, named name0001, name0002, ...
void addEntries(Atlas& atlas, const json& entries, const json& outer) {
  for (auto& raw : entries) {
    std::vector<json> list;
    if (raw.contains("for")) {
      for (auto& b : raw["for"]) {
        // Starts from the outer binding, so a key in the "for" item overrides an outer key of the
        // same name, while the others, such as the world's palette, stay visible.
        json binding = outer;
        for (auto& [k, v] : b.items()) binding[k] = v;
        json e = raw;
        // Dropped before expansion, so the list is neither expanded with its own binding nor
        // handed on to the recipe.
        e.erase("for");
        list.push_back(expand(e, binding));
      }
    } else {
      list.push_back(expand(raw, outer));
    }
    for (auto& e : list) {
      std::string name = e.value("name", "");
      // Checked after expansion, because the name and shape may themselves come from placeholders.
      // A bad entry is counted and skipped, and its neighbours are still added.
      if (name.empty() || !knownShape(e.value("shape", ""))) {
        fail("bad atlas entry: " + e.dump());
        continue;
      }
      int frames = e.value("frames", 0);
      int shiftX = 0, shiftY = 0;
      // Anything other than an array of exactly two elements leaves the shift at 0, 0.
      if (auto s = e.find("shift"); s != e.end() && s->is_array() && s->size() == 2) {
        shiftX = (*s)[0].get<int>();
        shiftY = (*s)[1].get<int>();
      }
      if (frames <= 0) {
        atlas.add(name, drawRecipe(e), shiftX, shiftY);
        continue;
      }
      // "%0*d" pads but never cuts, so a frame number may outgrow the width. With the width held
      // to 8 and an int taking at most 10 digits, the suffix fits its 16 bytes.
      int digits = std::clamp(e.value("digits", 4), 1, 8);
      for (int i = 0; i < frames; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%0*d", digits, i + 1);
        // The cast avoids integer division. Four frames get the phases 0, 0.25, 0.5 and 0.75;
        // phase 1 is never drawn, so a loop doesn't show its first picture twice.
        atlas.add(name + suffix, drawRecipe(e, static_cast<double>(i) / frames), shiftX, shiftY);
      }
    }
  }
}

// The atlas must already be packed. The XML is written only after the picture was saved, and it
// names the picture without a directory because both lie in the same folder.
bool writeAtlas(const Atlas& atlas, const std::string& dir, const std::string& base) {
  fs::create_directories(dir);
  if (!atlas.render().savePng(dir + "/" + base + ".png")) return false;
  return writeFile(dir + "/" + base + ".xml", atlas.xml(base + ".png"));
}

// An empty sheetDir means no sheets were asked for, so callers needn't test for it. The title
// serves as both heading and file name.
void contact(const std::string& sheetDir, const Atlas& atlas, const std::string& title) {
  if (sheetDir.empty()) return;
  fs::create_directories(sheetDir);
  if (!atlas.contactSheet(title).savePng(sheetDir + "/" + title + ".png")) fail("contact sheet " + title);
}

// A small pool for the tasks that do not draw text (sounds, external programs).
class Pool {
 public:
  // All tasks must be added before run starts: the vector has no lock and the workers read it at
  // the same time.
  void add(std::function<void()> task) { tasks_.push_back(std::move(task)); }
  // Blocks until every task is done; the calling thread takes no task itself. The list isn't
  // cleared, so a second call would run the same tasks again.
  void run(unsigned workers) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
      threads.emplace_back([&] {
        // The atomic increment gives each index to exactly one worker, and whoever finishes first
        // takes the next, so a slow task doesn't hold up the rest. A worker ends once its index
        // reaches the size.
        for (std::size_t k; (k = next++) < tasks_.size();) tasks_[k]();
      });
    // The lambdas hold references to next and to this pool, so the threads have to end before this
    // function returns.
    for (auto& t : threads) t.join();
  }

 private:
  std::vector<std::function<void()>> tasks_;
};

void queueSounds(Pool& pool, const json& m, const std::string& out) {
  const json& s = m["sounds"];
  std::string dir = out + "/" + s.value("folder", "assets/sounds");
  fs::create_directories(dir);
  // Looked up once for all files. Without the program, voices are synthesized instead, so its
  // absence isn't a failure.
  bool espeak = haveProgram("espeak-ng");
  for (auto& item : s["files"].items()) {
    // Plain copies: older compilers cannot capture structured bindings in the lambda below.
    const std::string file = item.key();
    const json recipe = item.value();
    std::string path = dir + "/" + file + ".wav";
    std::string kind = recipe.value("kind", "effect");
    // Captures by copy, since the task runs after this function and its locals are gone.
    pool.add([=] {
      if (kind == "voice" && espeak) {
        std::vector<std::string> args{"espeak-ng",
                                      "-v",
                                      recipe.value("voice", "en"),
                                      "-s",
                                      std::to_string(recipe.value("speed", 150)),
                                      "-p",
                                      std::to_string(recipe.value("pitch", 50)),
                                      "-w",
                                      path,
                                      recipe.value("say", file)};
        // A plain PCM WAV header takes 44 bytes, so only a larger file holds sound. If the program
        // fails or writes just a header, control goes on to the synthesized replacement, which
        // writes to the same path.
        if (runProcess(args) == 0 && fs::exists(path) && fs::file_size(path) > 44) return;
      }
      std::vector<float> pcm;
      if (kind == "music")
        pcm = synthMusic(recipe);
      else if (kind == "voice")
        pcm = synthEffect(json{{"layers",
                                {{{"type", "arp"},
                                  {"f", recipe.value("f", 330.0)},
                                  {"dur", 0.9},
                                  {"notes", {0, 4, 7, 4, 0}},
                                  {"wave", "triangle"}}}}});
      else
        pcm = synthEffect(recipe);
      if (!writeWav(path, pcm)) fail("cannot write " + path);
    });
  }
}

void queueMovies(Pool& pool, const json& m, const std::string& out) {
  // Unlike speech, movies have no fallback, so a missing ffmpeg counts as one failure for the
  // whole set.
  if (!haveProgram("ffmpeg")) {
    fail("ffmpeg not found: no movies");
    return;
  }
  // Fetched here, on the calling thread, so that the tasks share a copied string and don't touch
  // the font cache from the workers.
  std::string font = FontCache::path(true);
  for (auto& mv : m["movies"]) {
    std::string path = out + "/" + mv.value("file", "");
    fs::create_directories(fs::path(path).parent_path());
    pool.add([=] {
      double d = mv.value("seconds", 3.0);
      std::string title = mv.value("title", "Movie"), sub = mv.value("subtitle", "");
      char dur[32];
      // This one text sets both the length of the colour source and the speed of the moving mark,
      // so the two agree.
      std::snprintf(dur, sizeof dur, "%.2f", d);
      // The text comes from our own manifest; drawtext still gets it through a file, so no
      // character of it can change the filter graph.
      std::string tfile = path + ".title.txt", sfile = path + ".sub.txt";
      writeFile(tfile, title);
      writeFile(sfile, sub.empty() ? std::string(" ") : sub);
      // The filters run in order: title, subtitle, a moving "o", then the fades over the finished
      // picture. The mark's x runs from 40 to w-80; for a 3-second movie 640 wide it is at 40 at
      // the start, 300 at 1.5 s and would reach 560 at 3 s. The fade-out starts at 2.6 s.
      std::string vf = "drawtext=fontfile=" + font + ":textfile=" + tfile +
                       ":fontcolor=white:fontsize=56:x=(w-tw)/2:y=(h-th)/2-30,"
                       "drawtext=fontfile=" +
                       font + ":textfile=" + sfile +
                       ":fontcolor=white@0.8:fontsize=24:x=(w-tw)/2:y=(h/2)+30,"
                       "drawtext=fontfile=" +
                       font + ":text=o:fontcolor=" + mv.value("accent", "yellow") + ":fontsize=40:x=40+(w-120)*t/" +
                       dur +
                       ":y=h-80,"
                       "fade=t=in:st=0:d=0.4,fade=t=out:st=" +
                       std::to_string(d - 0.4) + ":d=0.4";
      // "-y" overwrites an earlier movie without asking. Single-threaded encoding, the bitexact
      // flags and the dropped metadata keep run-dependent data out of the file, and "+faststart"
      // moves the index to the front so playback can begin before the whole file is read.
      std::vector<std::string> args{"ffmpeg",
                                    "-y",
                                    "-v",
                                    "error",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "color=c=" + mv.value("color", "0x202030") + ":s=640x360:r=25:d=" + dur,
                                    "-vf",
                                    vf,
                                    "-c:v",
                                    "libx264",
                                    "-preset",
                                    "veryfast",
                                    "-pix_fmt",
                                    "yuv420p",
                                    "-threads",
                                    "1",
                                    "-x264-params",
                                    "threads=1",
                                    "-fflags",
                                    "+bitexact",
                                    "-flags:v",
                                    "+bitexact",
                                    "-map_metadata",
                                    "-1",
                                    "-movflags",
                                    "+faststart",
                                    path};
      int rc = runProcess(args);
      // The text files are removed before the result is looked at, so a failed run doesn't leave
      // them beside the movies.
      fs::remove(tfile);
      fs::remove(sfile);
      if (rc != 0) fail("ffmpeg failed for " + path);
    });
  }
}

// A name against a pattern with at most a leading and a trailing '*' ("menuBg", "menuMovie*",
// "*Locked", "*Frame*").
bool matchesGlob(const std::string& glob, const std::string& name) {
  const bool anyHead = !glob.empty() && glob.front() == '*';
  // The size test keeps a lone "*" from counting as both head and tail. It is then a head with an
  // empty core, which matches every name.
  const bool anyTail = glob.size() > anyHead && glob.back() == '*';
  // The flags count as 0 or 1 here: "*Frame*" has 7 characters, so the core is the 5 from index 1,
  // "Frame".
  const std::string core = glob.substr(anyHead, glob.size() - anyHead - anyTail);
  if (anyHead && anyTail) return name.find(core) != std::string::npos;
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  if (anyTail) return name.rfind(core, 0) == 0;
  // The length is tested first because the sizes are unsigned and the subtraction would wrap for a
  // name shorter than the core.
  if (anyHead) return name.size() >= core.size() && name.compare(name.size() - core.size(), core.size(), core) == 0;
  return name == core;
}

void writeMenu(const json& m, const std::string& out, const std::string& sheets) {
  const json& menu = m["menu"];
  std::string dir = out + "/" + menu.value("folder", "assets/menu/2x");
  Atlas atlas;
  addEntries(atlas, menu["entries"], json::object());
  // What only one screen draws (the menu screen, a chapter) gets a picture of its own, which the
  // GPU can let go of while another screen shows; the rest (buttons, popups, the chapter card)
  // stays on the atlas's own picture, drawn everywhere.
  const std::string base = menu.value("atlas", "menu");
  std::vector<std::pair<Atlas, std::string>> pages;
  for (auto& page : menu.value("pages", json::array())) {
    std::vector<std::string> globs;
    for (auto& g : page.value("names", json::array())) globs.push_back(g.get<std::string>());
    Atlas own = atlas.split([&](const std::string& name) {
      return std::any_of(globs.begin(), globs.end(), [&](const std::string& g) { return matchesGlob(g, name); });
    });
    // A page whose patterns match nothing is left out, so no empty picture is written.
    if (!own.frames().empty()) pages.emplace_back(std::move(own), page.value("picture", ""));
  }
  // Done only after all splits, since the atlas is moved from here. The shared picture goes first
  // in the list and bears the atlas's base name.
  pages.insert(pages.begin(), {std::move(atlas), base});
  // Holds pointers into pages, so pages must not grow or shrink from here until the XML is
  // written.
  std::vector<std::pair<const Atlas*, std::string>> listed;
  fs::create_directories(dir);
  for (auto& [a, picture] : pages) {
    // Packing sets the places that the picture, the contact sheet and the shared XML all rely on,
    // so it comes before them.
    a.pack();
    if (picture.empty() || !a.render().savePng(dir + "/" + picture + ".png")) fail("menu atlas page " + picture);
    contact(sheets, a, picture);
    listed.emplace_back(&a, picture + ".png");
  }
  // One XML describes all the pages, so a frame can be found by name whichever picture it is on.
  if (!writeFile(dir + "/" + base + ".xml", Atlas::xml(listed))) fail("menu atlas");
  for (auto& f : m["fonts"])
    if (!writeBitmapFont(dir, f.value("name", ""), f.value("bold", false), f.value("size", 48)))
      fail("font " + f.dump());
}

// Lays the world's floor tiles out on the isometric grid of the engine (tile (x, y) stands at
// (64 (x - y), 32 (x + y)) pixels, its picture's top-left corner 64 left and 32 above that), with a
// few objects, drawn back to front, so a look shows whether the tiles join.
void tileLayout(const Atlas& atlas, const std::string& world, const std::string& path) {
  // Returns null for a name that isn't in the atlas; the callers then draw nothing, and a missing
  // tile shows as a gap.
  auto find = [&](const std::string& name) -> const Canvas* {
    const AtlasFrame* f = atlas.find(name);
    return f ? f->picture.get() : nullptr;
  };
  const int n = 7;
  // For n = 7 this gives 960 by 668. Tile centres run from x = 96 to 864, so tiles 128 wide leave
  // a margin of 32 on both sides; the space above and below is for standing objects and the
  // caption.
  Canvas c(n * 128 + 64, n * 64 + 220);
  c.fill([](double, double) { return true; }, Color{0.12f, 0.12f, 0.15f, 1});
  double ox = c.width() / 2.0, oy = 150;
  // A fixed seed gives the same mix of tiles each run, so two layouts can be compared by eye.
  std::uint32_t rng = 5;
  // Tiles with the same x + y lie on one screen row, and a larger sum lies lower. Going by sum
  // therefore draws the far rows first and lets nearer ones overlap them.
  for (int sum = 0; sum <= 2 * (n - 1); ++sum)
    for (int x = 0; x < n; ++x) {
      int y = sum - x;
      if (y < 0 || y >= n) continue;
      rng = rng * 1103515245u + 12345u;
      // Takes the upper bits, as the low bits of such a generator repeat after short periods. The
      // result is a variant from 1 to 4. The generator also advances for the special cells below,
      // so changing one of those doesn't alter the other tiles.
      std::string name = "tile_" + world + "_" + std::to_string(1 + (rng >> 16) % 4);
      if (x == 2 && y == 2) name = world + "_switch_on";
      if (x == 4 && y == 1) name = world + "_teleport";
      if (x == 1 && y == 5) name = world + "_trap";
      if (x == 5 && y == 5) name = "tile_" + world + "_cracked";
      // For example, tile (4, 1) has its centre at 480 + 64*3 = 672 and 150 + 32*5 = 310, so its
      // picture is drawn from (608, 278).
      double px = ox + 64.0 * (x - y), py = oy + 32.0 * (x + y);
      if (const Canvas* t = find(name)) c.draw(*t, static_cast<int>(px - 64), static_cast<int>(py - 32));
      // Centres the object sideways and puts its bottom edge 8 pixels below the tile's centre. It
      // is drawn right after its own tile, so tiles of later rows can cover it.
      auto stand = [&](const std::string& obj) {  // bottom centre on the tile centre
        if (const Canvas* o = find(obj))
          c.draw(*o, static_cast<int>(px - o->width() / 2.0), static_cast<int>(py - o->height() + 8));
      };
      if (x == 4 && y == 4) stand(world + "_crystal");
      if (x == 0 && y == 4) stand(world + "_lamp_on");
      if (x == 6 && y == 0) stand(world + "_deco_1");
    }
  c.text(world + ": tiles on the isometric grid", c.width() / 2.0, 24, 20, Color{1, 1, 1, 1}, true);
  if (!c.savePng(path)) fail("layout " + path);
}

void writeWorlds(const json& m, const std::string& out, const std::string& sheets) {
  const json& w = m["worlds"];
  for (auto& [world, palette] : w["list"].items()) {
    // The palette becomes the binding, so the same entry list is drawn once per world in that
    // world's colours.
    json binding = palette;
    // Set after the copy, so the key in the list wins over a "world" in the palette.
    binding["world"] = world;
    Atlas atlas;
    addEntries(atlas, w["entries"], binding);
    atlas.pack();
    // The folder and atlas names go through the same expansion as the entries: for a world "ice",
    // "{world}Graphics" gives "iceGraphics".
    std::string dir = expand(w.value("folder", "assets/worlds/{world}/2x"), binding).get<std::string>();
    std::string base = expand(w.value("atlas", "{world}Graphics"), binding).get<std::string>();
    if (!writeAtlas(atlas, out + "/" + dir, base)) fail("world atlas " + world);
    contact(sheets, atlas, base);
    // Runs after contact, which has already created the sheets folder.
    if (!sheets.empty()) tileLayout(atlas, world, sheets + "/" + base + "_layout.png");
  }
}

void writeCharacters(const json& m, const std::string& out, const std::string& sheets) {
  for (auto& c : m["characters"]) {
    std::string path = out + "/" + c.value("file", "");
    fs::create_directories(fs::path(path).parent_path());
    if (!writeCharacter(path, c, out + "/.assetgen-tmp")) fail("character " + path);
    if (!sheets.empty()) {
      fs::create_directories(sheets);
      // The last two preview poses depend on the kind: heroes show "manipulation", any other kind
      // shows "block".
      bool hero = c.value("kind", "hero") == "hero";
      std::vector<std::string> poses{"stand_lt",
                                     "stand_rt",
                                     "stand_rb",
                                     "stand_lb",
                                     "walk_rb",
                                     hero ? "manipulation_rb" : "block_rb",
                                     hero ? "manipulation_lt" : "block_lt"};
      if (!writeCharacterPreview(sheets + "/character_" + fs::path(path).stem().string() + ".png", c, poses))
        fail("character preview");
    }
  }
  // The scratch folder is shared by all characters, so it goes only after the last one.
  fs::remove_all(out + "/.assetgen-tmp");
}

void writeEmbedded(const json& m, const std::string& dir, const std::string& sheets) {
  fs::create_directories(dir);
  for (auto& p : m["particles"]) {
    std::string name = p.value("name", "");
    Atlas atlas;
    addEntries(atlas, p["frames"], json::object());
    atlas.pack();
    // The path is for a scratch picture. An empty result means failure, and only this effect is
    // skipped.
    auto atlasFiles = atlas.archiveEntries(dir + "/" + name + ".atlas.tmp.png");
    if (atlasFiles.empty()) {
      fail("particle atlas " + name);
      continue;
    }
    contact(sheets, atlas, "particles_" + name);
    // This becomes effect.json, the archive's index. Its values are the names of other entries, so
    // they must match the names the entries are stored under.
    json effect{{"format", "orv-particles"},
                {"version", 1},
                {"atlas", {{"image", "atlas.png"}, {"frames", "atlas.xml"}, {"scale", 1}}},
                {"emitters", json::array()}};
    std::vector<std::pair<std::string, Bytes>> entries;
    for (auto& e : p["emitters"]) {
      std::string ename = "emitters/" + e.value("name", "emitter") + ".json";
      // The name goes into the index and the blob into the entries together, so the index lists
      // just the emitters that the archive holds.
      effect["emitters"].push_back(ename);
      entries.push_back({ename, toBytes(e.dump(1))});
    }
    if (p.contains("state")) {
      effect["state"] = "state.json";
      entries.push_back({"state.json", toBytes(p["state"].dump(1))});
    }
    entries.insert(entries.begin(), atlasFiles.begin(), atlasFiles.end());
    // Inserted last and at the front, so the order is effect.json, atlas files, emitters, state.
    // The index is also turned into text only here, once the emitters and the optional state have
    // been added to it.
    entries.insert(entries.begin(), {"effect.json", toBytes(effect.dump(1))});
    if (!writeZip(dir + "/" + name + ".zip", entries)) fail("particle archive " + name);
  }
  const json& s = m["splash"];
  if (!drawRecipe(s)->savePng(dir + "/" + s.value("name", "BackgroundHD") + ".png")) fail("splash");
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifestPath = ORV_MANIFEST, out, embedded, sheets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own index, so the value isn't read as an option. A missing value gives
    // an empty string, which for the folder options means the same as leaving them out.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--manifest")
      manifestPath = next();
    else if (a == "--out")
      out = next();
    else if (a == "--embedded")
      embedded = next();
    else if (a == "--contact-sheet")
      sheets = next();
    else {
      std::fprintf(stderr, "usage: assetgen [--manifest FILE] [--out APPDIR] [--embedded DIR] [--contact-sheet DIR]\n");
      return 2;
    }
  }
  json m;
  try {
    std::ifstream f(manifestPath);
    // The flags make errors throw and let the manifest contain comments. A file that can't be
    // opened reads as empty input, which is a parse error too, so both cases end in the message
    // below.
    m = json::parse(f, nullptr, true, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: cannot read manifest %s: %s\n", manifestPath.c_str(), e.what());
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "assetgen: TTF_Init: %s\n", TTF_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  auto t0 = std::chrono::steady_clock::now();
  try {
    if (!embedded.empty()) writeEmbedded(m, embedded, sheets);
    if (!out.empty()) {
      Pool pool;
      queueSounds(pool, m, out);
      queueMovies(pool, m, out);
      // Sounds and movies run beside the atlas work, while drawing with fonts stays on this
      // thread. Workers are half the hardware threads, held between 2 and 6: 8 threads give 4, 32
      // give 6, and an unknown count of 0 gives 2.
      std::thread bg([&] { pool.run(std::max(2u, std::min(6u, std::thread::hardware_concurrency() / 2))); });
      writeMenu(m, out, sheets);
      writeWorlds(m, out, sheets);
      writeCharacters(m, out, sheets);
      // The background thread refers to the local pool, and its failures must be in the count
      // before the summary is printed.
      bg.join();
      // The particle sheets come only from writeEmbedded. When sheets are wanted without an
      // embedded folder, the files go to a temporary one that is then deleted; the comma keeps
      // both calls under the condition.
      if (!sheets.empty() && embedded.empty())
        writeEmbedded(m, out + "/.assetgen-embedded", sheets), fs::remove_all(out + "/.assetgen-embedded");
    }
  } catch (const std::exception& e) {
    fail(std::string("error: ") + e.what());
  }
  // Open fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  FontCache::closeAll();
  TTF_Quit();
  IMG_Quit();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("assetgen: done in %.2f s, %d failure(s)\n", secs, gFailures.load());
  // Gives 1 if anything was reported, even though the other files were written, so a build script
  // notices partial output.
  return gFailures ? 1 : 0;
}

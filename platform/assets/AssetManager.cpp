#include "platform/assets/AssetManager.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include "platform/assets/PictureDecoder.h"
#include "platform/assets/PictureHeader.h"
#include "platform/assets/PngRows.h"
#include "platform/core/Log.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/TextField.h"
#include "platform/xml/Xml.h"

namespace fs = std::filesystem;

namespace orv::platform {

namespace {

void diagnostic(const std::string& line) { logWarning("AssetManager : %s", line.c_str()); }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string baseName(const std::string& path) { return fs::path(path).stem().string(); }
std::string extensionOf(const std::string& path) { return lower(fs::path(path).extension().string()); }

bool isPicture(const std::string& ext) {
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".tga" || ext == ".gif";
}
bool isSound(const std::string& ext) { return ext == ".ogg" || ext == ".wav" || ext == ".mp3"; }
bool isXml(const std::string& ext) { return ext == ".xml" || ext == ".fnt"; }

TextureDataPtr fromSurface(SDL_Surface* loaded, double scale) {
  if (!loaded) return nullptr;
  // ABGR8888 is r, g, b, a in memory on little-endian machines: the layout TextureData keeps.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return nullptr;
  const int w = s->w, h = s->h;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  bool opaque = true;
  bool locked = SDL_MUSTLOCK(s) ? SDL_LockSurface(s) == 0 : true;
  if (locked) {
    for (int y = 0; y < h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
      std::uint8_t* out = px.data() + static_cast<std::size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x) {
        std::uint32_t a = row[x * 4 + 3];
        opaque = opaque && a == 255;
        for (int c = 0; c < 3; ++c) out[x * 4 + c] = static_cast<std::uint8_t>((row[x * 4 + c] * a + 127) / 255);
        out[x * 4 + 3] = static_cast<std::uint8_t>(a);
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
  if (!locked) return nullptr;
  auto data = std::make_shared<TextureData>(w, h, std::move(px), scale);
  data->opaque = opaque;
  return data;
}

}  // namespace

namespace {

// The header's kind and size when the picture may be decoded; nullopt with the reason otherwise.
std::optional<PictureHeader> checkPicture(const std::uint8_t* bytes, std::size_t size, bool tgaByName,
                                          std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<PictureHeader> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (!bytes || size == 0) return fail("empty");
  if (size > MAX_PICTURE_FILE_BYTES) return fail(std::to_string(size) + " bytes is more than a picture may have");
  const auto header = readPictureHeader(bytes, size, tgaByName);
  if (!header) return fail("not a picture of a known kind");
  const std::int64_t side = maxPictureSide();
  if (header->width <= 0 || header->height <= 0 || header->width > side || header->height > side ||
      header->width * header->height > MAX_PICTURE_PIXELS)
    return fail(std::to_string(header->width) + " x " + std::to_string(header->height) +
                " pixels is larger than a texture may be (" + std::to_string(side) + " a side, " +
                std::to_string(MAX_PICTURE_PIXELS) + " in all)");
  return header;
}

TextureDataPtr decode(const std::uint8_t* bytes, std::size_t size, double scale, bool tgaByName, std::string* why) {
  auto fail = [&](std::string reason) -> TextureDataPtr {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  const auto header = checkPicture(bytes, size, tgaByName, why);
  if (!header) return nullptr;
  const std::int64_t side = maxPictureSide();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return fail(SDL_GetError());
  // The kind the header told, so that no other decoder is tried on the bytes.
  auto data = fromSurface(IMG_LoadTyped_RW(rw, 1, header->type), scale);
  if (!data) return fail(std::string("does not decode: ") + SDL_GetError());
  // A decoder that disagrees with its header must not slip past the limits.
  if (data->widthPx() > side || data->heightPx() > side) return fail("decoded larger than its header says");
  data->releaseAfterUpload = true;
  return data;
}

}  // namespace

namespace {

// A picture file's bytes, or nullptr with the reason.
std::shared_ptr<const std::vector<std::uint8_t>> readPictureFile(const std::string& path, std::string* why) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    if (why) *why = "not a regular file";
    return nullptr;
  }
  const auto size = fs::file_size(path, ec);
  if (ec || size > MAX_PICTURE_FILE_BYTES) {
    if (why) *why = ec ? ec.message() : std::to_string(size) + " bytes is more than a picture may have";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
    if (why) *why = "cannot be read";
    return nullptr;
  }
  return bytes;
}

// A PNG picture from its decode (made here or on the worker): its rows kept until the upload.
TextureDataPtr fromPngDecode(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes, PngRows::Decoded decoded,
                             const PictureHeader& header, double scale, std::string* why) {
  bool interlaced = false;
  std::string reason;
  auto rows = PngRows::fromDecoded(bytes, std::move(decoded), &reason, &interlaced);
  if (rows) {
    if (rows->width() != header.width || rows->height() != header.height) {
      if (why) *why = "decoded larger than its header says";
      return nullptr;
    }
    const bool opaque = rows->opaque();
    auto data = std::make_shared<TextureData>(rows->width(), rows->height(), std::move(rows), scale);
    data->releaseAfterUpload = true;
    data->opaque = opaque;
    return data;
  }
  // Interlaced rows are whole only after the last pass: that kind is decoded whole.
  if (interlaced) return decode(bytes->data(), bytes->size(), scale, false, why);
  if (why) *why = reason;
  return nullptr;
}

}  // namespace

TextureDataPtr loadTextureData(const std::string& path, double scale, std::string* why) {
  const auto bytes = readPictureFile(path, why);
  if (!bytes) return nullptr;
  const bool tga = extensionOf(path) == ".tga";
  const auto header = checkPicture(bytes->data(), bytes->size(), tga, why);
  if (!header) return nullptr;
  if (std::string_view(header->type) == "PNG")
    return fromPngDecode(bytes, PngRows::decode(*bytes), *header, scale, why);
  return decode(bytes->data(), bytes->size(), scale, tga, why);
}

TextureDataPtr loadTextureDataFromMemory(const void* bytes, std::size_t size, double scale, std::string* why) {
  return decode(static_cast<const std::uint8_t*>(bytes), size, scale, false, why);
}

namespace {

// The picture a list names is looked for beside the list, by its file name only: a list cannot
// reach outside its own folder.
std::string pictureBeside(const std::string& listPath, const std::string& named) {
  std::string file = fs::path(named).filename().string();
  if (file.empty() || file == "." || file == "..") file = fs::path(listPath).stem().string() + ".png";
  return (fs::path(listPath).parent_path() / file).string();
}

// The pictures of a queue in the order its steps take them: a picture at its own step, or at the
// step of the atlas or font list before it that names it (an atlas's pages all at its step).
std::vector<std::string> picturesInNeedOrder(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](std::string p) {
    if (seen.insert(p).second) out.push_back(std::move(p));
  };
  for (const auto& path : paths) {
    const std::string ext = extensionOf(path);
    if (isPicture(ext)) add(path);
    if (!isXml(ext)) continue;
    auto text = xml::readFile(path);
    pugi::xml_document doc;
    std::string error;
    if (!text || !xml::parse(doc, *text, error)) continue;
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) == "TextureAtlas") {
      add(pictureBeside(path, root.attribute("imagePath").value()));
      for (const auto& sub : root.children("SubTexture"))
        if (const char* file = sub.attribute("imagePath").value(); *file) add(pictureBeside(path, file));
    } else if (std::string_view(root.name()) == "font") {
      add(pictureBeside(path, root.child("pages").child("page").attribute("file").value()));
    }
  }
  return out;
}

}  // namespace

struct AssetManager::Impl {
  struct Item {
    std::string path, name;
  };
  struct Run {
    std::vector<Item> items;
    std::size_t done = 0;
    std::function<void(double)> onProgress;
  };

  std::vector<Item> queue;  // enqueued, not yet handed to a run
  std::deque<Run> runs;     // loadQueue calls, in order
  std::map<std::string, TexturePtr> textures;
  std::map<std::string, TextureAtlasPtr> atlases;
  std::map<std::string, std::string> sounds;
  std::map<std::string, BitmapFontPtr> fonts;  // registered by this manager
  // Pictures loaded during a run by full path: an atlas or font XML may come before its picture
  // in name order (".fnt" < ".png"), and the picture's own step must not load it again.
  std::map<std::string, TexturePtr> loadedPictures;
  std::set<std::string> consumedPictures;
  // Bumped by purge(): a callback run inside a step (onSoundLoaded) may drop the runs.
  std::uint64_t generation = 0;
  // PNG files queued and being decoded on the worker, by full path. The step that needs one
  // takes it from here, waiting for it if need be: the step ends in the frame it always did, so
  // a load takes the frames it took when the step decoded the file itself (the game's timing
  // counts frames), while the decode has been going on since the file was queued. Dropping an
  // entry drops its result.
  struct Decode {
    DecodeJobPtr job;
    PictureHeader header;
  };
  std::map<std::string, Decode> decodes;
  // Decoding time of this pump's steps that the worker spent ahead of them: charged to the pump's
  // budget as if the steps had decoded here, so that a load keeps the pace in frames it had.
  double chargedMs = 0;

  // A file, or every file of a folder (recursively, in name order), at the end of the queue.
  void add(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> entries;
      for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
      std::sort(entries.begin(), entries.end(),
                [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
      for (const auto& e : entries) {
        std::string name = e.filename().string();
        if (!name.empty() && name[0] == '.') continue;  // hidden files of the file system
        // Linked folders are not followed: a link to a parent would never end.
        if (fs::is_symlink(fs::symlink_status(e, ec)) && fs::is_directory(e, ec)) continue;
        if (fs::is_directory(e, ec))
          add(e.string());
        else
          queue.push_back({e.string(), baseName(e.string())});
      }
      return;
    }
    // A missing file stays in the queue: its step reports the failure and counts as done.
    queue.push_back({path, baseName(path)});
  }

  // The PNG files of the queue from `first` on go to the worker as they are queued, in the order
  // their steps take them, so that they are decoded while the program goes on (the splash, the
  // frames before their steps); a file that cannot be read or that its header refuses is left to
  // its step.
  void decodeAhead(std::size_t first) {
    std::vector<std::string> paths;
    for (std::size_t i = first; i < queue.size(); ++i) paths.push_back(queue[i].path);
    decodeAhead(paths);
  }
  void decodeAhead(const std::vector<std::string>& paths) {
    for (const auto& path : picturesInNeedOrder(paths)) {
      if (extensionOf(path) != ".png" || decodes.count(path)) continue;
      auto bytes = readPictureFile(path, nullptr);
      if (!bytes) continue;
      const auto header = checkPicture(bytes->data(), bytes->size(), false, nullptr);
      if (!header || std::string_view(header->type) != "PNG") continue;
      decodes[path] = {PictureDecoder::instance().submit(std::move(bytes)), *header};
    }
  }
};

AssetManager::AssetManager(double scaleFactor)
    : impl_(std::make_unique<Impl>()), scaleFactor_(scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1) {}

namespace {
// Drops only the fonts that are still the ones this manager registered.
void unregisterOwn(std::map<std::string, BitmapFontPtr>& fonts) {
  for (const auto& [n, f] : fonts)
    if (FontRegistry::get(n) == f) FontRegistry::unregisterFont(n);
  fonts.clear();
}
}  // namespace

AssetManager::~AssetManager() { unregisterOwn(impl_->fonts); }

void AssetManager::enqueue(const std::string& path) {
  const std::size_t first = impl_->queue.size();
  impl_->add(path);
  impl_->decodeAhead(first);
}

void AssetManager::enqueueWithName(const std::string& path, const std::string& name) {
  impl_->queue.push_back({path, name});
  impl_->decodeAhead(impl_->queue.size() - 1);
}

void AssetManager::decodeAhead(const std::vector<std::string>& paths) { impl_->decodeAhead(paths); }

int AssetManager::numQueuedAssets() const {
  std::size_t n = impl_->queue.size();
  for (const auto& r : impl_->runs) n += r.items.size() - r.done;
  return static_cast<int>(n);
}

void AssetManager::loadQueue(std::function<void(double)> onProgress) {
  Impl::Run run;
  run.items = std::move(impl_->queue);
  impl_->queue.clear();
  run.onProgress = std::move(onProgress);
  impl_->runs.push_back(std::move(run));
}

void AssetManager::loadQueueSync(std::function<void(double)> onProgress) {
  loadQueue(std::move(onProgress));
  while (pump(1e9)) {
  }
}

bool AssetManager::isLoading() const { return !impl_->runs.empty(); }

bool AssetManager::pump(double budgetMs) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  impl_->chargedMs = 0;
  bool first = true;
  while (!impl_->runs.empty()) {
    if (!first &&
        std::chrono::duration<double, std::milli>(clock::now() - start).count() + impl_->chargedMs >= budgetMs)
      break;
    first = false;
    Impl::Run& run = impl_->runs.front();
    if (run.done < run.items.size()) {
      Impl::Item item = run.items[run.done];
      const std::uint64_t gen = impl_->generation;
      loadItem(item.path, item.name);
      if (gen != impl_->generation) continue;  // purged meanwhile: `run` is gone
      ++run.done;
    }
    const bool finished = run.done >= run.items.size();
    // The last report is exactly 1, whatever the division gives; an empty queue reports 1 at once.
    double ratio = finished ? 1.0 : static_cast<double>(run.done) / static_cast<double>(run.items.size());
    auto cb = run.onProgress;
    std::vector<Impl::Item> finishedItems;
    if (finished) {
      finishedItems = std::move(run.items);
      impl_->runs.pop_front();
      if (impl_->runs.empty()) {
        impl_->loadedPictures.clear();
        impl_->consumedPictures.clear();
        // Decodes that no step of the run took (a list that did not parse named them).
        for (const auto& item : finishedItems) impl_->decodes.erase(item.path);
      }
    }
    // Called last: the callback may enqueue, load again or purge.
    if (cb) cb(ratio);
  }
  return !impl_->runs.empty();
}

TexturePtr AssetManager::loadPicture(const std::string& path, const std::string& forList) {
  // Failures are remembered too: a picture that an atlas list and its own step both name is
  // decoded, or refused, once.
  auto it = impl_->loadedPictures.find(path);
  if (it != impl_->loadedPictures.end()) return it->second;
  std::string why;
  TextureDataPtr data;
  auto pending = impl_->decodes.find(path);
  if (pending != impl_->decodes.end()) {
    Impl::Decode d = std::move(pending->second);
    impl_->decodes.erase(pending);
    const auto start = std::chrono::steady_clock::now();
    PngRows::Decoded decoded = d.job->take();
    const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The pump's budget counts what this step cost, wherever its decode ran.
    impl_->chargedMs += std::max(0.0, decoded.ms - waited);
    data = fromPngDecode(d.job->bytes(), std::move(decoded), d.header, scaleFactor_, &why);
  } else {
    data = loadTextureData(path, scaleFactor_, &why);
  }
  // Decoded and not drawn yet: the renderer may send it to the GPU in slices before its first draw.
  if (data && data->pixelSource()) TextureData::uploadAhead(data);
  TexturePtr t = data ? Texture::fromData(std::move(data)) : nullptr;
  if (!t) diagnostic("picture refused - " + path + ": " + why + (forList.empty() ? "" : " (for " + forList + ")"));
  impl_->loadedPictures[path] = t;
  return t;
}

void AssetManager::loadItem(const std::string& path, const std::string& name) {
  const std::string ext = extensionOf(path);
  std::error_code ec;
  if (isPicture(ext)) {
    if (impl_->consumedPictures.count(path)) return;  // already part of an atlas or a font
    if (!fs::is_regular_file(path, ec)) return diagnostic("file not found - " + path);
    TexturePtr t = loadPicture(path);
    if (!t) return;  // loadPicture said why
    impl_->textures[name] = t;
    return;
  }
  if (isSound(ext)) {
    if (!fs::is_regular_file(path, ec)) return diagnostic("file not found - " + path);
    impl_->sounds[name] = path;
    if (onSoundLoaded) onSoundLoaded(name, path);
    return;
  }
  if (!isXml(ext)) {
    // A queued folder that does not exist ends here: said once, it counts as done.
    if (!fs::exists(path, ec)) diagnostic("folder not found - " + path);
    return;  // other files in an asset folder are not ours
  }
  std::string why;
  auto text = xml::readFile(path, &why);
  if (!text) return diagnostic(why == "not found" ? "file not found - " + path : "file refused - " + path + ": " + why);
  pugi::xml_document doc;
  std::string error;
  if (!xml::parse(doc, *text, error)) return diagnostic("XML does not parse - " + path + ": " + error);
  const std::string root = doc.document_element().name();

  // The picture a list names is looked for beside the list, by its file name only: a list cannot
  // reach outside its own folder.
  auto picturePath = [&](const std::string& named) { return pictureBeside(path, named); };
  auto takePicture = [&](const std::string& pic) -> TexturePtr {
    const bool known = impl_->loadedPictures.count(pic) != 0;
    TexturePtr t = loadPicture(pic, path);
    if (!t) {
      if (known) diagnostic("no picture for " + path);  // the refusal was said when it came
      return nullptr;
    }
    impl_->consumedPictures.insert(pic);
    // A picture loaded on its own step under the same name is the atlas's now.
    auto single = impl_->textures.find(baseName(pic));
    if (single != impl_->textures.end() && single->second == t) impl_->textures.erase(single);
    return t;
  };

  if (root == "TextureAtlas") {
    std::string pic = picturePath(doc.document_element().attribute("imagePath").value());
    TexturePtr t = takePicture(pic);
    if (!t) return;
    auto atlas =
        TextureAtlas::fromXml(*text, t, [&](const std::string& file) { return takePicture(picturePath(file)); });
    if (!atlas) return diagnostic("atlas does not parse - " + path);
    impl_->atlases[name] = atlas;
    return;
  }
  if (root == "font") {
    pugi::xml_node page = doc.document_element().child("pages").child("page");
    std::string pic = picturePath(page.attribute("file").value());
    TexturePtr t = takePicture(pic);
    if (!t) return;
    // Glyphs are drawn far smaller than the page on small screens.
    if (t->data()) t->data()->mipmaps = true;
    auto font = BitmapFont::fromXml(*text, t);
    if (!font) return diagnostic("font does not parse - " + path);
    FontRegistry::registerFont(name, font);
    impl_->fonts[name] = font;
    return;
  }
  diagnostic("XML is neither an atlas nor a font - " + path);
}

TexturePtr AssetManager::findTexture(const std::string& name) const {
  auto it = impl_->textures.find(name);
  if (it != impl_->textures.end()) return it->second;
  for (const auto& [atlasName, atlas] : impl_->atlases)
    if (auto t = atlas->getTexture(name)) return t;
  return nullptr;
}

TexturePtr AssetManager::getTexture(const std::string& name) const {
  TexturePtr t = findTexture(name);
  if (!t) diagnostic("texture not found - " + name);
  return t;
}

bool AssetManager::hasTexture(const std::string& name) const { return findTexture(name) != nullptr; }

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
  std::set<std::string> names;  // a name in two places counts once (the lookup order decides which)
  for (auto it = impl_->textures.lower_bound(prefix); it != impl_->textures.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    names.insert(it->first);
  }
  for (const auto& [atlasName, atlas] : impl_->atlases)
    for (auto& n : atlas->getNames(prefix)) names.insert(std::move(n));
  return {names.begin(), names.end()};
}

std::vector<TexturePtr> AssetManager::getTextures(const std::string& prefix) const {
  std::vector<TexturePtr> out;
  for (const auto& n : getTextureNames(prefix)) out.push_back(findTexture(n));
  return out;
}

TextureAtlasPtr AssetManager::getTextureAtlas(const std::string& name) const {
  auto it = impl_->atlases.find(name);
  return it == impl_->atlases.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getTextureAtlasNames() const {
  std::vector<std::string> out;
  for (const auto& [n, a] : impl_->atlases) out.push_back(n);
  return out;
}

void AssetManager::addTexture(const std::string& name, TexturePtr t) {
  if (t) impl_->textures[name] = std::move(t);
}

void AssetManager::removeTextureAtlas(const std::string& name) { impl_->atlases.erase(name); }

std::string AssetManager::getSoundPath(const std::string& name) const {
  auto it = impl_->sounds.find(name);
  return it == impl_->sounds.end() ? std::string() : it->second;
}

std::vector<std::string> AssetManager::getSoundNames() const {
  std::vector<std::string> out;
  for (const auto& [n, p] : impl_->sounds) out.push_back(n);
  return out;
}

void AssetManager::purge() {
  ++impl_->generation;
  unregisterOwn(impl_->fonts);
  impl_->textures.clear();
  impl_->atlases.clear();
  impl_->sounds.clear();
  impl_->queue.clear();
  impl_->runs.clear();
  impl_->loadedPictures.clear();
  impl_->consumedPictures.clear();
  impl_->decodes.clear();
}

}  // namespace orv::platform

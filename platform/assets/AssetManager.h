#pragma once
// Loads pictures, texture atlases (PNG + XML frame list), bitmap fonts (BMFont XML + PNG) and
// sounds from files and folders, in steps with a progress ratio; looks textures up by name or
// name prefix (in name order). A file that fails to load is a diagnostic and counts as done.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/assets/TextureAtlas.h"
#include "platform/display/Texture.h"

namespace orv::platform {

// Decodes a PNG, JPEG, BMP, GIF or TGA picture into premultiplied RGBA; nullptr on failure, with
// the reason in `why`. The size is read from the header first: a picture larger than
// maxPictureSide() on a side or than MAX_PICTURE_PIXELS in all is refused before any decoding,
// and so is a file whose kind the header does not tell. A PNG file is checked and decoded in one
// pass; its rows are kept until the renderer has uploaded them, then only its encoded bytes.
TextureDataPtr loadTextureData(const std::string& path, double scale, std::string* why = nullptr);
TextureDataPtr loadTextureDataFromMemory(const void* bytes, std::size_t size, double scale, std::string* why = nullptr);

// 64 MiB of pixels: four times the largest picture the game ships.
constexpr std::int64_t MAX_PICTURE_PIXELS = 4096 * 4096;
// Picture files are read whole before decoding; no picture of the game comes near this.
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 64u << 20;

class AssetManager {
 public:
  explicit AssetManager(double scaleFactor = 1);
  ~AssetManager();

  double scaleFactor() const { return scaleFactor_; }

  // Queues a file or a folder (every file inside, recursively, in name order). Pictures with an
  // XML of the same base name become atlases, XML with a <font> root become bitmap fonts,
  // .ogg/.wav/.mp3 become sounds under their base name.
  void enqueue(const std::string& path);
  void enqueueWithName(const std::string& path, const std::string& name);
  int numQueuedAssets() const;
  // Loads the queue one file per step; `onProgress` gets ratios in (0, 1], the last exactly 1.
  // Steps run from `pump()` (the application calls it each frame) so loading never blocks a
  // frame for long; `loadQueueSync` loads everything within the call. PNG files are decoded on
  // the picture decoder's worker from the moment they are queued; a step whose picture is not
  // decoded yet waits for it.
  void loadQueue(std::function<void(double)> onProgress);
  void loadQueueSync(std::function<void(double)> onProgress = {});
  bool isLoading() const;
  // Starts decoding the PNG pictures of these files (pictures, or the atlas and font lists that
  // name them) on the worker, for a load that will queue them later (while a fade or a movie
  // shows). Their rows stay held until that load takes them, or until purge().
  void decodeAhead(const std::vector<std::string>& paths);
  // Runs up to `budgetMs` of load steps. Returns true while work remains.
  bool pump(double budgetMs = 8);

  // nullptr and one diagnostic line when no atlas or picture has the name (callers decide).
  TexturePtr getTexture(const std::string& name) const;
  // The same lookup without the diagnostic.
  bool hasTexture(const std::string& name) const;
  // Textures whose names begin with `prefix`, in name order, over all atlases and pictures.
  std::vector<TexturePtr> getTextures(const std::string& prefix = "") const;
  std::vector<std::string> getTextureNames(const std::string& prefix = "") const;
  TextureAtlasPtr getTextureAtlas(const std::string& name) const;
  std::vector<std::string> getTextureAtlasNames() const;
  void addTexture(const std::string& name, TexturePtr t);
  void removeTextureAtlas(const std::string& name);
  // Sound files by name (the audio module decodes them); empty when unknown.
  std::string getSoundPath(const std::string& name) const;
  std::vector<std::string> getSoundNames() const;
  void purge();

  // Called for every sound file loaded (the audio module registers itself here).
  std::function<void(const std::string& name, const std::string& path)> onSoundLoaded;

 private:
  void loadItem(const std::string& path, const std::string& name);
  // `forList`: the atlas or font list that names the picture, for the diagnostic.
  TexturePtr loadPicture(const std::string& path, const std::string& forList = "");
  TexturePtr findTexture(const std::string& name) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  double scaleFactor_;
};

}  // namespace orv::platform

#pragma once
// Loads a character file (from a path or from bytes) and builds armatures from it. Loading is
// asynchronous like a file load: completion comes on a later pass of the one-shot timers, never
// within the request; a missing or broken file completes with failure. Disposing the factory
// cancels a pending completion and lets go of the file's data and textures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/armature/Armature.h"
#include "platform/armature/CharacterFile.h"

namespace orv::platform {

class ArmatureFactory {
 public:
  using Callback = std::function<void(bool ok)>;

  ArmatureFactory() = default;
  ~ArmatureFactory();
  ArmatureFactory(const ArmatureFactory&) = delete;
  ArmatureFactory& operator=(const ArmatureFactory&) = delete;

  // Reads a regular file at `path` (the caller confines the path to the application folder).
  void loadFile(const std::string& path, Callback onComplete);
  void loadBytes(std::vector<std::uint8_t> bytes, Callback onComplete);
  bool isLoading() const { return loading_; }
  bool isLoaded() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  const CharacterFilePtr& file() const { return file_; }

  // nullptr (diagnostic) before a load, or when the file has no armature of that name.
  ArmaturePtr buildArmature(const std::string& name) const;

  void dispose();

 private:
  void start(Callback onComplete, std::function<std::vector<std::uint8_t>(std::string&)> read);
  void finish(std::uint64_t generation);
  std::function<std::vector<std::uint8_t>(std::string&)> read_;
  Callback onComplete_;
  CharacterFilePtr file_;
  std::string error_;
  std::uint64_t generation_ = 0;
  bool loading_ = false;
};

}  // namespace orv::platform

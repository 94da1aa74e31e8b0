#include "platform/runtime/Runtime.h"

#include <SDL.h>

#include <filesystem>

#include "platform/store/LocalStore.h"

namespace orv::platform {

namespace fs = std::filesystem;

namespace {
std::string& appDirSetting() {
  static std::string dir;
  return dir;
}
}  // namespace

void Runtime::setApplicationDirectory(const std::string& dir) { appDirSetting() = dir; }

std::string Runtime::applicationDirectory() {
  std::string& dir = appDirSetting();
  if (dir.empty()) {
    char* base = SDL_GetBasePath();
    // Built, then moved in: g++ 12 at -O2 warns falsely of an overlapping copy in the inlined
    // assignment from a C string (-Wrestrict, gone in g++ 13).
    dir = std::string(base ? base : ".");
    SDL_free(base);
  }
  return dir;
}

std::string Runtime::documentsDirectory() { return resolve(LocalStore::dataDir(), "Documents"); }

std::string Runtime::storageDirectory() { return LocalStore::dataDir(); }

std::string Runtime::resolve(const std::string& dir, const std::string& name) {
  // The name must be relative: an absolute one replaces the folder instead of being joined to it.
  return (fs::path(dir) / name).string();
}

bool Runtime::fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Runtime::setExcludedFromBackup(const std::string&, bool) { return true; }

void Runtime::finishGarbageCollectionIfImminent(double) {}

namespace {
std::function<void()>& collector() {
  static std::function<void()> c;
  return c;
}
}  // namespace

void Runtime::collectGarbage() {
  // Runs a copy, so the collector may replace or remove itself while it runs.
  if (auto c = collector()) c();
}

void Runtime::setCollector(std::function<void()> c) { collector() = std::move(c); }

}  // namespace orv::platform

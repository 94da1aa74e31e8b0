#include "platform/store/LocalStore.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv::platform {

namespace fs = std::filesystem;

namespace {

std::string& dataDirSetting() {
  static std::string dir;
  return dir;
}

// Writes `text` to `path` so that a crash at any moment leaves the old file or the new one. The
// temporary name is fixed, so a crash leaves at most one stray file, replaced by the next write.
bool writeAtomically(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = path.parent_path() / ("." + path.filename().string() + ".tmp");
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "store: cannot write %s (%s)\n", tmp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "store: cannot write %s (%s)\n", path.c_str(), std::strerror(errno));
    fs::remove(tmp, ec);
    return false;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace

void LocalStore::setDataDir(const std::string& dir) { dataDirSetting() = dir; }

std::string LocalStore::dataDir() {
  std::string& dir = dataDirSetting();
  if (dir.empty()) {
    if (char* pref = SDL_GetPrefPath("orrinvale", "Orrinvale")) {
      dir = pref;
      SDL_free(pref);
    } else {
      dir = "orrinvale-data";
      std::fprintf(stderr, "store: no preference path (%s); using ./%s\n", SDL_GetError(), dir.c_str());
    }
  }
  return dir;
}

bool LocalStore::validName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

LocalStore::LocalStore(const std::string& name) : name_(name), persistent_(validName(name)) {
  if (!persistent_) std::fprintf(stderr, "store: invalid store name \"%s\"; kept in memory only\n", name.c_str());
  reload();
}

std::string LocalStore::path() const {
  return persistent_ ? (fs::path(dataDir()) / (name_ + ".json")).string() : std::string();
}

void LocalStore::reload() {
  data_ = Json::object();
  if (!persistent_) return;
  std::ifstream in(path(), std::ios::binary);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  Json parsed = Json::parse(ss.str(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object())
    data_ = std::move(parsed);
  else
    std::fprintf(stderr, "store: %s does not hold a store; opened empty\n", path().c_str());
}

bool LocalStore::has(const std::string& key) const { return data_.contains(key); }

LocalStore::Json LocalStore::get(const std::string& key) const {
  auto it = data_.find(key);
  return it == data_.end() ? Json() : *it;
}

bool LocalStore::set(const std::string& key, Json value) {
  data_[key] = std::move(value);
  return flush();
}

bool LocalStore::remove(const std::string& key) {
  data_.erase(key);
  return flush();
}

bool LocalStore::clear() {
  data_ = Json::object();
  return flush();
}

bool LocalStore::flush() {
  if (!persistent_) return true;
  // Invalid UTF-8 in a string must not make the write throw: replace it.
  return writeAtomically(path(), data_.dump(1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace orv::platform

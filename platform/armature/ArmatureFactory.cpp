/*
 * Loads a character file in two steps and builds armatures from the result. Both load methods pass
 * a reader to start(), which stores it and sets a zero-delay timer; finish() then reads, parses
 * and reports on that later pass. A new load or dispose() raises the generation, so an older
 * request can no longer complete.
 */
#include "platform/armature/ArmatureFactory.h"

#include <SDL.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/clock/Timers.h"
#include "platform/core/Log.h"

namespace orv::platform {

namespace {
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

// Failure is told by `error`, not by the empty result, which an empty file gives too. A path with
// a NUL inside is refused because c_str() would end there.
std::vector<std::uint8_t> readRegularFile(const std::string& path, std::string& error) {
  struct stat st {};
  if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file: " + path;
    return {};
  }
  if (static_cast<std::size_t>(st.st_size) > MAX_FILE_BYTES) {
    error = "file too large: " + path;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open: " + path;
    return {};
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

ArmatureFactory::~ArmatureFactory() { Timers::instance().clearTimeoutsOf(this); }

void ArmatureFactory::loadFile(const std::string& path, Callback onComplete) {
  start(std::move(onComplete), [path](std::string& error) { return readRegularFile(path, error); });
}

void ArmatureFactory::loadBytes(std::vector<std::uint8_t> bytes, Callback onComplete) {
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  // std::function needs a copyable callable, so the bytes sit behind a shared pointer. They are
  // moved out, so the reader works once.
  start(std::move(onComplete), [shared](std::string&) { return std::move(*shared); });
}

// Replaces a pending load, whose callback is then dropped without being called.
void ArmatureFactory::start(Callback onComplete, std::function<std::vector<std::uint8_t>(std::string&)> read) {
  Timers::instance().clearTimeoutsOf(this);
  read_ = std::move(read);
  onComplete_ = std::move(onComplete);
  file_.reset();
  error_.clear();
  loading_ = true;
  std::uint64_t gen = ++generation_;
  // Owned by this factory: the destructor and dispose() cancel it.
  Timers::instance().setTimeout([this, gen] { finish(gen); }, 0, this);
}

void ArmatureFactory::finish(std::uint64_t generation) {
  if (generation != generation_ || !loading_) return;
  loading_ = false;
  auto read = std::move(read_);
  read_ = nullptr;
  std::vector<std::uint8_t> bytes = read ? read(error_) : std::vector<std::uint8_t>{};
  if (error_.empty()) file_ = CharacterFile::parse(bytes.data(), bytes.size(), &error_);
  if (!file_) logWarning("armature: character file not loaded: %s", error_.c_str());
  // Moved out first because the callback may start another load or dispose this factory; no member
  // is touched after the call.
  Callback cb = std::move(onComplete_);
  onComplete_ = nullptr;
  if (cb) cb(file_ != nullptr);
}

ArmaturePtr ArmatureFactory::buildArmature(const std::string& name) const {
  if (!file_) {
    logWarning("armature: build \"%s\" before the character file loaded", name.c_str());
    return nullptr;
  }
  return Armature::build(file_, name);
}

void ArmatureFactory::dispose() {
  Timers::instance().clearTimeoutsOf(this);
  ++generation_;
  loading_ = false;
  read_ = nullptr;
  onComplete_ = nullptr;
  file_.reset();
}

}  // namespace orv::platform

#include "core/LocalStorage.h"

#include <cstdio>
#include <memory>

#include "GameRun.h"
#include "core/Globals.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"

namespace orv {

using Json = platform::LocalStore::Json;

namespace {

// The run's open store; it closes (and gives up its claim) when the run ends.
std::unique_ptr<platform::LocalStore>& storePtr() {
  return gamePart<std::unique_ptr<platform::LocalStore>>(GamePart::Store);
}

platform::LocalStore& store() {
  auto& s = storePtr();
  if (!s) {
    s = std::make_unique<platform::LocalStore>(LocalStorage::STORE_NAME);
    // A second copy of the game on the same store reads it and saves nothing: each copy rewrites
    // the whole store, so the second would undo the first one's progress.
    s->claim();
  }
  return *s;
}

// Anything but a stored Boolean, a missing key included, reads as false.
bool readFlag(const char* key) {
  Json v = store().get(key);
  return v.is_boolean() ? v.get<bool>() : false;
}

void writeFlag(const char* key, bool v) { store().set(key, v); }

// Index 0 starts open and the rest locked.
Json defaultLevels() {
  Json list = Json::array();
  for (unsigned i = 0; i < LocalStorage::LEVEL_COUNT; ++i) list.push_back(Json{{"locked", i != 0}});
  return list;
}

// A number saved as text still counts. Other types give NaN, which differs from every version, so
// a store without one is reset.
double numberOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return platform::num::toNumber(v.get<std::string>());
  return std::nan("");
}

// A store of the right version whose chapter list is short, missing or holds non-records would
// be indexed out of range by the menu: fill it up to fifteen records, the missing ones locked
// (the first chapter open when the whole list is missing), and keep every record that is there.
bool mendLevels(Json& list) {
  bool changed = false;
  if (!list.is_array()) {
    list = Json::array();
    changed = true;
  }
  for (auto& rec : list) {
    if (!rec.is_object()) {
      rec = Json{{"locked", true}};
      changed = true;
    }
  }
  while (list.size() < LocalStorage::LEVEL_COUNT) {
    list.push_back(Json{{"locked", !list.empty()}});
    changed = true;
  }
  if (changed) platform::logWarning("LocalStorage : init - chapter list mended to %zu records", list.size());
  return changed;
}

bool lockedIn(const Json& list, std::int64_t i) {
  if (!list.is_array() || i < 0 || i >= static_cast<std::int64_t>(list.size())) return false;
  const Json& rec = list[static_cast<std::size_t>(i)];
  if (!rec.is_object()) return false;
  auto locked = rec.find("locked");
  return locked != rec.end() && locked->is_boolean() && locked->get<bool>();
}

// The menu focuses the chapter last played, and a locked card there does nothing when tapped.
// Only a completion stores a chapter that was locked, together with its unlock; a store that
// still has it locked lost that unlock (a crash between the two writes of an older version, or a
// second copy of the game that wrote its own older list). When the chapter before it is open the
// player did finish that one: the chapter opens, as the completion meant. Any other locked focus
// goes back to the last open chapter before it, so the menu never opens on a card that cannot be
// played.
bool mendLastPlayed(Json& list, Json& lastPlayed) {
  const std::int64_t last = lastPlayed.is_number() ? platform::num::toInt32(lastPlayed.get<double>()) : 0;
  if (!lockedIn(list, last)) return false;
  if (last > 0 && !lockedIn(list, last - 1)) {
    list[static_cast<std::size_t>(last)]["locked"] = false;
    platform::logWarning("LocalStorage : init - chapter %lld was completed but chapter %lld not unlocked; unlocked",
                         static_cast<long long>(last), static_cast<long long>(last + 1));
    return true;
  }
  std::int64_t open = last;
  while (open > 0 && lockedIn(list, open)) --open;
  if (lockedIn(list, open)) return false;  // nothing open before it: not a store the game writes
  platform::logWarning("LocalStorage : init - last played chapter %lld is locked; the menu shows %lld",
                       static_cast<long long>(last + 1), static_cast<long long>(open + 1));
  lastPlayed = static_cast<std::int32_t>(open);
  return true;
}

}  // namespace

void LocalStorage::init() {
  bool reset = numberOf(store().get("version")) != VERSION;
  if (reset) {
    // One write: a launch that ends half-way must not leave a store that passes the version check
    // without its settings and first-run flag.
    store().update({{"version", VERSION},
                    {"sounds", false},
                    {"music", false},
                    {"voice", false},
                    {"particles", false},
                    {"freeCamera", true},
                    {"firstRun", true},
                    {"level", defaultLevels()},
                    {"lastPlayedLevel", 0}});
  } else {
    Json list = store().get("level");
    Json lastPlayed = store().get("lastPlayedLevel");
    const bool listMended = mendLevels(list);
    const bool focusMended = mendLastPlayed(list, lastPlayed);
    Json changes = Json::object();
    if (listMended || focusMended) changes["level"] = list;
    if (focusMended) changes["lastPlayedLevel"] = lastPlayed;
    if (!changes.empty()) store().update(changes);
  }
  std::string backup = backupFilePath();
  if (Globals::isIOS()) platform::Runtime::setExcludedFromBackup(backup, true);
  bool exists = platform::Runtime::fileExists(backup);
  if (reset) {
    if (exists)
      load();
    else
      save();
  } else if (exists) {
    load();
  }
}

// iOS uses the storage folder and the other platforms the documents folder, so the answer can
// change once Globals::init has set the manufacturer.
std::string LocalStorage::backupFilePath() {
  std::string dir = Globals::isIOS() ? platform::Runtime::storageDirectory() : platform::Runtime::documentsDirectory();
  return platform::Runtime::resolve(dir, BACKUP_FILE);
}

bool LocalStorage::sounds() { return readFlag("sounds"); }
void LocalStorage::setSounds(bool v) { writeFlag("sounds", v); }
bool LocalStorage::music() { return readFlag("music"); }
void LocalStorage::setMusic(bool v) { writeFlag("music", v); }
bool LocalStorage::voice() { return readFlag("voice"); }
void LocalStorage::setVoice(bool v) { writeFlag("voice", v); }
bool LocalStorage::particles() { return readFlag("particles"); }
void LocalStorage::setParticles(bool v) { writeFlag("particles", v); }
bool LocalStorage::freeCamera() { return readFlag("freeCamera"); }
void LocalStorage::setFreeCamera(bool v) { writeFlag("freeCamera", v); }
bool LocalStorage::firstRun() { return readFlag("firstRun"); }
void LocalStorage::setFirstRun(bool v) { writeFlag("firstRun", v); }

std::int32_t LocalStorage::lastPlayedLevel() {
  Json v = store().get("lastPlayedLevel");
  return v.is_number() ? platform::num::toInt32(v.get<double>()) : 0;
}
void LocalStorage::setLastPlayedLevel(std::int32_t v) { store().set("lastPlayedLevel", v); }

void LocalStorage::completeLevel(std::uint32_t index) {
  Json changes = {{"lastPlayedLevel", platform::num::toInt32(static_cast<double>(index))}};
  Json list = store().get("level");
  if (list.is_array() && index < list.size() && list[index].is_object()) {
    list[index]["locked"] = false;
    changes["level"] = list;
  }
  store().update(changes);
}

// Works on a copy of the list, so the change takes effect when the whole list is written back. The
// index is 0-based: 1 opens the second chapter.
void LocalStorage::unlockLevel(std::uint32_t index) {
  Json list = store().get("level");
  if (!list.is_array() || index >= list.size() || !list[index].is_object()) {
    platform::logWarning("LocalStorage : unlockLevel - no record %u", index);
    return;
  }
  list[index]["locked"] = false;
  store().set("level", list);
}

// A missing record counts as locked, so an index past the end can't open a chapter.
bool LocalStorage::isLevelLocked(std::uint32_t no) {
  Json list = store().get("level");
  if (!list.is_array() || no >= list.size() || !list[no].is_object()) return true;
  // Indexing a missing key adds a null to this local copy; the store itself is not changed.
  const Json& locked = list[no]["locked"];
  // A record without the key reads false, as every missing Boolean of the store does.
  return locked.is_boolean() ? locked.get<bool>() : false;
}

// Destroys the store object; a later read or write opens a new one, so this belongs after the last
// use.
void LocalStorage::close() { storePtr().reset(); }

}  // namespace orv

#pragma once
// Static front of the store "ORV2015_localDatas": the five settings, the first-run flag, the
// chapter locks and the chapter the menu focuses. The store is reset when its version is not
// 0.11; every change is written through at once.
#include <cstdint>
#include <string>

namespace orv {

class LocalStorage {
 public:
  static constexpr const char* STORE_NAME = "ORV2015_localDatas";
  static constexpr const char* BACKUP_FILE = "ORV2015_backup.dat";
  static constexpr double VERSION = 0.11;
  static constexpr unsigned LEVEL_COUNT = 15;

  // Opens the store and resets it when its version differs. Called once at launch.
  static void init();

  static bool sounds();
  static void setSounds(bool v);
  static bool music();
  static void setMusic(bool v);
  static bool voice();
  static void setVoice(bool v);
  static bool particles();
  static void setParticles(bool v);
  static bool freeCamera();
  static void setFreeCamera(bool v);
  static bool firstRun();
  static void setFirstRun(bool v);
  static std::int32_t lastPlayedLevel();
  static void setLastPlayedLevel(std::int32_t v);

  // A chapter's completion in one write: `index` (the number of the chapter just completed, so
  // the index of the next one) becomes the last played chapter and its record is unlocked; after
  // the last chapter there is no record to unlock. A crash leaves both or neither.
  static void completeLevel(std::uint32_t index);
  // Unlocks chapter record [index]; an index without a record is ignored.
  static void unlockLevel(std::uint32_t index);
  // The lock of record [no]; an index without a record reads as locked.
  static bool isLevelLocked(std::uint32_t no);

  // The backup file is looked up and never read or written.
  static void load() {}
  static void save() {}
  static std::string backupFilePath();

  // Drops the open store so the next use opens it again (tests change the data folder).
  static void close();
};

}  // namespace orv

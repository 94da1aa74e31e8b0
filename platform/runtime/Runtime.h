#pragma once
// Small services of the application runtime: the application, documents and storage folders,
// the "keep out of device backups" flag of a file and the garbage-collection hint. Desktop
// targets have no backup flag and no collector, so those two do nothing.
#include <string>

namespace orv::platform {

class Runtime {
 public:
  // The application folder (assets/ and maps/): set from --assets, else the program's folder.
  static void setApplicationDirectory(const std::string& dir);
  static std::string applicationDirectory();
  // The user's documents folder for this game: <dataDir>/Documents.
  static std::string documentsDirectory();
  // The application's private storage folder: the data folder itself.
  static std::string storageDirectory();
  // Joins a folder and a relative name.
  static std::string resolve(const std::string& dir, const std::string& name);
  static bool fileExists(const std::string& path);

  // Marks a file to be left out of device backups; no such flag here, so it only reports success.
  static bool setExcludedFromBackup(const std::string& path, bool excluded);
  // Finish a collection that is at least `imminence` (0..1) due, and collect: nothing to collect
  // in C++, so both do nothing.
  static void finishGarbageCollectionIfImminent(double imminence);
  static void collectGarbage();
};

}  // namespace orv::platform

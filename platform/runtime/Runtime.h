#pragma once
// Small services of the application runtime: the application, documents and storage folders,
// the "keep out of device backups" flag of a file and the garbage-collection hint. Desktop
// targets have no backup flag, so that one only reports success.
#include <functional>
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
  // Finish a collection that is at least `imminence` (0..1) due: C++ frees as it goes, so
  // nothing is ever due.
  static void finishGarbageCollectionIfImminent(double imminence);
  // Lets go of what is held for reuse and no longer used: runs the collector the application set
  // (the GPU's copies of the pictures let go of, and of those the last frame did not draw).
  // Called between frames.
  static void collectGarbage();
  // The application's collector; an empty function removes it.
  static void setCollector(std::function<void()> collector);
};

}  // namespace orv::platform

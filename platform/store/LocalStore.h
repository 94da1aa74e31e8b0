#pragma once
// A named, persistent key-value store of JSON values under the data folder. Opening reads
// <dataDir>/<name>.json (a missing or unreadable file opens empty); every change is written
// through at once, atomically (temporary file in the same folder, flush, sync, rename), so a
// crash leaves either the old or the new content, never a broken file.
#include <string>

#include <nlohmann/json.hpp>

namespace orv::platform {

class LocalStore {
 public:
  using Json = nlohmann::json;

  // The folder of every store: set from --data; unset, SDL's preference path.
  static void setDataDir(const std::string& dir);
  static std::string dataDir();

  // Opens the store `name` (letters, digits, '_', '-', '.'; not starting with '.'). An invalid
  // name gives a store that lives in memory only, with one diagnostic.
  explicit LocalStore(const std::string& name);

  const std::string& name() const { return name_; }
  std::string path() const;

  bool has(const std::string& key) const;
  // The value of `key`, null when absent.
  Json get(const std::string& key) const;
  // Sets the value and writes the store through. False when the write failed (the value is kept
  // in memory).
  bool set(const std::string& key, Json value);
  bool remove(const std::string& key);
  bool clear();
  // The whole store (an object).
  const Json& data() const { return data_; }
  // Writes the store now; false on failure (one diagnostic).
  bool flush();
  // Reads the file again, dropping unsaved state.
  void reload();

  static bool validName(const std::string& name);

 private:
  std::string name_;
  bool persistent_;
  Json data_ = Json::object();
};

}  // namespace orv::platform

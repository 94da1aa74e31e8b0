#pragma once
// The chapter table: the fifteen chapter records in chapter order, built once at start-up. The
// records are handed out read-only, so no screen can change the table: screens clone them.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/LevelData.h"

namespace orv {

class LevelsData {
 public:
  using Record = std::shared_ptr<const LevelData>;

  static void init();
  // The table's record at the 0-based index; nullptr past the end (or before init).
  static Record getMenuComponentData(std::uint32_t no);
  static const std::vector<Record>& menuComponentsData_arr();

 private:
  static std::vector<Record> table_;
};

}  // namespace orv

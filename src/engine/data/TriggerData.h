#pragma once
// What a tutorial trigger shows: its markers and voice-over captions (plus flags the level
// reader fills and nothing reads).
#include <optional>
#include <string>
#include <vector>

#include "engine/data/CameraData.h"
#include "engine/data/DescriptionData.h"
#include "engine/data/MarkerData.h"

namespace orv {

struct TriggerData {
  bool isAuto = false;  // `auto` in level files; a C++ keyword
  std::optional<CameraData> cameraData;
  std::string copy;
  std::vector<MarkerData> markers_arr;
  std::vector<DescriptionData> descriptions_arr;

  TriggerData(bool auto_, std::optional<CameraData> cameraData_, std::string copy_, std::vector<MarkerData> markers,
              std::vector<DescriptionData> descriptionsArr)
      : isAuto(auto_),
        cameraData(std::move(cameraData_)),
        copy(std::move(copy_)),
        markers_arr(std::move(markers)),
        descriptions_arr(std::move(descriptionsArr)) {}

  std::string toString() const;
};

}  // namespace orv

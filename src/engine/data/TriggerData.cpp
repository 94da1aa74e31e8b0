/*
 * Summarises a trigger in one line, with the camera move in full or "none", and markers and
 * captions only as counts.
 */
#include "engine/data/TriggerData.h"

#include <sstream>

namespace orv {

std::string TriggerData::toString() const {
  std::ostringstream s;
  s << "TriggerData(auto=" << isAuto << ", camera=" << (cameraData ? cameraData->toString() : "none")
    << ", copy=" << copy << ", markers=" << markers_arr.size() << ", descriptions=" << descriptions_arr.size() << ")";
  return s.str();
}

}  // namespace orv

#pragma once
// A scripted camera move: where it starts (overwritten by the camera at each start), where it
// goes, and its wait, duration and stay in seconds.
#include <string>

#include "platform/display/Geom.h"

namespace orv {

struct CameraData {
  platform::Point from;
  platform::Point to;
  double delay = 0;
  double time = 0;
  double pause = 0;

  CameraData(platform::Point from_, platform::Point to_, double delay_, double time_, double pause_)
      : from(from_), to(to_), delay(delay_), time(time_), pause(pause_) {}

  std::string toString() const;
};

}  // namespace orv

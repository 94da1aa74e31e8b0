#pragma once
#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace orv::platform {

// A key press (the back key is code 16777238).
class KeyboardEvent : public Event {
 public:
  static constexpr unsigned BACK = 16777238u;
  KeyboardEvent(std::string type, unsigned keyCode) : Event(std::move(type), false), keyCode_(keyCode) {}
  unsigned keyCode() const { return keyCode_; }

 private:
  unsigned keyCode_;
};

}  // namespace orv::platform

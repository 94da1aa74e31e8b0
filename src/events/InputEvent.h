#pragma once
// The event of the touch input: a direction word under "action".
#include <string>

#include "platform/events/Event.h"

namespace orv {

class InputEvent : public platform::Event {
 public:
  static constexpr const char* CHANGE = "action";

  explicit InputEvent(std::string type, std::string direction = "", bool bubbles = true, bool cancelable = false)
      : platform::Event(std::move(type), bubbles), direction(std::move(direction)), cancelable_(cancelable) {}

  bool cancelable() const { return cancelable_; }

  std::string direction;

 private:
  bool cancelable_;
};

}  // namespace orv

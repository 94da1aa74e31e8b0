#pragma once
// Events of the display framework: a type, an optional payload, bubbling and stop-propagation.
#include <any>
#include <memory>
#include <string>

#include "platform/PlatformFwd.h"

namespace orv::platform {

class Event {
 public:
  // Types the framework itself raises.
  static constexpr const char* ADDED = "added";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* TRIGGERED = "triggered";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* TOUCH = "touch";
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* KEY_DOWN = "keyDown";

  explicit Event(std::string type, bool bubbles = false, std::any data = {})
      : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  const std::any& data() const { return data_; }
  void setData(std::any d) { data_ = std::move(d); }
  // Typed access to the payload; nullptr when the payload is absent or of another type.
  template <class T>
  const T* dataAs() const {
    return std::any_cast<T>(&data_);
  }

  // The object the event was dispatched on, and the one whose listeners run now. Raw pointers
  // valid only during dispatch (the dispatcher holds both alive for the call).
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }

  void stopPropagation() { stopsPropagation_ = true; }
  void stopImmediatePropagation() { stopsPropagation_ = stopsImmediate_ = true; }
  bool stopsPropagation() const { return stopsPropagation_; }
  bool stopsImmediatePropagation() const { return stopsImmediate_; }

  // Key events and other cancellable events.
  void preventDefault() { defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }

 private:
  friend class EventDispatcher;
  std::string type_;
  bool bubbles_;
  std::any data_;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopsPropagation_ = false;
  bool stopsImmediate_ = false;
  bool defaultPrevented_ = false;
};

}  // namespace orv::platform

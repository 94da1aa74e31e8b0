#pragma once
// Events of the display framework: a type, an optional payload, bubbling and stop-propagation.
#include <any>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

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

  // The types above in one list; their number is their place in it.
  static constexpr std::string_view kFrameworkTypes[] = {
      ADDED,  ADDED_TO_STAGE, REMOVED, REMOVED_FROM_STAGE, ENTER_FRAME, TRIGGERED, COMPLETE,
      CHANGE, RESIZE,         TOUCH,   ACTIVATE,           DEACTIVATE,  KEY_DOWN};
  static constexpr int kFrameworkTypeCount = static_cast<int>(std::size(kFrameworkTypes));

  // The framework's own types by number, -1 for any other.
  static int frameworkType(std::string_view type) {
    // The constants above are what callers pass: their address tells them apart at once.
    for (int i = 0; i < kFrameworkTypeCount; ++i)
      if (kFrameworkTypes[i].data() == type.data() && kFrameworkTypes[i].size() == type.size()) return i;
    const std::string* names = frameworkTypeNames();
    for (int i = 0; i < kFrameworkTypeCount; ++i)
      if (names[i] == type) return i;
    return -1;
  }
  // The name of framework type `kind`, one copy for the whole program.
  static const std::string& frameworkTypeName(int kind) { return frameworkTypeNames()[kind]; }

  // One of the framework's types keeps no copy of its name: removal and stage events go out
  // by the thousand when a level is taken down.
  explicit Event(std::string_view type, bool bubbles = false, std::any data = {})
      : kind_(frameworkType(type)), bubbles_(bubbles), data_(std::move(data)) {
    if (kind_ < 0) type_ = type;
  }
  virtual ~Event() = default;

  const std::string& type() const { return kind_ >= 0 ? frameworkTypeNames()[kind_] : type_; }
  // The number of a framework type (see frameworkType), -1 for any other.
  int frameworkKind() const { return kind_; }
  bool bubbles() const { return bubbles_; }
  const std::any& data() const { return data_; }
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

  // Key events and other cancellable events.
  void preventDefault() { defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }

 private:
  friend class EventDispatcher;
  static const std::string* frameworkTypeNames() {
    static const auto names = [] {
      std::array<std::string, kFrameworkTypeCount> n;
      for (int i = 0; i < kFrameworkTypeCount; ++i) n[static_cast<std::size_t>(i)] = std::string(kFrameworkTypes[i]);
      return n;
    }();
    return names.data();
  }
  std::string type_;  // only for a type of the game's own
  int kind_;
  bool bubbles_;
  std::any data_;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopsPropagation_ = false;
  bool stopsImmediate_ = false;
  bool defaultPrevented_ = false;
};

}  // namespace orv::platform

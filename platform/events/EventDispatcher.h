#pragma once
// Listener registry with bubbling through the display tree. Listeners are identified by the id
// that addEventListener returns (C++ callables cannot be compared).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/events/Event.h"

namespace orv::platform {

using ListenerId = std::uint64_t;
using EventListener = std::function<void(Event&)>;

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher() = default;

  ListenerId addEventListener(const std::string& type, EventListener listener);
  void removeEventListener(const std::string& type, ListenerId id);
  // Removes every listener of a type, or of every type when `type` is empty.
  void removeEventListeners(const std::string& type = "");
  bool hasEventListener(const std::string& type) const;

  // Runs the listeners of this object and, for a bubbling event, of each ancestor in turn.
  // Listeners added during dispatch do not run in it; listeners removed during it are skipped.
  // The dispatcher and every ancestor are held alive for the length of the call.
  virtual void dispatchEvent(Event& event);
  void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

  // Runs the listeners of each object of `chain` in turn (the first is the event's target) until
  // one stops propagation; a non-bubbling event reaches only the first. Objects already in
  // `visited` are skipped and those reached are appended, so one event can travel several chains
  // (touches of several targets) and reach each object once. The caller keeps the chain alive.
  static void dispatchOnChain(Event& event, const std::vector<EventDispatcherPtr>& chain,
                              std::vector<const EventDispatcher*>* visited = nullptr);

 protected:
  // The next object up the bubbling chain (the display parent); none by default.
  virtual EventDispatcherPtr bubbleParent() const { return nullptr; }
  // Runs only this object's listeners for the event (no bubbling).
  void invokeListeners(Event& event);
  // Told when the number of listeners of `type` changes by `delta` (display objects count the
  // enter-frame listeners of their subtree through it).
  virtual void listenerCountChanged(const std::string& type, long delta) {
    (void)type;
    (void)delta;
  }

 private:
  bool isRegistered(const std::string& type, ListenerId id) const;

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<EventListener> fn;
  };
  std::unordered_map<std::string, std::vector<Entry>> listeners_;
  static ListenerId nextId_;
};

}  // namespace orv::platform

#pragma once
// Listener registry with bubbling through the display tree. Listeners are identified by the id
// that addEventListener returns (C++ callables cannot be compared). A listener may have an owner:
// it goes when its owner does, so the owner needs to keep no id for its clean-up.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/core/SelfRef.h"
#include "platform/events/Event.h"

namespace orv::platform {

using ListenerId = std::uint64_t;
using EventListener = std::function<void(Event&)>;

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher();

  // With an `owner` the listener is removed when the owner is disposed (a display object) or
  // destroyed, or calls removeOwnedListeners(). While it runs the owner is held, so a handler may
  // use the owner's `this`; an owner whose destruction has begun is skipped. An owner that no
  // shared_ptr owns (a member, a static) is used as it is.
  ListenerId addEventListener(std::string_view type, EventListener listener, EventDispatcher* owner = nullptr);
  void removeEventListener(std::string_view type, ListenerId id);
  // Removes every listener this object owns, on whichever dispatcher it was added.
  void removeOwnedListeners();
  // Removes every listener of a type, or of every type when `type` is empty.
  void removeEventListeners(std::string_view type = {});
  bool hasEventListener(std::string_view type) const { return hasEventListener(TypeKey(type)); }

  // An event type with the number of the framework's own types (ADDED ... KEY_DOWN) worked out
  // once, for walks that ask many objects whether they listen for it.
  struct TypeKey {
    explicit TypeKey(std::string_view type);
    explicit TypeKey(const Event& event);
    std::string_view name;
    int bit;  // -1 for any other type
  };
  bool hasEventListener(const TypeKey& type) const {
    return type.bit >= 0 ? ((typeBits_ >> type.bit) & 1u) != 0 : hasOtherListener(type.name);
  }
  // False when no object anywhere listens for the framework's type of `type` (always true for
  // any other type).
  static bool anyListenerFor(const TypeKey& type) {
    return type.bit < 0 || registered_[static_cast<std::size_t>(type.bit)].load(std::memory_order_relaxed) > 0;
  }

  // Runs the listeners of this object and, for a bubbling event, of each ancestor in turn.
  // Listeners added during dispatch do not run in it; listeners removed during it are skipped.
  // The dispatcher and every ancestor are held alive for the length of the call.
  virtual void dispatchEvent(Event& event);
  void dispatchEventWith(std::string_view type, bool bubbles = false, std::any data = {});

  // Runs the listeners of each object of `chain` in turn (the first is the event's target) until
  // one stops propagation; a non-bubbling event reaches only the first. Objects already in
  // `visited` are skipped and those reached are appended, so one event can travel several chains
  // (touches of several targets) and reach each object once. The caller keeps the chain alive.
  static void dispatchOnChain(Event& event, std::span<const EventDispatcherPtr> chain,
                              std::vector<const EventDispatcher*>* visited = nullptr);

 protected:
  // The next object up the bubbling chain (the display parent); none by default.
  virtual EventDispatcherPtr bubbleParent() const { return nullptr; }
  // The same object without taking a reference, for a quick look up the chain before the
  // dispatch proper; a class that overrides one overrides both.
  virtual const EventDispatcher* bubbleParentRaw() const { return nullptr; }
  // Runs only this object's listeners for the event (no bubbling).
  void invokeListeners(Event& event);
  // Told when the number of listeners of `type` changes by `delta` (display objects count the
  // enter-frame listeners of their subtree through it).
  virtual void listenerCountChanged(std::string_view type, long delta) {
    (void)type;
    (void)delta;
  }

 private:
  struct Entry {
    const std::string* type;  // interned: one copy of each name for the whole program
    int bit;                  // the TypeKey's
    ListenerId id;
    EventDispatcher* owner;  // or nullptr; an owner takes its listeners away before it goes
    // Kept in the entry itself; while it runs it is moved out to the caller's frame (the list
    // may move or drop the entry meanwhile) and `running` points there.
    EventListener fn;
    EventListener* running = nullptr;
    bool is(const TypeKey& k) const { return k.bit >= 0 ? bit == k.bit : bit < 0 && *type == k.name; }
  };
  // A listener registered on some dispatcher by this object as its owner.
  struct Owned {
    EventDispatcher* target;
    ListenerId id;
  };
  bool hasOtherListener(std::string_view type) const;
  // Takes the entry of `id` out, with all the counts, and tells its owner.
  void removeEntry(std::vector<Entry>::iterator it);
  // Tells the owner of `e` that the listener is gone.
  void released(const Entry& e);
  void forgetOwned(const EventDispatcher* target, ListenerId id);
  Entry* entryOf(ListenerId id);
  // Runs the listener of `id` if it is still registered.
  void run(ListenerId id, Event& event);
  void updateTypeBit(int bit);
  // True when this object or one up the bubbling chain listens for `type`.
  bool chainListensFor(const TypeKey& type) const;

 private:
  // An object has few listeners: one short list, in order of addition, searched by type, costs
  // less than a map of lists, to build, to look up and to free.
  std::vector<Entry> listeners_;
  // Bit n set while some listener of the framework's type n is registered.
  std::uint32_t typeBits_ = 0;
  // The listeners this object owns, here or on other dispatchers; each side takes itself out of
  // the other's list before it goes, so neither pointer dangles.
  std::vector<Owned> owned_;
  static ListenerId nextId_;
  // Listeners of each of the framework's types registered anywhere in the program: an event that
  // nobody listens for (the "added" and "removed" that every change of the tree sends) is not
  // walked up the tree to find that out.
  static std::array<std::atomic<long>, Event::kFrameworkTypeCount> registered_;
  static void countListeners(int bit, long delta) {
    if (bit >= 0) registered_[static_cast<std::size_t>(bit)].fetch_add(delta, std::memory_order_relaxed);
  }
};

}  // namespace orv::platform

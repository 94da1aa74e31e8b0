#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>

namespace orv::platform {

ListenerId EventDispatcher::nextId_ = 1;
std::array<std::atomic<long>, Event::kFrameworkTypeCount> EventDispatcher::registered_{};

EventDispatcher::~EventDispatcher() {
  for (const Entry& e : listeners_) {
    countListeners(e.bit, -1);
    if (e.owner != this) released(e);
  }
  listeners_.clear();
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [this](const Owned& o) { return o.target == this; }),
               owned_.end());
  removeOwnedListeners();
}

namespace {

// The one copy of an event type's name that every listener of it points to. The names are few
// (the framework's and the game's own) and live as long as the program.
const std::string* internType(std::string_view type, int bit) {
  if (bit >= 0) return &Event::frameworkTypeName(bit);
  static std::mutex mutex;
  static std::set<std::string, std::less<>> names;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = names.find(type);
  if (it == names.end()) it = names.emplace(type).first;
  return &*it;
}

static_assert(Event::kFrameworkTypeCount <= 32);

}  // namespace

EventDispatcher::TypeKey::TypeKey(std::string_view type) : name(type), bit(Event::frameworkType(type)) {}

EventDispatcher::TypeKey::TypeKey(const Event& event) : name(event.type()), bit(event.frameworkKind()) {}

void EventDispatcher::updateTypeBit(int bit) {
  if (bit < 0) return;
  bool any = false;
  for (const Entry& e : listeners_) any = any || e.bit == bit;
  if (any)
    typeBits_ |= 1u << bit;
  else
    typeBits_ &= ~(1u << bit);
}

ListenerId EventDispatcher::addEventListener(std::string_view type, EventListener listener, EventDispatcher* owner) {
  if (!listener) return 0;
  ListenerId id = nextId_++;
  const TypeKey key(type);
  listeners_.push_back({internType(type, key.bit), key.bit, id, owner, std::move(listener)});
  if (owner) owner->owned_.push_back({this, id});
  if (key.bit >= 0) typeBits_ |= 1u << key.bit;
  countListeners(key.bit, 1);
  listenerCountChanged(type, 1);
  return id;
}

void EventDispatcher::removeEventListener(std::string_view type, ListenerId id) {
  const TypeKey key(type);
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id && e.is(key); });
  if (it != listeners_.end()) removeEntry(it);
}

void EventDispatcher::removeEntry(std::vector<Entry>::iterator it) {
  const std::string* name = it->type;
  const int bit = it->bit;
  released(*it);
  // Freed once the counts are right again: a closure's captures may do anything as they go.
  EventListener doomed = std::move(it->fn);
  listeners_.erase(it);
  countListeners(bit, -1);
  updateTypeBit(bit);
  listenerCountChanged(*name, -1);
}

void EventDispatcher::released(const Entry& e) {
  if (e.owner) e.owner->forgetOwned(this, e.id);
}

void EventDispatcher::forgetOwned(const EventDispatcher* target, ListenerId id) {
  auto it =
      std::find_if(owned_.begin(), owned_.end(), [&](const Owned& o) { return o.id == id && o.target == target; });
  if (it != owned_.end()) owned_.erase(it);
}

void EventDispatcher::removeOwnedListeners() {
  // One at a time from the list itself: a removal may free a target, which then takes its other
  // entries out of this list.
  while (!owned_.empty()) {
    const Owned o = owned_.back();
    owned_.pop_back();
    auto it = std::find_if(o.target->listeners_.begin(), o.target->listeners_.end(),
                           [&](const Entry& e) { return e.id == o.id; });
    if (it != o.target->listeners_.end()) o.target->removeEntry(it);
  }
}

void EventDispatcher::removeEventListeners(std::string_view type) {
  if (type.empty()) {
    auto old = std::move(listeners_);
    listeners_.clear();
    typeBits_ = 0;
    for (const Entry& e : old) {
      countListeners(e.bit, -1);
      released(e);
    }
    // Told once per type, with the number it had.
    for (std::size_t i = 0; i < old.size(); ++i) {
      const std::string* t = old[i].type;
      bool seen = false;
      for (std::size_t j = 0; j < i && !seen; ++j) seen = old[j].type == t;
      if (seen) continue;
      long n = 0;
      for (std::size_t j = i; j < old.size(); ++j) n += old[j].type == t;
      listenerCountChanged(*t, -n);
    }
    return;
  }
  const TypeKey key(type);
  std::vector<Entry> doomed;
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    if (it->is(key)) {
      released(*it);
      doomed.push_back(std::move(*it));
      it = listeners_.erase(it);
    } else {
      ++it;
    }
  }
  const long n = static_cast<long>(doomed.size());
  countListeners(key.bit, -n);
  updateTypeBit(key.bit);
  if (n) listenerCountChanged(type, -n);
}

bool EventDispatcher::hasOtherListener(std::string_view type) const {
  for (const Entry& e : listeners_)
    if (e.bit < 0 && *e.type == type) return true;
  return false;
}

EventDispatcher::Entry* EventDispatcher::entryOf(ListenerId id) {
  for (Entry& e : listeners_)
    if (e.id == id) return &e;
  return nullptr;
}

bool EventDispatcher::chainListensFor(const TypeKey& type) const {
  if (!anyListenerFor(type)) return false;
  for (const EventDispatcher* d = this; d; d = d->bubbleParentRaw())
    if (d->hasEventListener(type)) return true;
  return false;
}

void EventDispatcher::run(ListenerId id, Event& event) {
  // Ids are never reused: one still in the list is still registered for this type.
  Entry* e = entryOf(id);
  if (!e) return;
  // The owner is held for the call; one whose destruction has begun (its weak reference has
  // expired) hears nothing. One that no shared_ptr ever owned has an empty reference.
  EventDispatcherPtr owner;
  if (e->owner) {
    const std::weak_ptr<EventDispatcher> weak = e->owner->weak_from_this();
    owner = weak.lock();
    const std::weak_ptr<EventDispatcher> none;
    const bool neverOwned = !weak.owner_before(none) && !none.owner_before(weak);
    if (!owner && !neverOwned) return;
  }
  if (e->running) {  // called again from inside its own call
    (*e->running)(event);
    return;
  }
  // Out of the list for the call: a listener may add listeners (which may move the list) or
  // remove itself, and its closure must stay where it is until it returns.
  EventListener fn = std::exchange(e->fn, nullptr);
  e->running = &fn;
  fn(event);
  if (Entry* back = entryOf(id)) {
    back->fn = std::move(fn);
    back->running = nullptr;
  }
}

void EventDispatcher::invokeListeners(Event& event) {
  const TypeKey type(event);
  if (!hasEventListener(type)) return;
  // The listeners registered as the dispatch starts, by id: listeners may add or remove
  // listeners (or dispose this object) while they run. Objects have few; more than fit here
  // go to a list.
  constexpr std::size_t kFew = 8;
  std::array<ListenerId, kFew> few;
  std::vector<ListenerId> many;
  std::size_t count = 0;
  for (const Entry& e : listeners_) {
    if (!e.is(type)) continue;
    if (count < kFew) {
      few[count] = e.id;
    } else {
      if (many.empty()) many.assign(few.begin(), few.end());
      many.push_back(e.id);
    }
    ++count;
  }
  if (!count) return;
  event.currentTarget_ = this;
  const ListenerId* ids = count <= kFew ? few.data() : many.data();
  for (std::size_t i = 0; i < count; ++i) {
    run(ids[i], event);
    if (event.stopsImmediate_) break;
  }
}

void EventDispatcher::dispatchOnChain(Event& event, std::span<const EventDispatcherPtr> chain,
                                      std::vector<const EventDispatcher*>* visited) {
  if (chain.empty() || !chain.front()) return;
  event.stopsPropagation_ = event.stopsImmediate_ = false;
  EventDispatcher* previousTarget = event.target_;
  event.target_ = chain.front().get();
  const std::size_t n = event.bubbles() ? chain.size() : 1;
  for (std::size_t i = 0; i < n; ++i) {
    EventDispatcher* d = chain[i].get();
    if (!d) break;
    if (visited) {
      if (std::find(visited->begin(), visited->end(), d) != visited->end()) continue;
      visited->push_back(d);
    }
    d->invokeListeners(event);
    if (event.stopsPropagation_) break;
  }
  event.currentTarget_ = nullptr;
  if (previousTarget) event.target_ = previousTarget;
}

void EventDispatcher::dispatchEvent(Event& event) {
  // Hold this object and every ancestor for the whole call: a listener may remove or dispose
  // any of them. An object not owned by a shared_ptr (a dispatcher on the stack) cannot be held
  // and is used as it is.
  EventDispatcherPtr self = weak_from_this().lock();
  if (!event.bubbles()) {
    event.target_ = this;
    invokeListeners(event);
    event.currentTarget_ = nullptr;
    return;
  }
  event.target_ = this;
  // Nobody on the way up listens (most removals): no listener can run, so none can change the
  // chain, and the walk that holds each ancestor is spared.
  if (!chainListensFor(TypeKey(event))) {
    event.currentTarget_ = nullptr;
    return;
  }
  std::vector<EventDispatcherPtr> ancestors;
  for (auto p = bubbleParent(); p; p = p->bubbleParent()) ancestors.push_back(p);
  invokeListeners(event);
  if (!event.stopsPropagation_) {
    for (const auto& a : ancestors) {
      a->invokeListeners(event);
      if (event.stopsPropagation_) break;
    }
  }
  event.currentTarget_ = nullptr;
}

void EventDispatcher::dispatchEventWith(std::string_view type, bool bubbles, std::any data) {
  // Skip building an event nobody listens to (the common case for stage and removal events).
  const TypeKey key(type);
  if (bubbles ? !chainListensFor(key) : !hasEventListener(key)) return;
  Event e{type, bubbles, std::move(data)};
  dispatchEvent(e);
}

}  // namespace orv::platform

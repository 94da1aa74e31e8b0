#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace orv::platform {

ListenerId EventDispatcher::nextId_ = 1;

ListenerId EventDispatcher::addEventListener(const std::string& type, EventListener listener) {
  if (!listener) return 0;
  ListenerId id = nextId_++;
  listeners_[type].push_back({id, std::make_shared<EventListener>(std::move(listener))});
  listenerCountChanged(type, 1);
  return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& v = it->second;
  const std::size_t before = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Entry& e) { return e.id == id; }), v.end());
  const long removed = static_cast<long>(before - v.size());
  if (v.empty()) listeners_.erase(it);
  if (removed) listenerCountChanged(type, -removed);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
  if (type.empty()) {
    auto old = std::move(listeners_);
    listeners_.clear();
    for (const auto& [t, v] : old)
      if (!v.empty()) listenerCountChanged(t, -static_cast<long>(v.size()));
    return;
  }
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  const long n = static_cast<long>(it->second.size());
  listeners_.erase(it);
  if (n) listenerCountChanged(type, -n);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = listeners_.find(type);
  return it != listeners_.end() && !it->second.empty();
}

bool EventDispatcher::isRegistered(const std::string& type, ListenerId id) const {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return false;
  for (const Entry& e : it->second)
    if (e.id == id) return true;
  return false;
}

void EventDispatcher::invokeListeners(Event& event) {
  auto it = listeners_.find(event.type());
  if (it == listeners_.end() || it->second.empty()) return;
  // A snapshot: listeners may add or remove listeners (or dispose this object) while they run.
  // The snapshot's shared pointers keep a running listener's closure alive when it removes itself.
  const std::vector<Entry> snapshot = it->second;
  const std::string type = event.type();
  event.currentTarget_ = this;
  for (const Entry& e : snapshot) {
    if (!isRegistered(type, e.id)) continue;
    (*e.fn)(event);
    if (event.stopsImmediate_) break;
  }
}

void EventDispatcher::dispatchOnChain(Event& event, const std::vector<EventDispatcherPtr>& chain,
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
  std::vector<EventDispatcherPtr> ancestors;
  for (auto p = bubbleParent(); p; p = p->bubbleParent()) ancestors.push_back(p);
  event.target_ = this;
  invokeListeners(event);
  if (!event.stopsPropagation_) {
    for (const auto& a : ancestors) {
      a->invokeListeners(event);
      if (event.stopsPropagation_) break;
    }
  }
  event.currentTarget_ = nullptr;
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
  // Skip building an event nobody listens to (the common case for stage events).
  if (!bubbles && !hasEventListener(type)) return;
  Event e(type, bubbles, std::move(data));
  dispatchEvent(e);
}

}  // namespace orv::platform

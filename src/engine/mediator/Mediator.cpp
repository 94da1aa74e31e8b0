#include "engine/mediator/Mediator.h"

#include <algorithm>
#include <unordered_set>

#include "engine/objects/primitives/IsoDisplayObject.h"
#include "platform/core/WeakRefs.h"

namespace orv {

void Mediator::notify(const std::string& id, Message& msg) {
  auto it = mates_dict_.find(id);
  if (it == mates_dict_.end()) return;
  if (auto mate = it->second.lock()) mate->recive(msg);
}

void Mediator::notifyAllMyListeners(const std::vector<std::weak_ptr<IsoDisplayObject>>& listeners, Message& msg) {
  // Receivers may change the source list while handling the message; the copy keeps this loop's
  // iterators valid.
  auto snapshot = listeners;
  for (auto& w : snapshot)
    if (auto l = w.lock()) l->recive(msg);
}

void Mediator::notifyAll(Message& msg) {
  auto snapshot = mates_arr_;
  // A mate removed by an earlier receiver in this round is not told. Only a change of the mates
  // during the round calls for a look at the list, and then through a set of the mates left,
  // made again after each change, so that a round stays linear in its mates. The set holds
  // living mates only, whose addresses are their own.
  const std::uint64_t atStart = mateChanges_;
  std::uint64_t setMadeAt = atStart;
  std::unordered_set<const IsoDisplayObject*> left;
  for (auto& w : snapshot) {
    auto mate = w.lock();
    if (!mate) continue;
    if (mateChanges_ != atStart) {
      if (setMadeAt != mateChanges_) {
        left.clear();
        for (auto& m : mates_arr_)
          if (auto l = m.lock()) left.insert(l.get());
        setMadeAt = mateChanges_;
      }
      if (!left.contains(mate.get())) continue;
    }
    mate->recive(msg);
  }
}

void Mediator::recive(const std::string&, Message&) {}

IsoDisplayObjectPtr Mediator::getMate(const std::string& mateId) const {
  auto it = mates_dict_.find(mateId);
  // Null means either an unknown id or a mate that no longer exists.
  return it == mates_dict_.end() ? nullptr : it->second.lock();
}

void Mediator::addMate(const IsoDisplayObjectPtr& mate) {
  if (!mate) return;
  mates_dict_[mate->id()] = mate;
  mates_arr_.push_back(mate);
  ++mateChanges_;
  mate->addMediator(sharedSelf(this));
}

void Mediator::addMates(const std::vector<IsoDisplayObjectPtr>& mates) {
  for (auto& m : mates) addMate(m);
}

void Mediator::removeMate(const IsoDisplayObject* mate) {
  if (!mate) return;
  auto pos = std::find_if(mates_arr_.begin(), mates_arr_.end(),
                          [&](const std::weak_ptr<IsoDisplayObject>& m) { return m.lock().get() == mate; });
  // A mate that was never added changes nothing, not even the entry of another mate of its id.
  if (pos == mates_arr_.end()) return;
  mates_arr_.erase(pos);
  mates_dict_.erase(mate->id());
  ++mateChanges_;
}

void Mediator::removeAllMates() {
  mates_dict_.clear();
  mates_arr_.clear();
  ++mateChanges_;
}

void Mediator::dispose() { removeAllMates(); }

std::vector<IsoDisplayObjectPtr> Mediator::mates() const { return platform::lockAll(mates_arr_); }

}  // namespace orv

#pragma once
// The base mediator: keeps its mates by id (a later mate of an id takes the entry) and in the
// order they were added, and delivers messages to them by direct calls. Mates are held weakly.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/mediator/iMediator.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

class Mediator : public platform::EventDispatcher, public iMediator {
 public:
  Mediator() = default;
  ~Mediator() override = default;

  void notify(const std::string& id, Message& msg) override;
  // From the first to the last.
  void notifyAllMyListeners(const std::vector<std::weak_ptr<IsoDisplayObject>>& listeners, Message& msg) override;
  // Every mate in the order added, over a snapshot; mates removed meanwhile are skipped.
  void notifyAll(Message& msg) override;
  // The base does nothing; GameMediator holds the rules.
  void recive(const std::string& id, Message& msg) override;
  IsoDisplayObjectPtr getMate(const std::string& mateId) const;
  void addMate(const IsoDisplayObjectPtr& mate) override;
  void addMates(const std::vector<IsoDisplayObjectPtr>& mates);
  void removeMate(const IsoDisplayObject* mate) override;
  void removeAllMates();
  virtual void dispose();

  std::size_t numMates() const { return mates_arr_.size(); }
  std::vector<IsoDisplayObjectPtr> mates() const;

 protected:
  std::map<std::string, std::weak_ptr<IsoDisplayObject>> mates_dict_;
  std::vector<std::weak_ptr<IsoDisplayObject>> mates_arr_;

 private:
  // Counts every addition and removal, so that a round of notifyAll sees whether its receivers
  // changed the mates.
  std::uint64_t mateChanges_ = 0;
};

}  // namespace orv

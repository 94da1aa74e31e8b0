/*
 * Declares delivery to one id, to a given list of listeners or to all, plus the adding and
 * removing of mates. Removal takes a plain address, so the caller needs no shared pointer for it.
 */
#pragma once
// The mediator's side of the message protocol.
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/mediator/Message.h"

namespace orv {

class iMate;

class iMediator {
 public:
  virtual ~iMediator() = default;
  virtual void notify(const std::string& id, Message& msg) = 0;
  virtual void notifyAllMyListeners(const std::vector<std::weak_ptr<IsoDisplayObject>>& listeners, Message& msg) = 0;
  virtual void notifyAll(Message& msg) = 0;
  virtual void recive(const std::string& id, Message& msg) = 0;
  virtual void addMate(const IsoDisplayObjectPtr& mate) = 0;
  virtual void removeMate(const IsoDisplayObject* mate) = 0;
};

}  // namespace orv

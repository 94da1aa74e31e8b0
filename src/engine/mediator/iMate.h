/*
 * Purely abstract apart from the virtual destructor, which lets an implementer be deleted through
 * this type. Messages pass by non-const reference, so a receiver can change what the caller holds.
 */
#pragma once
// The object's side of the message protocol.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/mediator/Message.h"

namespace orv {

class iMate {
 public:
  virtual ~iMate() = default;
  virtual const std::string& id() const = 0;
  virtual void send(Message& msg) = 0;
  virtual void notify(const std::string& id, Message& msg) = 0;
  virtual void notifyAllMyListeners(Message& msg) = 0;
  virtual void notifyAll(Message& msg) = 0;
  virtual void recive(Message& msg) = 0;
  virtual void addMediator(const MediatorPtr& mediator) = 0;
};

}  // namespace orv

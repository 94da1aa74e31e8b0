#pragma once
// What the objects under test say: a listener and a mediator that keep every message they are
// given, for a test to read back in order.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mediator/Mediator.h"
#include "engine/mediator/Message.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv::test {

// A listener (of a tile, a switch, ...) that keeps every message it is given.
class MessageRecorder : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  std::vector<Message> got;

  void recive(Message& msg) override {
    IsoDisplayObject::recive(msg);
    got.push_back(msg);
  }
  // The `state` of each message ("?" where it has none).
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (auto& m : got) out.push_back(m.getString(msgkey::state).value_or("?"));
    return out;
  }
  // The `checked` values of the messages that carry one; given an order, of the messages of that
  // order only, a missing value read as false.
  std::vector<bool> checks(const char* order = nullptr) const {
    std::vector<bool> out;
    for (auto& m : got) {
      if (order) {
        if (m.isString(msgkey::order, order)) out.push_back(m.getBool(msgkey::checked).value_or(false));
      } else if (auto c = m.getBool(msgkey::checked)) {
        out.push_back(*c);
      }
    }
    return out;
  }
};

// A mediator that keeps every message it is sent, with the id it was sent under.
class RecordingMediator : public Mediator {
 public:
  struct Entry {
    std::string id;
    Message msg;
  };
  std::vector<Entry> log;
  // Passes "isoDisplayObject remove listener" to every mate, as the rules do.
  bool relayRemoveListener = false;
  std::function<void(const std::string&, Message&)> onRecive;

  void recive(const std::string& id, Message& msg) override {
    log.push_back({id, msg});
    if (relayRemoveListener && msg.isString(msgkey::order, IsoDisplayObject::REMOVE_LISTENER)) notifyAll(msg);
    if (onRecive) onRecive(id, msg);
  }
  // The orders received, in order (a message without an order counts as "").
  std::vector<std::string> orders() const {
    std::vector<std::string> out;
    for (auto& e : log) out.push_back(e.msg.getString(msgkey::order).value_or(""));
    return out;
  }
  std::vector<Entry> withOrder(const char* order) const { return where(msgkey::order, order); }
  std::vector<Entry> withState(const char* state) const { return where(msgkey::state, state); }

 private:
  std::vector<Entry> where(std::string_view key, const char* value) const {
    std::vector<Entry> out;
    for (auto& e : log)
      if (e.msg.isString(key, value)) out.push_back(e);
    return out;
  }
};

}  // namespace orv::test

#pragma once
// A source of direction words: whatever drives it hands each word to its callback.
#include <functional>
#include <string>

#include "GameFwd.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

class InputController : public platform::EventDispatcher {
 public:
  using Callback = std::function<void(const std::string&)>;

  InputController() { init(); }

  void setFuncCallBack(Callback cb) { funcCallback_ = std::move(cb); }

 protected:
  // A hook for subclasses; called from the constructor, so it sees only this class's part.
  virtual void init() {}
  // Hands a word to the callback, if there is one.
  void report(const std::string& word) const {
    if (funcCallback_) funcCallback_(word);
  }

  Callback funcCallback_;
};

}  // namespace orv

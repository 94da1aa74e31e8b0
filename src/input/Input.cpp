/*
 * Holds controllers weakly and gives each newly added one a callback, either the caller's own or
 * one leading to inputHandler, which stores the word and dispatches an event only on request.
 */
#include "input/Input.h"

#include <algorithm>

#include "GameRun.h"
#include "events/InputEvent.h"

namespace orv {

Input& Input::instance() {
  InputPtr& input = gamePart<InputPtr>(GamePart::Input);
  if (!input) input = std::make_shared<Input>();
  return *input;
}

bool Input::hasController(const InputControllerPtr& controller) const {
  return std::any_of(controllers_.begin(), controllers_.end(),
                     [&](const std::weak_ptr<InputController>& w) { return w.lock() == controller; });
}

void Input::addController(const InputControllerPtr& controller, InputController::Callback funcCallBack) {
  // Dead entries go before the lookup, so controllers destroyed without removeController do not
  // pile up.
  std::erase_if(controllers_, [](const std::weak_ptr<InputController>& w) { return w.expired(); });
  if (!controller || hasController(controller)) return;
  controllers_.push_back(controller);
  if (funcCallBack) {
    controller->setFuncCallBack(std::move(funcCallBack));
  } else {
    // A controller can outlive this Input, in which case its words are dropped. Since raise stays
    // false here, a reported word updates directionState without dispatching anything.
    auto weak = weakSelf(this);
    controller->setFuncCallBack([weak](const std::string& word) {
      if (auto self = weak.lock()) self->inputHandler(word);
    });
  }
}

void Input::removeController(const InputControllerPtr& controller) {
  std::erase_if(controllers_, [&](const std::weak_ptr<InputController>& w) {
    auto c = w.lock();
    return !c || c == controller;
  });
}

void Input::inputHandler(const std::string& direction, bool raise) {
  directionState = direction;
  if (!raise) return;
  InputEvent e(InputEvent::CHANGE, direction);
  dispatchEvent(e);
}

}  // namespace orv

#pragma once
// The registry of input controllers. Controllers given no callback of their own report to the
// input's handler, which keeps the last word in `directionState`.
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "input/InputController.h"

namespace orv {

class Input : public platform::EventDispatcher {
 public:
  // The run's one; made when first asked for in a run (the next run's is a new one, without
  // this run's controllers, listeners or last word).
  static Input& instance();

  Input() { init(); }

  // Registers a controller once; a controller already registered keeps its first callback.
  void addController(const InputControllerPtr& controller, InputController::Callback funcCallBack = {});
  void removeController(const InputControllerPtr& controller);
  bool hasController(const InputControllerPtr& controller) const;
  std::size_t controllerCount() const { return controllers_.size(); }
  void init() { controllers_.clear(); }
  void destroy() {}
  bool isBlocked() const { return false; }

  // Keeps the word; raises "action" with it only when `raise` is set.
  void inputHandler(const std::string& direction, bool raise = false);

  std::string directionState = "null";

 private:
  // The owners keep their controllers; a controller that is gone drops out of the list.
  std::vector<std::weak_ptr<InputController>> controllers_;
};

}  // namespace orv

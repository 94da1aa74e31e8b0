#pragma once
// The screen that only plays a movie (the intro on the first run, the outro after the last
// chapter) and then asks the shell for the chapter menu with "popup click menu".
#include <memory>
#include <string>

#include "GameFwd.h"
#include "view/popups/PopupVideo.h"
#include "view/scenes/AbstractScene.h"

namespace orv {

class MovieScene : public AbstractScene {
 public:
  explicit MovieScene(std::string path);

  const std::string& path() const { return path_; }
  // The movie's popup while it plays.
  const PopupVideoPtr& popup() const { return popup_; }

 protected:
  void init(Event* e = nullptr) override;

 private:
  std::string path_;
  PopupVideoPtr popup_;
};

}  // namespace orv

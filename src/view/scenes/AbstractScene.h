#pragma once
// Base of the three scenes that Root shows (menu, chapter, movie). A scene builds itself in its
// init, when Root adds it to the scene container, and cleans itself up when Root removes it.
#include "GameFwd.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class AbstractScene : public AbstractSprite {
 public:
  static constexpr const char* READY = "READY";

  // What the application's events ask of the shown scene. Root calls them on whatever scene is
  // shown; each scene kind answers as its own class says (the chapter pauses and closes its pause
  // popups, the menu closes its settings popup); the others do nothing.
  virtual void onDeactivate() {}
  virtual void onBackKey() {}

 protected:
  virtual void makeLayout() {}
};

}  // namespace orv

/*
 * A card that is only a frame: it swaps the frame picture and cuts the focus change down to
 * scaling.
 */
#include "view/scenes/menuScene/MenuVideoComponent.h"

#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

// Only the first "Level" is replaced: "menuLevelFrameDesert" gives "menuMovieFrameDesert", or
// "menuMovieFrameDesertLocked" when locked.
std::string MenuVideoComponent::movieFrameTextureName() const {
  std::string name = levelData_.bkgnTextureName;
  if (auto at = name.find("Level"); at != std::string::npos) name.replace(at, 5, "Movie");
  return name + (levelData_.locked ? "Locked" : "");
}

void MenuVideoComponent::makelayout() {
  if (built_) return;
  built_ = true;
  addFrame(movieFrameTextureName());
}

void MenuVideoComponent::unlockTweens() {
  tween::to(sharedSelf<AbstractSprite>(this), FOCUS_TIME, {{"scale", 1}}, {.ease = "Quad.easeInOut"});
}

void MenuVideoComponent::lockTweens() {
  tween::to(sharedSelf<AbstractSprite>(this), FOCUS_TIME, {{"scale", UNFOCUSED_SCALE}}, {.ease = "Quad.easeInOut"});
}

}  // namespace orv

#pragma once
// The movie card in front of a world's first chapter: the world's movie frame only, no icon or
// texts. Its record keeps the chapter's movie, so the chapter screen plays it first.
#include "GameFwd.h"
#include "view/scenes/menuScene/MenuComponent.h"

namespace orv {

class MenuVideoComponent : public MenuComponent {
 public:
  using MenuComponent::MenuComponent;

  void makelayout() override;
  // The chapter frame's name with its first "Level" made "Movie" (+ "Locked").
  std::string movieFrameTextureName() const;

 protected:
  void unlockTweens() override;
  void lockTweens() override;
};

}  // namespace orv

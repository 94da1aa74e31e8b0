#include "view/scenes/MovieScene.h"

#include "core/GameAssetManager.h"
#include "platform/display/Stage.h"
#include "view/popups/PopupPause.h"

namespace orv {

using namespace platform;

MovieScene::MovieScene(std::string path) : path_(std::move(path)) {}

void MovieScene::init(Event* e) {
  AbstractScene::init(e);
  if (Stage* st = stage()) st->setColor(0);
  // A movie shows no chapter: its pictures go before the movie's decoder comes in.
  GameAssetManager::instance().clearAsset();
  popup_ = make<PopupVideo>(path_);
  popup_->addEventListener(
      PopupAbstract::CLOSE,
      [this](Event&) {
        if (!popup_) return;  // heard once
        popup_.reset();
        // The shell replaces this scene with the menu while this handler runs.
        dispatchEventWith(PopupPause::CLICK_MENU, true);
      },
      this);
  addChild(popup_);
}

}  // namespace orv

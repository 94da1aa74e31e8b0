/*
 * Builds the strip of cards from the chapter table, moves the focus by swipes and turns a tap on a
 * card into a delayed level event. scrollingPos_ ties this together: it is zero or negative, the
 * card in focus has the index -scrollingPos_, and the strip's x is 300 times the position. While
 * isScrolling_ is set, swipes and taps are ignored. The swipe listener sits on the stage, not on
 * the scene, so it is taken off while the settings popup is open and when the scene leaves.
 */
#include "view/scenes/menuScene/MenuScene.h"

#include <algorithm>
#include <cstdlib>

#include "core/GameAssetManager.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "platform/tween/Tweens.h"
#include "utils/Layout.h"
#include "view/misc/controls/AbstractButton.h"
#include "view/popups/PopupAbstract.h"
#include "view/popups/PopupSettings.h"
#include "view/scenes/menuScene/MenuComponent.h"
#include "view/scenes/menuScene/MenuVideoComponent.h"

namespace orv {

using namespace platform;

MenuScene::MenuScene() = default;

MenuScene::~MenuScene() {
  FrameClock::main().removeDelayedCallsOf(this);
  stopSwipeListener();
}

// With s zero or negative, |k + s| is the distance from the start card, and near cards come in
// first. For s = -4, card 4 has no delay, card 5 waits 0.2 s, card 6 waits 0.4 s and card 7 waits
// 1.5 s, as do all farther ones.
double MenuScene::entryDelay(int k, int s) {
  const int d = std::abs(k + s);
  return d < 3 ? d / 5.0 : 1.5;
}

void MenuScene::init(Event* e) {
  AbstractScene::init(e);
  addChild(addImage("menuBg", 0, 0, "center", "center", 1.5));

  contentCont_ = make<Sprite>();
  scrollCont_ = make<Sprite>();
  contentCont_->addChild(scrollCont_);
  addChild(contentCont_);
  contentCont_->setScale(CONTENT_SCALE);

  const auto& table = LevelsData::menuComponentsData_arr();
  // Counted downwards, with one more for each movie card below: 19 cards give -19, and
  // moveScroller's lowest position is one above that, -18.
  menuCmpsLenght_ = -static_cast<int>(table.size());
  beginScrollingPos_ = -LocalStorage::lastPlayedLevel();

  SoundController::soundsFX().play("sOpenMenu");

  int k = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!table[i]) continue;
    LevelData chapter = table[i]->clone();
    chapter.locked = LocalStorage::isLevelLocked(static_cast<std::uint32_t>(i));
    if (chapter.moviePath) {
      auto movieCard = make<MenuVideoComponent>(chapter.clone());
      setupCard(movieCard, k, static_cast<int>(i), true);
      ++k;
      --menuCmpsLenght_;
      chapter.moviePath.reset();
    }
    setupCard(make<MenuComponent>(std::move(chapter)), k, static_cast<int>(i), false);
    ++k;
  }

  // Only after the loop is the start position final, and the cards must exist to take the focus.
  moveScroller(beginScrollingPos_, 0);

  settings_btn_ = addButton("menuIconSettings", alignRight(-50, 0), alignTop(5, 0), "right", "top");
  addChild(settings_btn_);
  tween::to(settings_btn_, 1, {{"x", alignRight(5, 0)}}, {.ease = "Linear.easeNone"});
  settings_btn_->addEventListener(
      Event::TRIGGERED, [this](Event&) { openSettings(); }, this);

  startSwipeListener();
  GameAssetManager::instance().clearAsset();
}

// Movie cards shift beginScrollingPos_ as the strip is built. If index 4 is stored and chapters 0
// and 4 have movies, it goes from -4 to -5 at card 0 and to -6 at card 5; card 6 is then chapter 4
// itself.
void MenuScene::setupCard(const MenuComponentPtr& card, int k, int chapterIndex, bool isMovieCard) {
  card->makelayout();
  card->setPosition(CARD_SPACING * k, ENTRY_Y);
  card->setTouchable(true);
  card->addEventListener(
      controls::AbstractButton::CLICK, [this](Event& ev) { cardClicked(ev); }, this);
  scrollCont_->addChild(card);
  menuCmps_arr_.push_back(card);

  tween::to(card, 0.75, {{"y", 0}}, {.ease = "Quad.easeOut", .delay = entryDelay(k, beginScrollingPos_)});
  // A movie card takes a place before its chapter: the focus moves one card to the right.
  if (isMovieCard && k <= std::abs(beginScrollingPos_)) --beginScrollingPos_;
  // For a stored index of zero or more, this matches only the first chapter with a start of 0.
  // That card must be unlocked here, because moveScroller(0, 0) returns before it touches the
  // focus; any other start card is unlocked there.
  if (beginScrollingPos_ == chapterIndex)
    card->unlock();
  else
    card->lock();
}

void MenuScene::moveScroller(int dir, double time) {
  const int before = scrollingPos_;
  const long wanted = static_cast<long>(scrollingPos_) + dir;
  // The inner min keeps the bounds in order for an empty strip, where menuCmpsLenght_ + 1 would be
  // 1.
  scrollingPos_ = static_cast<int>(std::clamp<long>(wanted, std::min(menuCmpsLenght_ + 1, 0), 0));
  // At either end nothing moves, and isScrolling_ must stay clear because no tween would follow to
  // reset it.
  if (scrollingPos_ == before) return;
  isScrolling_ = true;
  auto at = [this](int pos) -> MenuComponentPtr {
    const int index = -pos;
    return index >= 0 && index < static_cast<int>(menuCmps_arr_.size()) ? menuCmps_arr_[index] : nullptr;
  };
  if (auto old = at(before)) old->lock();
  if (auto now = at(scrollingPos_)) now->unlock();
  const double x = CARD_SPACING * scrollingPos_;
  if (!(time > 0)) {
    tween::killTweensOf(scrollCont_.get());
    scrollCont_->setX(x);
    isScrolling_ = false;
    return;
  }
  auto weak = weakSelf(this);
  tween::to(scrollCont_, time, {{"x", x}}, {.ease = "Quad.easeInOut", .onComplete = [weak] {
                                              if (auto me = weak.lock()) me->isScrolling_ = false;
                                            }});
}

void MenuScene::stageTouch(Event& e) {
  if (isScrolling_) return;
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || te->allTouches().empty()) return;
  const Touch& t = te->allTouches().front();
  if (t.phase != TouchPhase::Moved) return;
  const Point move = t.getMovement(this);
  // Exactly 20 units is still ignored. A move to the left asks for -1, which brings in the next
  // card on the right.
  if (std::abs(move.x) <= SWIPE_MIN) return;
  moveScroller(move.x < 0 ? -1 : 1);
}

void MenuScene::cardClicked(Event& e) {
  if (isScrolling_) return;
  auto* dispatcher = e.currentTarget();
  auto card = std::find_if(menuCmps_arr_.begin(), menuCmps_arr_.end(),
                           [dispatcher](const auto& c) { return c.get() == dispatcher; });
  if (card == menuCmps_arr_.end()) return;
  MenuComponentPtr picked = *card;
  picked->deactive();

  for (std::size_t k = 0; k < menuCmps_arr_.size(); ++k) {
    auto& c = menuCmps_arr_[k];
    // The place relative to the card in focus: at scrollingPos_ -6, card 7 gives 1 and slides
    // right, card 4 gives -2 and slides left. Cards farther out, and the picked one, only fade.
    const int r = static_cast<int>(k) + scrollingPos_;
    if (std::abs(r) == 1 || std::abs(r) == 2)
      tween::to(c, 1.5, {{"x", c->x() + (r > 0 ? 400 : -400)}}, {.ease = "Quad.easeOut"});
    tween::to(c, 1, {{"alpha", 0}}, {.ease = "Linear.easeNone"});
  }
  if (settings_btn_) tween::to(settings_btn_, 1, {{"x", alignRight(-55, 0)}}, {.ease = "Linear.easeNone"});

  const LevelData data = picked->menuCmpData();
  // Back to the index init starts from: chapter number 5 is stored as 4.
  LocalStorage::setLastPlayedLevel(static_cast<std::int32_t>(data.levelNo) - 1);
  SoundController::soundsFX().play("sNewLevel");
  auto weak = weakSelf(this);
  FrameClock::main().delayCall(
      [weak, data] {
        if (auto me = weak.lock()) me->dispatchEventWith(LEVEL_CLICK, false, data);
      },
      PICK_DELAY, this);
}

void MenuScene::startSwipeListener() {
  Stage* st = stage();
  if (swipeListener_ || !st) return;
  // Remembered because the listener must come off this same stage, even if stage() no longer
  // returns it by then.
  swipeStage_ = std::static_pointer_cast<Stage>(st->shared_from_this());
  swipeListener_ = st->addEventListener(
      Event::TOUCH, [this](Event& ev) { stageTouch(ev); }, this);
}

void MenuScene::stopSwipeListener() {
  if (!swipeListener_) return;
  if (auto st = swipeStage_.lock()) st->removeEventListener(Event::TOUCH, swipeListener_);
  swipeListener_ = 0;
  swipeStage_.reset();
}

void MenuScene::openSettings() {
  if (settingPopup_) return;
  settingPopup_ = make<PopupSettings>();
  settingPopupListener_ = settingPopup_->addEventListener(
      PopupAbstract::CLOSE, [this](Event&) { settingsClosed(); }, this);
  addChild(settingPopup_);
  stopSwipeListener();
}

void MenuScene::settingsClosed() {
  // The popup's CLOSE event and the back key both lead here. The member is emptied and the
  // listener removed before close(), so a CLOSE raised by that call cannot re-enter, and the local
  // pointer keeps the popup alive meanwhile.
  if (auto popup = std::move(settingPopup_)) {
    popup->removeEventListener(PopupAbstract::CLOSE, settingPopupListener_);
    // A popup closes once: from its own BACK this does nothing more.
    popup->close();
  }
  settingPopup_.reset();
  settingPopupListener_ = 0;
  startSwipeListener();
}

void MenuScene::closePopupSettings() { settingsClosed(); }

void MenuScene::stage_removedFromStageHandler(Event* e) {
  stopSwipeListener();
  FrameClock::main().removeDelayedCallsOf(this);
  auto cards = std::move(menuCmps_arr_);
  for (auto& c : cards) {
    tween::killTweensOf(c.get());
    c->removeFromParent(true);
  }
  if (scrollCont_) tween::killTweensOf(scrollCont_.get());
  if (settings_btn_) tween::killTweensOf(settings_btn_.get());
  // Unhooked before the children are removed, so that a CLOSE during teardown cannot run
  // settingsClosed.
  if (settingPopup_ && settingPopupListener_)
    settingPopup_->removeEventListener(PopupAbstract::CLOSE, settingPopupListener_);
  settingPopup_.reset();
  removeChildren(0, -1, true);
  AbstractScene::stage_removedFromStageHandler(e);
}

}  // namespace orv

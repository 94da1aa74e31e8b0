#include "view/popups/PopupSettings.h"

#include "consts/Constants.h"
#include "core/Globals.h"
#include "core/SoundController.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;
using controls::AbstractButton;
using controls::AbstractButtonPtr;
using controls::SwitchChange;

namespace {

// The credits: the producing company takes the three lines from "Producer" to the last empty
// one, broken by hand (left to the box it wraps by word, and a name one word longer or shorter
// would push every person off his role's line); the people follow from the fourth line on, one
// beside each role.
constexpr const char* kRoles =
    "Producer\n\n\nTeam leader\nDeveloper\nLevel designer\nLead artist\nArtist\nArtist\nMusic & SFX\nVoice talent";
constexpr const char* kNames =
    "Quillmarsh\nInteractive\nEntertainment\nTomasz Verhoeven\nAda Lindqvist\nMarek Olander\nSelma Ravik\n"
    "Jonas Petrel\nIlse Brandt\nOskar Fenwick\nMira Castellan";

}  // namespace

// The columns exist from construction on, so the overridable fill methods can use them without a
// null test.
PopupSettings::PopupSettings() : rightSide_spr_(make<AbstractSprite>()), leftSide_spr_(make<AbstractSprite>()) {}

void PopupSettings::makeLayout() {
  // Comes first so that the dim layer lies beneath both columns.
  PopupAbstract::makeLayout();
  addChild(rightSide_spr_);
  addChild(leftSide_spr_);
  addRightSideOfContent();
  addLeftSideOfContent();
}

void PopupSettings::addRightSideOfContent() {
  rightSide_spr_->setPosition(alignRight(0, 60), 0);
  addSoundAndCameraSwitches();
  Globals& g = Globals::getInstance();
  addSwitch(
      40, g.particles(), [](bool s) { Globals::getInstance().setParticles(s); }, "PARTICLES:");

  back_btn_ = addTextButton(
      "BACK", {.width = 60, .height = 30, .fontSize = 21, .x = -44, .y = 135, .markerX = -10, .markerY = 130});
  listenToClick(back_btn_, backListener_, &PopupSettings::backClick);
}

void PopupSettings::addSoundAndCameraSwitches() {
  Globals& g = Globals::getInstance();
  addSwitch(
      -120, g.voice(), [](bool s) { Globals::getInstance().setVoice(s); }, "VOICE:");
  addSwitch(
      -80, g.sounds(), [](bool s) { Globals::getInstance().setSounds(s); }, "SOUND:");
  addSwitch(
      -40, g.music(), [](bool s) { Globals::getInstance().setMusic(s); }, "MUSIC:");
  addSwitch(
      0, g.freeCamera(), [](bool s) { Globals::getInstance().setFreeCamera(s); }, "FREE CAMERA:");
}

controls::SwitchPtr PopupSettings::addSwitch(double y, bool checked, std::function<void(bool)> onChange,
                                             const std::string& label) {
  // Labels and button texts shrink only when a wide font would not fit them on one line.
  rightSide_spr_->addChild(addTextField(label, {.x = -50,
                                                .y = y,
                                                .width = 100,
                                                .height = 25,
                                                .font = Constants::FONT_NAME_BOLD,
                                                .fontSize = 15,
                                                .textHAlign = "right",
                                                .textVAlign = "center",
                                                .hAlign = "right",
                                                .vAlign = "center",
                                                .autoScale = true}));
  auto sw = make<controls::Switch>("", "", checked, false);
  // The toggle has no picture: its texts are what the finger hits.
  const TextLayout toggleText{.width = 30,
                              .height = 25,
                              .font = Constants::FONT_NAME_BOLD,
                              .fontSize = 15,
                              .textHAlign = "center",
                              .textVAlign = "center",
                              .hAlign = "center",
                              .vAlign = "center",
                              .autoScale = true,
                              .touchable = true};
  sw->addCheckedContent(addTextField("OFF", toggleText));
  sw->addUncheckedContent(addTextField("ON", toggleText));
  sw->setPosition(-35 * 2.0, y * 2);
  sw->addEventListener(Event::CHANGE, [onChange = std::move(onChange)](Event& e) {
    // Written before the toggle's handler returns: the sound service and the camera follow at once.
    if (const auto* c = e.dataAs<SwitchChange>()) onChange(c->state);
  });
  rightSide_spr_->addChild(sw);
  addMarker(-10, y - 4);
  return sw;
}

void PopupSettings::addLeftSideOfContent() {
  leftSide_spr_->setPosition(alignLeft(0, 60), alignTop(0, 50));
  const std::string font = Constants::FONT_NAME, bold = Constants::FONT_NAME_BOLD;
  leftSide_spr_->addChild(
      addTextField("ORRINVALE", {.y = 40, .width = 300, .height = 40, .font = bold, .fontSize = 21}));
  leftSide_spr_->addChild(addImage("menuDividerWhite", 0, 80 * 2.0));
  leftSide_spr_->addChild(addTextField(kRoles, {.y = 110, .width = 100, .height = 300, .font = font, .fontSize = 10}));
  leftSide_spr_->addChild(
      addTextField(kNames, {.x = 100, .y = 110, .width = 100, .height = 300, .font = font, .fontSize = 10}));
  leftSide_spr_->addChild(addImage("menuDividerWhite", 0, 260 * 2.0));
  leftSide_spr_->flatten();
}

void PopupSettings::addMarker(double x, double y) {
  rightSide_spr_->addChild(addImage("menu_pointer", x * 2, y * 2, "center", "center"));
}

void PopupSettings::releaseButton(const AbstractButtonPtr& btn, ListenerId& id) {
  if (btn && id) btn->removeEventListener(AbstractButton::CLICK, id);
  // Zero makes a repeated release harmless and lets listenToClick attach again, since it refuses
  // while an id is set.
  id = 0;
}

void PopupSettings::removeListeners() {
  releaseButton(back_btn_, backListener_);
  // The base part comes after this class's own; each override passes the call up in the same way,
  // so the whole chain is released.
  PopupAbstract::removeListeners();
}

void PopupSettings::backClick(Event& e) { clickAndClose(e, BACK, false); }

void PopupSettings::clickAndClose(Event& e, const char* type, bool bubbles) {
  auto keep = sharedSelf(this);
  SoundController::soundsFX().play("sClickUI");
  // Released first, so that the tap that closes the popup acts once.
  removeListeners();
  e.stopPropagation();
  dispatchEventWith(type, bubbles);
  close();
}

}  // namespace orv

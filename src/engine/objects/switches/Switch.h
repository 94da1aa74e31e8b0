#pragma once
// The floor switch the hero works by hand: an action button opens above it while he stands on
// its tile, and a tap on the button toggles it. Each toggle tells its listeners the new `checked`
// value, asks the rules for a hero animation and a camera move, swaps the rune's pictures, and
// can make the switch single use or fall back by itself. Every switch kind derives from it, and
// other objects recognise a switch's message by this class.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"
#include "platform/PlatformFwd.h"
#include "platform/clock/Timers.h"

namespace orv {

class Switch : public Tile {
 public:
  static constexpr const char* CHANGE_STATE = "switch - change state";
  // Orders a toggle sends the mediator besides its hero animation.
  static constexpr const char* CAMERA_ACTION = "camera action";
  static constexpr const char* CAMERA_MOVE_AND_BACK = "camera move to point and back";

  // When the action button opens and closes after the hero's reports, milliseconds.
  static constexpr double TOOLTIP_OPEN_DELAY_MS = 150;
  static constexpr double TOOLTIP_CLOSE_DELAY_MS = 100;

  // `autoBackTime` is in whole seconds; `heroState` nothing means no animation asked for.
  Switch(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
         bool checked = false, bool checkboxMode = false, bool oneState = true, double delay = 0,
         unsigned autoBackTime = 0, const std::string& type = "", bool autoUpdate = false, bool visible = true,
         std::optional<std::string> heroState = std::nullopt, bool muteUniversalSound = false);
  ~Switch() override;

  SwitchPtr selfSwitch() { return std::static_pointer_cast<Switch>(shared_from_this()); }

  // A picture on the opened button (offsets point up).
  virtual void addContentToTooltip(const std::string& textureName, platform::Point offset,
                                   const std::string& hAlign = "left", const std::string& vAlign = "top",
                                   unsigned scale = 1);
  // The picture of the state "on", "off" or "inactive"; another state text adds it and keeps it
  // nowhere.
  virtual void addContentWithState(const std::string& state, const std::string& textureName, platform::Point offset,
                                   const std::string& hAlign = "left", const std::string& vAlign = "top",
                                   unsigned scale = 1);
  void recive(Message& msg) override;

  // Read-outs.
  bool checked() const { return checked_; }
  bool oneState() const { return oneState_; }
  bool checkboxMode() const { return checkboxMode_; }
  unsigned autoBackTime() const { return autoBackTime_; }
  const std::optional<std::string>& heroState() const { return heroState_; }
  bool muteUniversalSound() const { return muteUniversalSound_; }
  // True while the button shows or is on its way open, with its touch listener on.
  bool isTooltipOpen() const { return tooltipTouchListener_ != 0; }
  const platform::SpritePtr& tooltipContainer() const { return tooltipContainer_; }
  const platform::SpritePtr& tooltipContent() const { return tooltipContent_; }
  const MovieClipExtendedPtr& tooltipClip() const { return tooltipBkgn_mc_; }
  const platform::DisplayObjectPtr& contentStateOn() const { return contentStateOn_; }
  const platform::DisplayObjectPtr& contentStateOff() const { return contentStateOff_; }
  const platform::DisplayObjectPtr& contentStateInactive() const { return contentStateInactive_; }

 protected:
  static constexpr const char* STATE_ON = "on";
  static constexpr const char* STATE_OFF = "off";
  static constexpr const char* STATE_INACTIVE = "inactive";

  void init(platform::Event* e = nullptr) override;
  virtual void tooltipContainer_touchHandler(platform::TouchEvent& e);
  // Shows the current state's picture without telling anyone.
  virtual void quiteChangeState();
  // The toggle.
  virtual void changeState();
  virtual void tooltipShow();
  virtual void tooltipHide();
  virtual void removeStateContent(const platform::DisplayObjectPtr& content);
  virtual void addStateData(const platform::DisplayObjectPtr& content);
  void stage_removedFromStageHandler(platform::Event* e) override;

  // The touch that ended on the button, when the event reports one; nothing otherwise.
  std::optional<platform::Touch> endedTouchOnButton(platform::TouchEvent& e, bool singleTouchOnly) const;
  // The hero's step report about this very tile: its state, else nothing.
  std::optional<std::string> heroReportHere(const Message& msg) const;
  bool senderOnMyLayer(const Message& msg) const;
  void cancelTooltipOpening();
  // The record every message of the switch starts from.
  Message fromMe();

  bool oneState_ = true;
  bool checked_ = false;
  bool checkboxMode_ = false;
  unsigned autoBackTime_ = 0;  // milliseconds
  std::optional<std::string> heroState_;
  bool active_ = true;
  platform::DisplayObjectPtr contentStateOn_, contentStateOff_, contentStateInactive_;
  MovieClipExtendedPtr tooltipBkgn_mc_;
  platform::TimerId tooltipTimeout_ = 0;
  platform::TimerId autoBackTimeTimeout_ = 0;
  bool muteUniversalSound_ = false;
  platform::SpritePtr tooltipContainer_;
  platform::SpritePtr tooltipContent_;

 private:
  platform::ListenerId tooltipTouchListener_ = 0;
  // Frames of the button played forward; the reversed run follows them.
  int tooltipOpenFrames_ = 0;
};

}  // namespace orv

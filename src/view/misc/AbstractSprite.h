#pragma once
// Base container of every screen, popup, widget, engine layer and game object: runs its set-up
// when it comes onto the stage, cleans itself up and disposes itself when it leaves it, and makes
// images, buttons, text fields, frame animations and tweens from asset names in design units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "consts/Constants.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace orv {

using platform::DisplayObjectPtr;
using platform::Event;
using platform::Point;

// How a text field is laid out, all in design units (a unit is scaleFactor pixels). Written with
// designated initializers, naming only what differs from these defaults.
struct TextLayout {
  // Where the box's anchor point (hAlign, vAlign) goes in the parent.
  double x = 0, y = 0;
  // The box, cut to whole units.
  double width = 0, height = 0;
  std::string font = Constants::FONT_NAME;
  double fontSize = 20;
  std::uint32_t color = 0xFFFFFF;
  // How the text sits in its box.
  std::string textHAlign = "left", textVAlign = "top";
  // Which point of the box is at (x, y): "left", "center", "right" / "top", "center", "bottom".
  std::string hAlign = "left", vAlign = "top";
  bool autoScale = false;  // the text shrinks until it fits its box
  bool batchable = true;
  bool touchable = false;
};

// A text button, all in design units: white bold text centred in a box of width × height whose
// centre is at (x, y), and the "menu_pointer" marker centred at (markerX, markerY).
struct TextButtonLayout {
  double width = 0, height = 0, fontSize = 0;
  double x = 0, y = 0;
  double markerX = 0, markerY = 0;
};

class AbstractSprite : public platform::Sprite {
 public:
  AbstractSprite();
  ~AbstractSprite() override;

  MovieClipExtendedPtr addMovieClip(const std::string& id, std::vector<platform::TexturePtr> textures, Point offset,
                                    unsigned fps = 12, const std::string& hAlign = "left",
                                    const std::string& vAlign = "center", double scale = 1, bool addChild = false,
                                    bool looped = false, bool touchable = false);
  virtual MovieClipExtendedPtr addMovieClipFromPrefix(const std::string& id, const std::string& prefix, Point offset,
                                                      unsigned fps = 12, const std::string& hAlign = "left",
                                                      const std::string& vAlign = "top", double scale = 1,
                                                      bool addChild = false, bool looped = false);
  // A framework tween of this object on the frame clock (x × 2, y × −2, scale × 2, degrees).
  void addTween(double x, double y, double scale, double rotate, double alpha, double time, double delay = 0,
                const std::string& transition = "linear", bool reverse = false, unsigned repeat = 0);
  void removeTween();

  // "\\n" (backslash, n) becomes a line break.
  static std::string addReturnToText(const std::string& str);

  const std::vector<MovieClipExtendedPtr>& movieclips() const { return movieclips_arr_; }

 protected:
  // Set-up; with an event the object has come onto the stage.
  virtual void init(Event* e = nullptr);
  // Clean-up when it leaves the stage; overrides do their own and then call this one.
  virtual void stage_removedFromStageHandler(Event* e);

  // Stops listening for arrivals / departures (the hero uses these to survive moves).
  void stopListeningAddedToStage();
  void stopListeningRemovedFromStage();

  void setPositionAndScale(platform::DisplayObject& obj, double x, double y, const std::string& hAlign = "left",
                           const std::string& vAlign = "top", bool isScaled = true);
  void setPositionUsingPivotPoint(platform::DisplayObject& obj, double x, double y, const std::string& hAlign = "left",
                                  const std::string& vAlign = "top", bool isScaled = true);
  platform::ImagePtr addImage(const std::string& textureName, double x = 0, double y = 0,
                              const std::string& hAlign = "left", const std::string& vAlign = "top", double scale = 1,
                              bool touchable = false);
  platform::ButtonPtr addButton(const std::string& textureName, double x, double y, const std::string& hAlign = "left",
                                const std::string& vAlign = "top", const std::string& copy = "",
                                std::uint32_t color = 0, unsigned fontSize = 20);
  // A text field laid out as `layout` says; "\\n" in the copy becomes a line break.
  platform::TextFieldPtr addTextField(const std::string& copy, const TextLayout& layout);
  // A text button and its marker laid out as `layout` says, both added to `into`.
  controls::AbstractButtonPtr addTextButtonTo(platform::Sprite& into, const std::string& copy,
                                              const TextButtonLayout& layout);

  // A texture by name; a missing name gives an empty texture and one diagnostic line.
  platform::TexturePtr textureOrEmpty(const std::string& name) const;

  // The shared asset manager, looked up at each use rather than kept (it may be replaced).
  static platform::AssetManager* assets();

  unsigned scaleFactor_;
  std::vector<MovieClipExtendedPtr> movieclips_arr_;

 private:
  platform::ListenerId addedListener_ = 0, removedListener_ = 0;
};

}  // namespace orv

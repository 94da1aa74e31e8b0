// Level-file elements: Switches, teleports, hints, the crystal and enemies.
#include <limits>
#include <string>
#include <vector>

#include "engine/data/HintData.h"
#include "engine/data/StateData.h"
#include "engine/map/file/ElementBuilders.h"
#include "engine/objects/collected/Crystal.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchEnergy.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"
#include "engine/objects/switches/SwitchHint.h"
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"
#include "engine/objects/switches/SwitchTile.h"
#include "engine/objects/switches/Teleport.h"
#include "engine/objects/walkable/OpponentPointToPoint.h"
#include "engine/scene/IsoLayer.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"

namespace orv::elements {

using R = IsoMapCreatorFromXML;
using platform::Point;

namespace {

// These two type strings are fixed in code: an opponent or a teleport takes its type from here,
// and a `type` attribute on its element is not read.
constexpr const char* OPPONENT_TYPE = "game object - opponent";
constexpr const char* TELEPORT_TYPE = "game object - teleport";

Point tileOf(const pugi::xml_node& e) { return Point(R::real(e, "x"), R::real(e, "y")); }
Point offsetOf(const pugi::xml_node& e) { return Point(R::real(e, "offsetX"), R::real(e, "offsetY")); }

// The elements at a path of direct children ("content/tooltip/image"), in document order.
std::vector<pugi::xml_node> at(const pugi::xml_node& e, std::initializer_list<const char*> path) {
  // An empty list of names returns the element itself. A name without a match empties the level,
  // and the result is then an empty list.
  std::vector<pugi::xml_node> level{e};
  for (const char* name : path) {
    std::vector<pugi::xml_node> next;
    for (const auto& n : level)
      for (pugi::xml_node c : n.children(name)) next.push_back(c);
    level = std::move(next);
  }
  return level;
}

// A character path from the file, "{0}" replaced; refused when it would leave the application
// folder.
void loadCharacter(WalkableObject& w, const pugi::xml_node& e) {
  // The replacement comes before the check, so the text that is judged is exactly the text that is
  // loaded. An empty path is never logged, and a refused one leaves the object without a character
  // but does not stop the build.
  const std::string path = R::withScaleFactor(R::text(e, "path"));
  if (R::isSafeAppPath(path))
    w.addWalkableObject(path);
  else if (!path.empty())
    platform::logWarning("IsoMapCreatorFromXML : oponentPointToPoint - character path refused \"%s\"", path.c_str());
}

// The pictures and camera data every kind of the switch family reads, then its cell.
void addSwitchContent(R&, const pugi::xml_node& e, const IsoLayerPtr& layer, Switch& sw, const SwitchPtr& strong,
                      bool withInactive) {
  // `sw` and `strong` are the same object: the reference is used for filling it, the shared
  // pointer for handing it to the layer. Since the last step here puts the switch in its cell, a
  // builder has to finish its own setup before it calls this.
  for (const auto& img : at(e, {"content", "image"})) R::addPlainPicture(sw, img);
  for (const auto& img : at(e, {"content", "tooltip", "image"}))
    sw.addContentToTooltip(R::text(img, "textureName"), offsetOf(img));
  // The name serves twice, as the element looked for below `states` and as the state the pictures
  // are stored under, so the two cannot drift apart.
  for (const char* state : {"on", "off", "inactive"}) {
    // The std::string makes this a comparison of text; two `const char*` values would be compared
    // by address. Of the builders here, the mask switch alone asks for the inactive pictures.
    if (std::string(state) == "inactive" && !withInactive) continue;
    for (const auto& img : at(e, {"content", "states", state, "image"}))
      sw.addContentWithState(state, R::text(img, "textureName"), offsetOf(img));
  }
  // Every switch holds camera data, all zeros when the file gives none.
  sw.setCameraData(R::addCamera(e));
  layer->addTile2(strong);
}

// The attributes the switch family shares.
struct SwitchCommon {
  // Members are initialised in the order they are declared, whatever the order in the constructor.
  // Each one reads from the element alone, so none relies on another being ready, but a new member
  // derived from one of these must be declared after it.
  std::string id;
  Point tile;
  std::int32_t offsetY;
  bool checkboxMode, oneState, visible;
  // Keeps its fraction, unlike autoBackTime: "1.5" stays 1.5 here.
  double delay;
  unsigned autoBackTime;  // whole seconds, the fraction cut
  std::string heroState;

  // Explicit, so that an XML node is not silently turned into a set of switch attributes when
  // passed to a function.
  explicit SwitchCommon(const pugi::xml_node& e)
      : id(R::text(e, "id")),
        tile(tileOf(e)),
        offsetY(R::int32(e, "offsetY")),
        checkboxMode(R::flag(e, "checkboxMode")),
        oneState(R::flag(e, "oneState")),
        visible(R::shownUnlessZero(e)),
        delay(R::real(e, "delay")),
        autoBackTime(R::uint32(e, "autoBackTime")),
        heroState(R::text(e, "heroState")) {}
};

void buildSwitchType1(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  SwitchCommon c(e);
  // isChecked and muteUniversalSound are read here, not in SwitchCommon, because the energy, mask
  // and hint switches do not take them.
  auto sw = platform::make<Switch>(c.id, c.tile, c.offsetY, layer, R::flag(e, "isChecked"), c.checkboxMode, c.oneState,
                                   c.delay, c.autoBackTime, "", false, c.visible, c.heroState,
                                   R::flag(e, "muteUniversalSound"));
  r.track(sw);
  addSwitchContent(r, e, layer, *sw, sw, false);
}

// Used for SwitchEnergy and SwitchEnergyLoader, whose constructors must keep the same argument
// order for this to compile. The energy type is read whether or not the attribute is there; the
// mask switch treats a missing one separately.
template <class T>
void buildEnergySwitch(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  SwitchCommon c(e);
  auto sw = platform::make<T>(c.id, c.tile, c.offsetY, layer, R::real(e, "energyType"), c.checkboxMode, c.oneState,
                              c.delay, c.autoBackTime, "", false, c.visible, c.heroState);
  r.track(sw);
  addSwitchContent(r, e, layer, *sw, sw, false);
}

void buildSwitchMask(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  SwitchCommon c(e);
  // No energy type: not a number, which gives no energy.
  const double energy = e.attribute("energyType") ? R::real(e, "energyType") : std::numeric_limits<double>::quiet_NaN();
  // The key is an ordered list cut at commas: "2,1,3" gives "2", "1" and "3". Text without a comma
  // gives one entry, and empty text gives one empty entry, so the list always has at least one.
  std::vector<std::string> key;
  const std::string keyText = R::text(e, "key");
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = keyText.find(',', start);
    // Without a further comma the entry runs to the end of the text, and it is stored before the
    // loop ends.
    key.push_back(keyText.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  auto sw = platform::make<SwitchMaskPlusEnergy>(c.id, c.tile, c.offsetY, layer, energy, std::move(key),
                                                 R::flag(e, "active"), c.checkboxMode, c.oneState, c.delay,
                                                 c.autoBackTime, "", false, c.visible, c.heroState);
  r.track(sw);
  // The final true has the pictures below content/states/inactive loaded as well.
  addSwitchContent(r, e, layer, *sw, sw, true);
}

void buildSwitchHint(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  SwitchCommon c(e);
  // The popup is gathered in full before the switch exists, because it goes in through the
  // constructor. Pictures and texts are placed by `x` and `y`, not by offsetX and offsetY.
  HintData hint;
  for (const auto& img : at(e, {"content", "popup", "image"}))
    hint.addImageData(R::real(img, "x"), R::real(img, "y"), R::text(img, "textureName"));
  for (const auto& copy : at(e, {"content", "popup", "copy"}))
    hint.addCopyData(R::real(copy, "x"), R::real(copy, "y"), R::real(copy, "width"), R::real(copy, "height"),
                     copy.text().get());
  // `hint` is moved from and must not be read after this line.
  auto sw = platform::make<SwitchHint>(c.id, c.tile, c.offsetY, layer, std::move(hint), c.checkboxMode, c.oneState,
                                       c.delay, c.autoBackTime, "", false, c.visible, c.heroState);
  r.track(sw);
  addSwitchContent(r, e, layer, *sw, sw, false);
}

// A state's x or y: the base offset plus the element's offset cut to an integer.
double stateCoord(double base, const pugi::xml_node& n, const char* name) {
  // The element's offset is cut first and the sum is converted to an integer afterwards: a base of
  // 10.6 and an offset of "4.9" add up as 10.6 + 4 = 14.6, not 15.5, before the conversion.
  return static_cast<double>(platform::num::toInt32(base + R::int32(n, name)));
}

// A tween's target uses the same base as the picture it belongs to, not the picture's own
// position. A picture and its tween that both have offsetX "5" over a base of 10 get the same x,
// 15.
TweenData stateTween(const pugi::xml_node& t, Point base) {
  return TweenData(stateCoord(base.x, t, "offsetX"), stateCoord(base.y, t, "offsetY"), R::real(t, "scaleTo"),
                   R::real(t, "rotateTo"), R::real(t, "alpha"), R::real(t, "time"), R::real(t, "delay"),
                   R::text(t, "transition"), R::flag(t, "reverse"), R::uint32(t, "repeat"));
}

// The fallback is for a missing attribute. One that is present but empty is returned as it is.
std::string textOr(const pugi::xml_node& n, const char* name, const char* absent) {
  return n.attribute(name) ? R::text(n, name) : std::string(absent);
}

// Does not go through SwitchCommon or addSwitchContent(): it passes an empty hint, and its states
// are whole StateData records with a mask, pictures, animations and exits, not just lists of
// pictures for "on" and "off".
void buildSwitchTile(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto sw = platform::make<SwitchTile>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, HintData{},
                                       R::flag(e, "isChecked"), R::flag(e, "oneState"), R::real(e, "delay"),
                                       R::uint32(e, "autoBackTime"), "", false, R::shownUnlessZero(e));
  r.track(sw);
  // Without plain pictures the states are measured from 0, 0. With two pictures at offsetX 10 and
  // 30 the base x ends as 30, so the order of the pictures in the file matters.
  Point base(0, 0);
  for (const auto& img : at(e, {"content", "image"})) {
    R::addPlainPicture(*sw, img);
    // The last picture's offset is where the state pictures are measured from.
    base = offsetOf(img);
  }
  // Runs after every plain picture has been read, because all state coordinates need the final
  // base. Reading both in one pass would measure early states from the wrong picture.
  for (pugi::xml_node content : e.children("content")) {
    for (const auto& s : R::descendants(content, "state")) {
      StateData state(R::text(s, "id"), R::maskBits4(R::text(s, "maskBits"), 0));
      for (const auto& img : R::descendants(s, "image")) {
        const double scale = img.attribute("scale") ? R::real(img, "scale") : 1.0;
        ImageData data(stateCoord(base.x, img, "offsetX"), stateCoord(base.y, img, "offsetY"),
                       R::text(img, "textureName"), R::text(img, "id"), textOr(img, "hAlign", "center"),
                       textOr(img, "vAlign", "center"), scale);
        // The tweens go into the record before it is added to the state, and the state is in turn
        // complete before the switch receives it. Keep that order when adding fields.
        for (pugi::xml_node t : img.children("tween")) data.addTweenData(stateTween(t, base));
        state.addImageData(data);
      }
      for (const auto& mc : R::descendants(s, "movieclip")) {
        // The loop attribute is handed on unread: a state's animation always loops.
        MovieClipData data(stateCoord(base.x, mc, "offsetX"), stateCoord(base.y, mc, "offsetY"), R::text(mc, "prefix"),
                           R::text(mc, "id"), R::uint32(mc, "fps"), true);
        for (pugi::xml_node t : mc.children("tween")) data.addTweenData(stateTween(t, base));
        state.addMovieClipData(data);
      }
      // All positions of all `exit` elements in a state end up in one list, in document order.
      // They are read from `x` and `y`, like the tile of an element.
      for (const auto& exit : R::descendants(s, "exit"))
        for (pugi::xml_node p : exit.children("position")) state.exits_arr.push_back(tileOf(p));
      sw->addStateData(state);
    }
  }
  // The cell is filled last, once every state has been added.
  layer->addTile2(sw);
}

void buildTeleport(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The destination is a point of its own, read from destPositionX and destPositionY, apart from
  // the teleport's own tile.
  auto tp = platform::make<Teleport>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                     Point(R::real(e, "destPositionX"), R::real(e, "destPositionY")), TELEPORT_TYPE,
                                     false, R::text(e, "heroState"));
  r.track(tp);
  for (const auto& img : at(e, {"content", "image"})) R::addPlainPicture(*tp, img);
  for (const auto& img : at(e, {"content", "tooltip", "image"}))
    tp->addContentToTooltip(R::text(img, "textureName"), offsetOf(img));
  tp->setCameraData(R::addCamera(e));
  // The hero animations are placed by `x` and `y`, which is why tileOf() is used on them; the
  // teleport's tooltip pictures use offsetX and offsetY.
  for (const auto& anim : at(e, {"content", "heroAnim"}))
    for (const auto& mc : R::descendants(anim, "movieclip"))
      tp->addAnimContent(R::text(mc, "id"), R::text(mc, "prefix"), tileOf(mc), R::uint32(mc, "fps"));
  layer->addTile2(tp);
}

void buildCrystal(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // Always advanced every frame, whatever autoUpdate says; hidden unless the file shows it.
  auto crystal = platform::make<Crystal>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::text(e, "type"),
                                         true, R::hiddenUnlessSet(e));
  r.track(crystal);
  // The crystal enters the layer before its pictures and animations are added.
  layer->addObject(crystal);
  // Each `content` element is itself a picture. The animations come from separate `crystalContent`
  // elements, where they may lie at any depth.
  for (pugi::xml_node c : e.children("content")) R::addPlainPicture(*crystal, c);
  for (pugi::xml_node cc : e.children("crystalContent"))
    for (const auto& mc : R::descendants(cc, "movieclip"))
      crystal->addMovieClipFromPrefix(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"));
}

void buildOpponent(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  std::vector<Point> path;
  // The points keep their order in the file. The list is complete before the opponent is made,
  // because the constructor takes it over.
  for (const auto& p : at(e, {"path", "position"})) path.push_back(tileOf(p));
  // Seconds to whole milliseconds ("1.5" is 1500).
  const unsigned pause = platform::num::toUint32(R::real(e, "pauseTime") * 1000);
  auto enemy =
      platform::make<OpponentPointToPoint>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, std::move(path),
                                           R::uint32(e, "steps"), pause, false, OPPONENT_TYPE, true);
  r.track(enemy);
  // The character is loaded before the opponent enters the layer. If the path is refused, the
  // opponent is still tracked and added, with its path of points but without a character from the
  // file.
  loadCharacter(*enemy, e);
  layer->addObject(enemy);
}

}  // namespace

// Ties the level file's names to the builders above. The spelling "oponentPointToPoint" is part of
// the file format here, so correcting it would leave existing levels without a match. Two names,
// "switchEnergy" and "energyLoader", share one template.
void addSwitchKinds(Table& t) {
  set(t, "oponentPointToPoint", &buildOpponent);
  set(t, "switchTile", &buildSwitchTile);
  set(t, "switchType1", &buildSwitchType1);
  set(t, "switchEnergy", &buildEnergySwitch<SwitchEnergy>);
  set(t, "switchMask", &buildSwitchMask);
  set(t, "energyLoader", &buildEnergySwitch<SwitchEnergyLoader>);
  set(t, "switchHint", &buildSwitchHint);
  set(t, "teleport", &buildTeleport);
  set(t, "crystal", &buildCrystal);
}

}  // namespace orv::elements

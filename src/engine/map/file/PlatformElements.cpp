// Level-file elements: platforms and locking tiles.
#include <cctype>

#include "engine/map/file/ElementBuilders.h"
#include "engine/objects/movable/ManualLockingTile.h"
#include "engine/objects/movable/platforms/PlatformHorizontal.h"
#include "engine/objects/movable/platforms/PlatformManual.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/movable/platforms/PlatformTotem.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/core/Numbers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv::elements {

using R = IsoMapCreatorFromXML;
using platform::Point;

namespace {

// Both coordinates keep their fraction.
Point tileOf(const pugi::xml_node& e) { return Point(R::real(e, "x"), R::real(e, "y")); }

// Seconds in the file, whole milliseconds for the platform (the fraction of a millisecond cut).
std::uint32_t milliseconds(const pugi::xml_node& e, const char* name) {
  // Multiplying before the cut keeps parts of a second: "0.25" gives 250, and "1.2345" gives 1234.
  return platform::num::toUint32(R::real(e, name) * 1000);
}

std::string upperCased(std::string s) {
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The `position` children of every `listName` child, in document order, with the height read
// from `heightName`.
std::vector<Point3> positions3(const pugi::xml_node& e, const char* listName, const char* heightName) {
  // Several lists of the same name are joined into one path. A position without the height
  // attribute gets height 0, and an element without positions gives an empty path.
  std::vector<Point3> out;
  for (pugi::xml_node list : e.children(listName))
    for (pugi::xml_node p : list.children("position"))
      out.emplace_back(R::real(p, "x"), R::real(p, "y"), R::real(p, heightName));
  return out;
}

void addContentPictures(IsoDisplayObject& o, const pugi::xml_node& e) {
  for (pugi::xml_node c : e.children("content")) R::addPlainPicture(o, c);
}

// `content/image` pictures, then `content/movieclip` looping animations placed by their
// top-left corner.
void addImagesAndClips(IsoDisplayObject& o, const pugi::xml_node& e) {
  // The two passes put all images before all clips, even when an element has several `content`
  // children that mix them.
  for (pugi::xml_node c : e.children("content"))
    for (pugi::xml_node img : c.children("image")) R::addPlainPicture(o, img);
  for (pugi::xml_node c : e.children("content"))
    for (pugi::xml_node mc : c.children("movieclip"))
      o.addMovieClipFromPrefix(R::text(mc, "id"), R::text(mc, "prefix"),
                               Point(R::real(mc, "offsetX"), R::real(mc, "offsetY")), R::uint32(mc, "fps"), "left",
                               "top", 1, true, true);
}

void addToGroup(const IsoLayerPtr& layer, const std::string& group, const IsoDisplayObjectPtr& o) {
  // An object whose layer has no scene is left out of the group without a warning.
  if (auto scene = layer->scene()) scene->addObjectToGroup(group, o);
}

// The height of each path point comes from `z`. The tile goes onto the layer before its pictures,
// and joins its group last. Without a `visible` attribute it is shown.
void buildTotemTile(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  const std::string group = R::text(e, "group");
  auto p = platform::make<PlatformTotem>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, group,
                                         positions3(e, "path", "z"), R::real(e, "delay"), R::text(e, "type"),
                                         R::flag(e, "autoUpdate"), R::shownUnlessZero(e));
  r.track(p);
  layer->addTile2(p);
  addContentPictures(*p, e);
  addToGroup(layer, group, p);
}

// The delay and pause are converted to milliseconds, while speed is passed on as written. A
// missing `visible` hides this platform, the opposite of the totem tile, so a level must set it to
// show one.
void buildPlatformVertical(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto p = platform::make<PlatformVertical>(
      R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, milliseconds(e, "delay"),
      milliseconds(e, "pauseTime"), R::real(e, "speed"), R::flag(e, "autoStart"), R::int32(e, "yTop"),
      R::int32(e, "yBottom"), R::flag(e, "oneDirection"), R::flag(e, "autoStop"),
      R::maskBits5(R::text(e, "topMaskDirection")), R::maskBits5(R::text(e, "bottomMaskDirection")), "", true,
      R::hiddenUnlessSet(e));
  r.track(p);
  addContentPictures(*p, e);
  layer->addTile2(p);
}

void buildPlatformHorizontal(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  std::vector<Point> path;
  // This platform takes flat points, so the height that positions3 reads is dropped.
  for (const Point3& p : positions3(e, "positions", "z")) path.emplace_back(p.x, p.y);
  auto p = platform::make<PlatformHorizontal>(
      R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, milliseconds(e, "delay"),
      milliseconds(e, "pauseTime"), R::uint32(e, "stepLenght"), R::flag(e, "autoStart"), std::move(path),
      R::flag(e, "oneDirection"), R::maskBits5(R::text(e, "beginMaskDirection")),
      R::maskBits5(R::text(e, "endMaskDirection")), "", true);
  r.track(p);
  addContentPictures(*p, e);
  // Each `content` element may name a sound, and addSound is called for them in document order.
  for (pugi::xml_node c : e.children("content")) R::addSound(*p, c);
  layer->addTile2(p);
}

// Two different `offsetY` values are read: the element's own, cut to an integer, and the one on
// each `position`, which is the height of that path point.
void buildPlatformManual(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  const std::string group = R::text(e, "group");
  auto p = platform::make<PlatformManual>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, group,
                                          R::uint32(e, "stepLenght"), positions3(e, "positions", "offsetY"),
                                          R::flag(e, "oneDirection"));
  r.track(p);
  addContentPictures(*p, e);
  layer->addTile2(p);
  addToGroup(layer, group, p);
}

void buildPlatformManualTypeB(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The group name is used twice, given to the platform itself and to the scene's group of that
  // name.
  const std::string group = R::text(e, "group");
  // Advanced every frame: its frame counter paces the drag.
  auto p = platform::make<PlatformManualTypeB>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, group,
                                               upperCased(R::text(e, "axis")), positions3(e, "positions", "offsetZ"),
                                               R::flag(e, "oneDirection"), "", true);
  r.track(p);
  // Content here is nested one level deeper than for the other platforms: pictures are `image`
  // children of `content`, not `content` itself.
  addImagesAndClips(*p, e);
  layer->addTile2(p);
  addToGroup(layer, group, p);
}

// The axis is upper-cased, so "x" and "X" mean the same in a level file. The path comes from
// `path` and its heights from `offsetZ`. No group is joined.
void buildManualLockingTile(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto t = platform::make<ManualLockingTile>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                             upperCased(R::text(e, "axis")), positions3(e, "path", "offsetZ"), 0);
  r.track(t);
  addImagesAndClips(*t, e);
  // Outside the cell index: the floor under it stays the tile of its cell.
  layer->addObject(t);
}

}  // namespace

// The order of these calls has no effect on building, since set finds each place by name and
// kindOrder decides the sequence. A name entered twice would keep the later builder.
void addPlatformKinds(Table& t) {
  set(t, "totemTile", &buildTotemTile);
  set(t, "platformVertical", &buildPlatformVertical);
  set(t, "platformHorizontal", &buildPlatformHorizontal);
  set(t, "platformManual", &buildPlatformManual);
  set(t, "platformManualTypeB", &buildPlatformManualTypeB);
  set(t, "manualLockingTile", &buildManualLockingTile);
}

}  // namespace orv::elements

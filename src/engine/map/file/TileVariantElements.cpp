// Level-file elements: Tile variants, traps and decorations.
#include <memory>
#include <vector>

#include "core/GameAssetManager.h"
#include "engine/map/file/ElementBuilders.h"
#include "engine/objects/anims/BackgroundAnimation.h"
#include "engine/objects/anims/BreakableElements.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/tiles/Crystals.h"
#include "engine/objects/tiles/DestructibleTile.h"
#include "engine/objects/tiles/DestructibleTileType2.h"
#include "engine/objects/tiles/TileMask.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "engine/objects/traps/TrapInterval.h"
#include "engine/scene/IsoLayer.h"
#include "platform/core/Numbers.h"
#include "platform/display/Texture.h"

namespace orv::elements {

using R = IsoMapCreatorFromXML;
using platform::Point;

namespace {

Point tileOf(const pugi::xml_node& e) { return Point(R::real(e, "x"), R::real(e, "y")); }
Point offsetOf(const pugi::xml_node& e) { return Point(R::real(e, "offsetX"), R::real(e, "offsetY")); }
// For pictures placed on whole units: "7.8" gives 7 here and 7.8 from offsetOf(). The crystals use
// this one, the traps and animations the other.
Point intOffsetOf(const pugi::xml_node& e) { return Point(R::int32(e, "offsetX"), R::int32(e, "offsetY")); }

// The children at `second` of every `first` child of the element, in document order.
std::vector<pugi::xml_node> grandChildren(const pugi::xml_node& e, const char* first, const char* second) {
  // Looks exactly two levels down. An image wrapped in a further element is not found, which is
  // why some builders search with descendants() instead.
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node a : e.children(first))
    for (pugi::xml_node b : a.children(second)) out.push_back(b);
  return out;
}

// Frames whose names begin with the prefix, in name order (none without an asset manager).
std::vector<platform::TexturePtr> framesOf(const std::string& prefix) {
  // An empty result is passed on like any other, so the callers below still add their animation,
  // only without frames.
  auto* assets = GameAssetManager::shared();
  return assets ? assets->getTextures(prefix) : std::vector<platform::TexturePtr>{};
}

platform::TexturePtr textureOf(const std::string& name) {
  // A missing asset manager and a null result from it are handled alike: both give
  // Texture::empty(), so the picture is still built and keeps its id, offset and tweens.
  auto* assets = GameAssetManager::shared();
  platform::TexturePtr t = assets ? assets->getTexture(name) : nullptr;
  return t ? t : platform::Texture::empty();
}

void buildTileTwoStates(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The two masks are read with different second arguments, 0 for the visible bits and 1 for the
  // others. Swapping the attributes without swapping these changes what is read.
  auto tile = platform::make<TileTwoStates>(
      R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::flag(e, "checkboxMode"), R::flag(e, "checked"),
      R::maskBits4(R::text(e, "maskVisibleBits"), 0), R::maskBits4(R::text(e, "maskUnvisibleBits"), 1),
      R::real(e, "delay"), R::text(e, "type"), R::flag(e, "autoUpdate"), R::shownUnlessZero(e));
  r.track(tile);
  // The tile is placed in its cell first and filled afterwards, unlike most builders here, which
  // place it last.
  layer->addTile2(tile);
  // Aligned pictures, each with tweens of its own.
  for (pugi::xml_node img : grandChildren(e, "content", "image")) {
    auto picture = platform::make<Image2D>(R::text(img, "id"), textureOf(R::text(img, "textureName")));
    const std::string hAlign = img.attribute("hAlign") ? R::text(img, "hAlign") : "center";
    const std::string vAlign = img.attribute("vAlign") ? R::text(img, "vAlign") : "center";
    const double scale = img.attribute("scale") ? R::real(img, "scale") : 1.0;
    // Picture offsets are cut to integers, while the animations further down keep their fractions
    // through offsetOf().
    picture->setupObject(R::int32(img, "offsetX"), R::int32(img, "offsetY"), hAlign, vAlign, scale);
    // A picture may have several tweens, added in file order. Each is read into a record and then
    // passed on field by field, so a field added to the record has to be added to this call too.
    for (pugi::xml_node tw : img.children("tween")) {
      TweenData t = R::readTween(tw);
      picture->addTween(t.x, t.y, t.scale, t.rotate, t.alpha, t.time, t.delay, t.transition, t.reverse, t.repeat);
    }
    // The picture is stored under the same id it was created with, after its tweens are in place.
    tile->addContentWithId(R::text(img, "id"), picture);
  }
  // The two trailing true values are fixed: a `loop` attribute on these animations is not read,
  // unlike those of destructibleTileType2.
  for (pugi::xml_node mc : grandChildren(e, "content", "movieclip"))
    tile->addMovieClipFromPrefix(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"), "left",
                                 "top", 1, true, true);
  for (pugi::xml_node c : e.children("content")) R::addSound(*tile, c);
  for (pugi::xml_node glow : grandChildren(e, "content", "glow")) R::addGlow(*tile, glow);
}

// The blocked mask is passed before the unblocked one. buildDestructibleTileType2() passes them
// the other way round, so the two calls must not be copied from each other.
void buildTileMask(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The blocked bits go into the mask written for a checked message.
  auto tile = platform::make<TileMask>(
      R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::text(e, "beginState"),
      R::flag(e, "denialResponse"), R::maskBits4(R::text(e, "maskBlockedBits"), 0),
      R::maskBits4(R::text(e, "maskUnblockedBits"), 0), R::real(e, "delay"), R::text(e, "type"),
      R::flag(e, "autoUpdate"), R::shownUnlessZero(e), R::flag(e, "rootsVisible"));
  r.track(tile);
  for (pugi::xml_node img : grandChildren(e, "content", "image")) R::addPlainPicture(*tile, img);
  // The search starts at content/states and goes to any depth, so an animation directly below
  // `content` is left out.
  for (pugi::xml_node states : grandChildren(e, "content", "states"))
    for (const auto& mc : R::descendants(states, "movieclip"))
      tile->addTileMaskContent(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"),
                               R::flag(mc, "loop"));
  for (pugi::xml_node c : e.children("content")) R::addSound(*tile, c);
  layer->addTile2(tile);
}

void buildIntervalTrap(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // Whole seconds: "0.5" gives 0.
  auto trap = platform::make<TrapInterval>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                           R::uint32(e, "delay"), R::uint32(e, "pause"));
  r.track(trap);
  // The `content` element is the animation itself. Its textureName is used as a prefix, so "spike"
  // would collect every frame whose name begins with "spike", and two `content` elements give two
  // animations.
  for (pugi::xml_node c : e.children("content"))
    trap->addMovieClip2(framesOf(R::text(c, "textureName")), offsetOf(c), R::uint32(c, "fps"));
  layer->addTile2(trap);
}

void buildCrystals(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The delay is read as a whole number here, so "1.5" gives 1; the two-state tile reads the same
  // attribute with its fraction.
  auto crystals = platform::make<Crystals>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                           R::maskBits4(R::text(e, "maskVisibleBits"), 0),
                                           R::maskBits4(R::text(e, "maskUnvisibleBits"), 0), R::uint32(e, "delay"));
  r.track(crystals);
  // Each `content` element's own offset is added to the pictures below it.
  for (pugi::xml_node c : e.children("content"))
    for (pugi::xml_node img : grandChildren(c, "base", "image"))
      crystals->addBase(R::text(img, "textureName"), intOffsetOf(c) + intOffsetOf(img));
  // Both offsets are cut before they are added: a `content` at "12.5" and an image at "5.5" give
  // 12 + 5 = 17, not 18. Unlike the base used for moons and totems, each `content` element applies
  // its own offset.
  for (pugi::xml_node c : e.children("content"))
    for (pugi::xml_node img : grandChildren(c, "glow", "image"))
      crystals->addGlow(R::text(img, "textureName"), intOffsetOf(c) + intOffsetOf(img));
  // Bases, glows and explosions are collected in three separate passes, so all bases are added
  // before the first glow, even when the file has several `content` elements.
  for (pugi::xml_node c : e.children("content"))
    for (pugi::xml_node mc : grandChildren(c, "explosion", "movieclip"))
      crystals->addExplosion(R::text(mc, "prefix"), intOffsetOf(c) + intOffsetOf(mc), R::uint32(mc, "fps"));
  layer->addTile2(crystals);
}

void buildDestructibleTile(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The text of `pause` becomes the tile's type.
  auto tile = platform::make<DestructibleTile>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                               R::real(e, "delay"), R::text(e, "pause"));
  r.track(tile);
  // Read as for the interval trap: one animation for each `content` element, with textureName as
  // the prefix of the frame names.
  for (pugi::xml_node c : e.children("content"))
    tile->addMovieClip2(framesOf(R::text(c, "textureName")), offsetOf(c), R::uint32(c, "fps"));
  layer->addTile2(tile);
}

void buildDestructibleTileType2(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The file's type is passed on: without "DestructibleTileType2" the meteor rule does not know it.
  auto tile = platform::make<DestructibleTileType2>(
      R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::text(e, "beginState"),
      R::flag(e, "denialResponse"), R::maskBits4(R::text(e, "maskUnblockedBits"), 0),
      R::maskBits4(R::text(e, "maskBlockedBits"), 0), R::real(e, "delay"), R::text(e, "type"), R::flag(e, "autoUpdate"),
      R::shownUnlessZero(e));
  r.track(tile);
  for (pugi::xml_node img : grandChildren(e, "content", "image")) R::addPlainPicture(*tile, img);
  // Animations may lie at any depth below `content`, whereas the plain pictures above must be its
  // direct children.
  for (pugi::xml_node c : e.children("content"))
    for (const auto& mc : R::descendants(c, "movieclip"))
      tile->addMovieClipFromPrefix(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"), "left",
                                   "top", 1, false, R::flag(mc, "loop"));
  layer->addTile2(tile);
}

void buildBackgroundAnimation(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The tiles where the animation can appear, read from `x` and `y`. The list is moved into the
  // constructor and is empty afterwards.
  std::vector<Point> places;
  for (pugi::xml_node p : grandChildren(e, "positions", "position")) places.push_back(tileOf(p));
  // The vertical offset is fixed at 0, so an offsetY on this element has no effect; the same holds
  // for breakableElements.
  auto anim = platform::make<BackgroundAnimation>(R::text(e, "id"), tileOf(e), 0, layer, std::move(places),
                                                  R::real(e, "delay"));
  r.track(anim);
  for (pugi::xml_node img : grandChildren(e, "content", "image")) R::addPlainPicture(*anim, img);
  // The movieclip's own id, x and y are not read.
  for (pugi::xml_node mc : grandChildren(e, "content", "movieclip"))
    anim->addSnakeContent(R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"));
  layer->addObject(anim);
}

void buildBreakableElements(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // Each run joins a tile, a speed and a delay, filled in that order by position, so reordering
  // the members of Position would mix up the values. breakDelay is a whole number and loses its
  // fraction.
  std::vector<BreakableElements::Position> runs;
  for (pugi::xml_node p : grandChildren(e, "positions", "position"))
    runs.push_back({tileOf(p), Point(R::real(p, "speedX"), R::real(p, "speedY")), R::uint32(p, "breakDelay")});
  auto deco =
      platform::make<BreakableElements>(R::text(e, "id"), tileOf(e), 0, layer, std::move(runs), R::real(e, "delay"));
  r.track(deco);
  for (pugi::xml_node img : grandChildren(e, "content", "image")) R::addPlainPicture(*deco, img);
  layer->addObject(deco);
}

}  // namespace

// Each name listed here selects one builder above. A new tile variant needs its builder and an
// entry here, since the builders cannot be seen from other source files.
void addTileVariantKinds(Table& t) {
  set(t, "tileTwoStates", &buildTileTwoStates);
  set(t, "tileMask", &buildTileMask);
  set(t, "intervalTrap", &buildIntervalTrap);
  set(t, "crystals", &buildCrystals);
  set(t, "destructibleTile", &buildDestructibleTile);
  set(t, "destructibleTileType2", &buildDestructibleTileType2);
  set(t, "backgroundAnimation", &buildBackgroundAnimation);
  set(t, "breakableElements", &buildBreakableElements);
}

}  // namespace orv::elements

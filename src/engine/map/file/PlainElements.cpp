/*
 * Holds the builders for the hero, the floor tile and the plain object, and the set function that
 * every family uses to enter builders into the table. A builder reads the element's attributes,
 * makes the object, tracks it for a possible tear-down, then attaches it to the layer and fills in
 * its content. addPlainKinds only stores function pointers; the builders run later, once for each
 * matching element of a layer.
 */
#include <stdexcept>

#include "engine/consts/GameObjectType.h"
#include "engine/map/file/ElementBuilders.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "platform/core/Log.h"

namespace orv::elements {

using R = IsoMapCreatorFromXML;
using platform::Point;

namespace {

void buildHero(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto hero = platform::make<Hero>(R::text(e, "id"), Point(R::real(e, "x"), R::real(e, "y")), R::int32(e, "offsetY"),
                                   layer, R::uint32(e, "steps"), std::string(GameObjectType::HERO),
                                   R::uint32(e, "trapsLimit"), R::text(e, "beginAnimState"));
  // Tracked straight after it is made, so a throw in a later step finds it in the reader's list.
  r.track(hero);
  // The scale factor is put in before the path is tested, so the test sees the very path that
  // would be used.
  const std::string path = R::withScaleFactor(R::text(e, "path"));
  if (R::isSafeAppPath(path))
    hero->addWalkableObject(path);
  else if (!path.empty())
    platform::logWarning("IsoMapCreatorFromXML : buildHero - character path refused \"%s\"", path.c_str());
  // The hero joins the layer even when its path was empty or refused; only the character is then
  // left out.
  layer->addObject(hero);
}

void buildTile(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto tile =
      platform::make<Tile>(R::text(e, "id"), Point(R::real(e, "x"), R::real(e, "y")), R::int32(e, "offsetY"), layer,
                           R::real(e, "delay"), R::text(e, "type"), R::flag(e, "autoUpdate"), R::shownUnlessZero(e));
  r.track(tile);
  // The tile is on the layer before its pictures and particles are added, unlike the hero, which
  // gets its character first.
  layer->addTile2(tile);
  for (pugi::xml_node c : e.children("content")) R::addPlainPicture(*tile, c);
  r.addParticlesBelow(*tile, e);
}

void buildIsoDisplayObject(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto o = platform::make<IsoDisplayObject>(R::text(e, "id"), Point(R::real(e, "x"), R::real(e, "y")),
                                            R::int32(e, "offsetY"), layer, R::real(e, "delay"), R::text(e, "type"),
                                            R::flag(e, "autoUpdate"));
  r.track(o);
  // Placed with addObject where the tile builder uses addTile2. Tweens come last, after pictures
  // and particles.
  layer->addObject(o);
  for (pugi::xml_node c : e.children("content")) R::addPlainPicture(*o, c);
  r.addParticlesBelow(*o, e);
  for (pugi::xml_node t : e.children("tween")) R::addObjectTween(*o, t);
}

}  // namespace

void set(Table& t, const char* kind, IsoMapCreatorFromXML::Builder b) {
  const int i = IsoMapCreatorFromXML::kindIndex(kind);
  // A misspelt kind name throws when the table is first filled, instead of leaving an entry
  // silently empty. With a known name such as "tile" the builder goes to entry 1, replacing what
  // was there.
  if (i < 0) throw std::logic_error(std::string("no element kind ") + kind);
  t[static_cast<std::size_t>(i)] = b;
}

void addPlainKinds(Table& t) {
  set(t, "hero", &buildHero);
  set(t, "tile", &buildTile);
  set(t, "isoDisplayObject", &buildIsoDisplayObject);
}

}  // namespace orv::elements

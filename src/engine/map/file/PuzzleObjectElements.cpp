// Level-file elements: sky objects, totems, bells, triggers, masks and energy sources.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameAssetManager.h"
#include "engine/data/TriggerData.h"
#include "engine/map/file/ElementBuilders.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/superObjects/EnergySource.h"
#include "engine/objects/superObjects/Mask.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Moon.h"
#include "engine/objects/superObjects/Planet.h"
#include "engine/objects/superObjects/StreetLamp.h"
#include "engine/objects/superObjects/Sun.h"
#include "engine/objects/superObjects/Trigger.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"
#include "engine/objects/superObjects/totem/Totem.h"
#include "engine/objects/superObjects/totem/TotemForMasks.h"
#include "engine/scene/IsoLayer.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/Log.h"

namespace orv::elements {

using R = IsoMapCreatorFromXML;
using platform::Point;

namespace {

// The elements a path of names reaches, each step over all matches of the step before, in
// document order ("content/image": every image child of every content child).
std::vector<pugi::xml_node> path(const pugi::xml_node& e, const std::string& p) {
  // The walk starts with the element itself as the single match, so an empty path returns that
  // element. For "content/body/image" the list becomes the content children, then their body
  // children, then the images of those.
  std::vector<pugi::xml_node> now{e};
  std::stringstream ss(p);
  std::string step;
  while (std::getline(ss, step, '/')) {
    std::vector<pugi::xml_node> next;
    for (const auto& n : now)
      for (pugi::xml_node c : n.children(step.c_str())) next.push_back(c);
    // The matches just found are the starting points of the next step. When a step finds nothing,
    // `now` is empty, the remaining steps have nothing to loop over and the result is an empty
    // list, so callers can loop over it without a check.
    now.swap(next);
  }
  return now;
}

// Every match of `name` at any depth below each element of `roots`.
std::vector<pugi::xml_node> below(const std::vector<pugi::xml_node>& roots, const char* name) {
  // Matches are grouped by root, in the order of `roots`. The lists that path() returns hold
  // elements of one depth, so no root lies inside another and no match is reached through two
  // roots.
  std::vector<pugi::xml_node> out;
  for (const auto& r : roots)
    for (const auto& n : R::descendants(r, name)) out.push_back(n);
  return out;
}

// Cuts at each comma and keeps everything between, blanks and empty pieces included: "a,b" gives
// "a" and "b", "a,,b" gives three pieces with an empty middle one, and "a," ends with an empty
// piece. Empty text gives a list of one empty string, not an empty list.
std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(',', start);
    // The last piece has no comma after it, so it runs to the end of the text. It is stored before
    // the loop breaks, or the final name would be lost.
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

Point tileOf(const pugi::xml_node& e) { return Point(R::real(e, "x"), R::real(e, "y")); }

// The `content` element's offsets, the base that the pictures below it add to.
Point baseOffset(const pugi::xml_node& e, bool cutToIntegers) {
  // child() takes the first `content` element, while path() visits all of them. With two `content`
  // elements, the pictures of the second are therefore still measured from the offset of the
  // first.
  pugi::xml_node c = e.child("content");
  // The planet asks for the cut, the other builders that use a base do not. An offsetX of "10.7"
  // is a base of 10 for a planet and 10.7 for a moon.
  if (cutToIntegers) return Point(R::int32(c, "offsetX"), R::int32(c, "offsetY"));
  return Point(R::real(c, "offsetX"), R::real(c, "offsetY"));
}

// A picture's own offset cut to integers, plus the base.
Point offsetOn(const Point& base, const pugi::xml_node& picture) {
  // The cut is made before the addition, so a fraction in the base survives: a base of 10.5 and a
  // picture offset of "3.9" give 13.5.
  return Point(base.x + R::int32(picture, "offsetX"), base.y + R::int32(picture, "offsetY"));
}

Point offsetOf(const pugi::xml_node& n) { return Point(R::real(n, "offsetX"), R::real(n, "offsetY")); }

// These pictures go in without the `content` offset added by this code; builders whose pictures
// are relative to `content` call plainPicturesOn() instead.
void plainPictures(IsoDisplayObject& o, const pugi::xml_node& e) {
  for (const auto& img : path(e, "content/image")) R::addPlainPicture(o, img);
}

void plainPicturesOn(IsoDisplayObject& o, const pugi::xml_node& e, const Point& base) {
  for (const auto& img : path(e, "content/image"))
    o.addImageAsContent(R::text(img, "textureName"), offsetOn(base, img));
}

// The `content` element itself is handed over, once for each one present, not a child of it.
void sounds(IsoDisplayObject& o, const pugi::xml_node& e) {
  for (pugi::xml_node c : e.children("content")) R::addSound(o, c);
}

void buildMeteor(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // The offset handed to the constructor comes from the first `content` element, whereas the
  // pictures and animations below are gathered from every one.
  auto m = platform::make<Meteor>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::real(e, "delay"),
                                  offsetOf(e.child("content")), R::text(e, "type"), R::flag(e, "autoUpdate"),
                                  R::shownUnlessZero(e));
  r.track(m);
  plainPictures(*m, e);
  for (const auto& mc : path(e, "content/movieclip"))
    m->addMovieClipFromPrefix(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"), "center",
                              "center", 1, false, R::flag(mc, "loop"));
  layer->addObject(m);
}

// Gives no value when the element has no datas/data, so a trigger without data can be told from
// one whose data element is present but empty.
std::optional<TriggerData> readTriggerData(const pugi::xml_node& e) {
  auto datas = path(e, "datas/data");
  if (datas.empty()) return std::nullopt;
  // Earlier data elements are read and dropped: the last one counts.
  const pugi::xml_node d = datas.back();
  // A marker pairs its tileId attribute with the text inside the element. An element without text
  // gives an empty string here, not a null pointer.
  std::vector<MarkerData> markers;
  for (const auto& m : path(d, "markers/marker")) markers.emplace_back(R::text(m, "tileId"), m.text().get());
  std::vector<DescriptionData> descriptions;
  for (const auto& s : path(d, "descriptions/description"))
    descriptions.emplace_back(s.text().get(), R::uint32(s, "delay"), R::uint32(s, "duration"), R::text(s, "sound"));
  // Any nonzero integer in `auto` counts as true, so "2" works like "1". The two lists are moved
  // because they are not used again after this point.
  return TriggerData(R::int32(d, "auto") != 0, std::nullopt, d.child("copy").text().get(), std::move(markers),
                     std::move(descriptions));
}

// The data is read while the constructor's arguments are built, so the trigger has it from the
// start. The trigger joins its layer before its pictures are added, unlike the meteor, which joins
// last.
void buildTrigger(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto t = platform::make<Trigger>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, readTriggerData(e),
                                   R::flag(e, "checkEnergy"), R::text(e, "type"), R::flag(e, "autoUpdate"),
                                   R::shownUnlessZero(e));
  r.track(t);
  layer->addObject(t);
  // Here the `content` element is itself the picture: its own attributes are read, and `image`
  // children are not looked for.
  for (pugi::xml_node c : e.children("content")) R::addPlainPicture(*t, c);
}

void buildStreetLamp(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // A lamp gets a fixed empty string and false where the meteor passes `type` and `autoUpdate`;
  // this builder reads neither attribute from the file.
  auto l = platform::make<StreetLamp>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::real(e, "delay"),
                                      "", false, R::shownUnlessZero(e));
  r.track(l);
  // This takes images directly below `content`. The state pictures lie deeper, at
  // content/states/on/image and content/states/off/image, so the loop that follows does not add
  // the same element twice.
  plainPictures(*l, e);
  for (const char* state : {"on", "off"})
    for (const auto& img : path(e, std::string("content/states/") + state + "/image"))
      l->addContentWithState(state, R::text(img, "textureName"), offsetOf(img));
  // The glows are added after the lamp is in its layer, while its plain and state pictures go in
  // before.
  layer->addObject(l);
  for (const auto& g : path(e, "content/glow")) R::addGlow(*l, g);
}

// One builder serves both bells because their constructors take the same arguments and their
// content is laid out alike. The runes are the one difference, settled at compile time.
template <class B>
void buildBellKind(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto b = platform::make<B>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::flag(e, "oneState"),
                             R::real(e, "delay"));
  r.track(b);
  for (const auto& mc : path(e, "content/movieclip"))
    b->addBellContent(R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"));
  plainPictures(*b, e);
  sounds(*b, e);
  // The `if constexpr` drops this branch when the template is built for Bell, so Bell needs no
  // addRune(). With a plain `if` the call would have to compile for both types. `states` may lie
  // at any depth, but its images must be direct children.
  if constexpr (std::is_same_v<B, SmallBell>)
    for (const auto& states : R::descendants(e, "states"))
      for (pugi::xml_node img : states.children("image"))
        b->addRune(R::text(img, "id"), R::text(img, "textureName"), offsetOf(img));
  layer->addObject(b);
}

// The `sounds` attribute is a comma-separated list kept in file order: "a,b,c" gives three names.
// Blanks around a comma stay part of the name, so the file has to write the list without them.
void buildSoundMaster(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto s = platform::make<SoundMaster>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                       splitAtCommas(R::text(e, "sounds")), R::real(e, "delay"));
  r.track(s);
  const Point base = baseOffset(e, false);
  plainPicturesOn(*s, e, base);
  // The body pictures lie directly below `states`, with no state name in between as a lamp has,
  // and share the base of the plain pictures.
  for (const auto& img : path(e, "content/states/image"))
    s->addBodyContent(R::text(img, "textureName"), offsetOn(base, img));
  s->setCameraData(R::addCamera(e));
  layer->addObject(s);
}

// Visibility is read with hiddenUnlessSet(), the opposite default to the shownUnlessZero() used
// for the meteor, trigger and lamp.
void buildEnergySource(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto s = platform::make<EnergySource>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer,
                                        R::text(e, "animationOnStart"), R::flag(e, "oneState"), R::real(e, "delay"), "",
                                        false, R::hiddenUnlessSet(e));
  r.track(s);
  plainPictures(*s, e);
  // The loop setting of these animations is the attribute `looped`; the meteor and the mask read
  // `loop`. They are also aligned "left" and "top" where the meteor's are centred.
  for (const auto& mc : path(e, "content/movieclip"))
    s->addMovieClipFromPrefix(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"), "left",
                              "top", 1, false, R::flag(mc, "looped"));
  sounds(*s, e);
  layer->addObject(s);
}

void buildMask(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto m = platform::make<Mask>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::flag(e, "oneState"),
                                R::real(e, "delay"));
  r.track(m);
  plainPictures(*m, e);
  // Animations are found at any depth below content/states, so they may be grouped under state
  // elements of any name. One placed directly in `content` is not picked up.
  for (const auto& mc : below(path(e, "content/states"), "movieclip"))
    m->addMaskContent(R::text(mc, "id"), R::text(mc, "prefix"), offsetOf(mc), R::uint32(mc, "fps"),
                      R::flag(mc, "loop"));
  sounds(*m, e);
  layer->addObject(m);
}

void buildMoon(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto m = platform::make<Moon>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::real(e, "delay"));
  r.track(m);
  // Plain, body and hud pictures are all measured from this one base. With a base x of 100, a hud
  // picture with offsetX "-20" lands at 80.
  const Point base = baseOffset(e, false);
  plainPicturesOn(*m, e, base);
  for (const auto& img : path(e, "content/body/image"))
    m->addBodyContent(R::text(img, "textureName"), offsetOn(base, img));
  for (const auto& img : path(e, "content/hud/image"))
    m->addHudContent(R::text(img, "textureName"), offsetOn(base, img));
  m->setCameraData(R::addCamera(e));
  layer->addObject(m);
}

void buildSun(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  auto s = platform::make<Sun>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::real(e, "delay"));
  r.track(s);
  const Point base = baseOffset(e, false);
  // Both searches below go to any depth under `content`, so the nesting of the file does not
  // matter: each animation found becomes body content for the state it names, and each image
  // becomes a glow.
  const auto content = path(e, "content");
  for (const auto& mc : below(content, "movieclip"))
    s->addBodyContent(R::text(mc, "state"), R::text(mc, "prefix"), offsetOn(base, mc), R::uint32(mc, "fps"), false);
  for (const auto& img : below(content, "image")) s->addGlow(R::text(img, "textureName"), offsetOn(base, img));
  s->setCameraData(R::addCamera(e));
  layer->addObject(s);
}

// Builds both totems. The two types differ in where a block's animation is looked for, which
// element supplies the block's id, and whether `eyes` is read; `forMasks` picks the variant at
// compile time.
template <class T>
void buildTotemKind(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  constexpr bool forMasks = std::is_same_v<T, TotemForMasks>;
  auto t = platform::make<T>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::real(e, "delay"));
  r.track(t);
  // The totem joins its layer before it has any pictures or blocks, so all its content is added to
  // an object the layer already holds.
  layer->addObject(t);
  const Point base = baseOffset(e, false);
  for (const auto& img : path(e, "content/base/image"))
    t->addImageAsContentWithId(R::text(img, "id"), R::text(img, "textureName"), offsetOn(base, img));
  for (const auto& block : R::descendants(e, "block")) {
    // A fresh list for each block, which is why it can be moved into addBodyContent() at the end
    // of the pass. It holds the ids of the block's tiles in file order.
    std::vector<std::string> ids;
    for (const auto& tile : path(block, "tiles/tile")) ids.push_back(R::text(tile, "id"));
    // Stays a null node when the block has no animation. pugixml lets attributes be read from a
    // null node as absent ones, so such a block is still added and does not end the loop.
    pugi::xml_node mc;
    if constexpr (forMasks) {
      // For the mask totem the first animation at any depth in the block is used and later ones
      // are ignored.
      auto all = R::descendants(block, "movieclip");
      if (!all.empty()) mc = all.front();
    } else {
      // The plain totem looks in one place, the first `movieclip` of the block's first `content`
      // element.
      mc = block.child("content").child("movieclip");
    }
    // The animation's x and y, not its offsetX and offsetY.
    const Point offset(base.x + R::int32(mc, "x"), base.y + R::int32(mc, "y"));
    // The mask totem names the body part after the block, the plain totem after the animation. A
    // block without `eyes` text still passes a list, holding one empty string.
    if constexpr (forMasks)
      t->addBodyContent(R::text(block, "id"), std::move(ids), R::text(mc, "prefix"), R::uint32(mc, "height"),
                        R::uint32(mc, "width"), offset, R::uint32(mc, "fps"), R::flag(block, "visible"), "", "", 1,
                        splitAtCommas(R::text(block, "eyes")));
    else
      t->addBodyContent(R::text(mc, "id"), std::move(ids), R::text(mc, "prefix"), R::uint32(mc, "height"),
                        R::uint32(mc, "width"), offset, R::uint32(mc, "fps"), R::flag(block, "visible"));
  }
  t->setCameraData(R::addCamera(e));
}

// May return null, either without an asset manager or when the manager returns null for the name.
platform::TexturePtr textureNamed(const std::string& name) {
  auto* a = GameAssetManager::shared();
  // The asset manager says the one line for a name it does not have; without one, say it here.
  if (!a)
    platform::logWarning("IsoMapCreatorFromXML : planet - texture not found - %s (no asset manager)", name.c_str());
  return a ? a->getTexture(name) : nullptr;
}

void buildPlanet(R& r, const pugi::xml_node& e, const IsoLayerPtr& layer) {
  // moveDuration is taken from the first `positions` element, while the positions themselves are
  // collected from all of them further down.
  auto p = platform::make<Planet>(R::text(e, "id"), tileOf(e), R::int32(e, "offsetY"), layer, R::real(e, "delay"),
                                  R::real(e.child("positions"), "moveDuration"));
  r.track(p);
  const Point base = baseOffset(e, true);
  // When the file has several tweens the last one is used, as with a trigger's data.
  auto tweens = path(e, "content/body/tween");
  if (!tweens.empty())
    p->addTweenToBody(R::readTween(tweens.back()));
  else
    p->addBody();  // without a tween the body and its glow still show
  for (const auto& img : below(path(e, "content"), "image")) {
    auto pic = platform::make<Image2D>(R::text(img, "id"), textureNamed(R::text(img, "textureName")));
    // The default applies when the attribute is missing, not when it is empty: hAlign="" is passed
    // on as empty text. Likewise scale="0" stays 0 and a missing scale is 1.
    const std::string h = img.attribute("hAlign") ? R::text(img, "hAlign") : "center";
    const std::string v = img.attribute("vAlign") ? R::text(img, "vAlign") : "center";
    const double scale = img.attribute("scale") ? R::real(img, "scale") : 1;
    const Point at = offsetOn(base, img);
    pic->setupObject(at.x, at.y, h, v, scale);
    // The picture is filed under the id it was created with, the image's `id` attribute.
    p->addContentWithId(pic->id, pic);
  }
  for (const auto& pos : path(e, "positions/position"))
    p->addPosition({R::real(pos, "x"), R::real(pos, "y"), R::flag(pos, "isCorrect")});
  p->setCameraData(R::addCamera(e));
  layer->addObject(p);
}

}  // namespace

// The builders are local to this source file, so the table is how the map loader reaches them. The
// names are the level file's own and must match it exactly; the moon, for one, is listed as
// "superObjectType1".
void addPuzzleObjectKinds(Table& t) {
  set(t, "meteor", &buildMeteor);
  set(t, "trigger", &buildTrigger);
  set(t, "streetLamp", &buildStreetLamp);
  set(t, "bell", &buildBellKind<Bell>);
  set(t, "smallBell", &buildBellKind<SmallBell>);
  set(t, "soundMaster", &buildSoundMaster);
  set(t, "energySource", &buildEnergySource);
  set(t, "mask", &buildMask);
  set(t, "superObjectType1", &buildMoon);
  set(t, "sun", &buildSun);
  set(t, "totem", &buildTotemKind<Totem>);
  set(t, "totemForMasks", &buildTotemKind<TotemForMasks>);
  set(t, "planet", &buildPlanet);
}

}  // namespace orv::elements

/*
 * Turns the XML of a level into scenes, layers and placed objects inside an IsoEngine. create()
 * counts the buildable elements first, then buildScene() makes each scene and hands its layers to
 * buildLayer(), which passes the elements below a layer to buildKinds(). There a table of builder
 * functions, filled by the element families, makes the objects kind by kind. The attribute helpers
 * give missing attributes a fixed meaning, so level files may leave them out. One build shares two
 * cell budgets and the lists of what it has made; create() resets both, and tearDown() uses the
 * lists to undo a build that throws.
 */
#include "engine/map/file/IsoMapCreatorFromXML.h"

#include <exception>
#include <string_view>
#include <unordered_map>

#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "engine/IsoEngine.h"
#include "engine/map/file/ElementBuilders.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

namespace {

constexpr double FIRST_SORT_DELAY_MS = 100;

// Pre-order walk over the elements below `root`, without recursion (level files from outside
// may nest deeply).
template <class F>
void forEachDescendant(const pugi::xml_node& root, F&& f) {
  // A null root has no first child, so the walk ends at once and callers may pass the result of a
  // failed lookup.
  pugi::xml_node n = root.first_child();
  while (n) {
    // Called before the descent, so a parent is reported ahead of its children.
    if (n.type() == pugi::node_element) f(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != root && !n.next_sibling()) n = n.parent();
    // The climb above stops at the nearest ancestor with a next sibling; arriving at the root
    // instead means that the whole subtree has been visited, and the root's own siblings must stay
    // out of the walk.
    if (!n || n == root) break;
    n = n.next_sibling();
  }
}

// Values of a comma list read as unsigned integers; a value missing from the list reads 0.
std::array<std::uint32_t, 5> listValues(std::string_view list) {
  std::array<std::uint32_t, 5> v{};
  std::size_t i = 0, start = 0;
  if (list.empty()) return v;
  // Stops after five values and ignores the rest. "1,0,1" gives 1,0,1,0,0, so cells left out of a
  // mask are open, although a default MaskDirection is blocked.
  while (i < v.size()) {
    std::size_t end = list.find(',', start);
    std::string_view piece = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    v[i++] = num::toUint32(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return v;
}

}  // namespace

// ---- The kinds ----

int IsoMapCreatorFromXML::kindIndex(std::string_view elementName) {
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> m;
    const auto& order = kindOrder();
    // The position serves three purposes: kind index, slot in the builder table and place in the
    // build order. emplace keeps the first position if a name occurs twice.
    for (std::size_t i = 0; i < order.size(); ++i) m.emplace(order[i], static_cast<int>(i));
    return m;
  }();
  auto it = index.find(elementName);
  return it == index.end() ? -1 : it->second;
}

// Each family fills its own kinds; together they build every kind.
const IsoMapCreatorFromXML::BuilderTable& IsoMapCreatorFromXML::builders() {
  static const BuilderTable table = [] {
    BuilderTable t{};
    elements::addPlainKinds(t);
    elements::addSwitchKinds(t);
    elements::addTileVariantKinds(t);
    elements::addPlatformKinds(t);
    elements::addPuzzleObjectKinds(t);
    // Catches a kind that was added to the list without a builder. The null checks in
    // countObjects() and buildKinds() skip such a slot where the assertion is compiled out.
    for ([[maybe_unused]] const Builder b : t) ORV_ASSERT(b != nullptr);
    return t;
  }();
  return table;
}

// ---- Attribute conventions ----

pugi::xml_node IsoMapCreatorFromXML::rootOf(const pugi::xml_node& xml) {
  // Accepts a whole document or an element already picked out. For a document, the declaration and
  // comments before the first element are passed over; without an element the result is a null
  // node, below which nothing is found.
  if (xml.type() != pugi::node_document) return xml;
  for (pugi::xml_node c : xml.children())
    if (c.type() == pugi::node_element) return c;
  return {};
}

std::string IsoMapCreatorFromXML::text(const pugi::xml_node& node, const char* name) {
  return node.attribute(name).value();
}

// An absent attribute reads 0 without its text being converted. int32(), uint32() and flag() go
// through here and share that default.
double IsoMapCreatorFromXML::real(const pugi::xml_node& node, const char* name) {
  pugi::xml_attribute a = node.attribute(name);
  return a ? num::toNumber(a.value()) : 0.0;
}

std::int32_t IsoMapCreatorFromXML::int32(const pugi::xml_node& node, const char* name) {
  return num::toInt32(real(node, name));
}

std::uint32_t IsoMapCreatorFromXML::uint32(const pugi::xml_node& node, const char* name) {
  return num::toUint32(real(node, name));
}

bool IsoMapCreatorFromXML::flag(const pugi::xml_node& node, const char* name) { return uint32(node, name) != 0; }

// Differs from flag() only when the attribute is absent, which counts as shown here.
bool IsoMapCreatorFromXML::shownUnlessZero(const pugi::xml_node& node, const char* name) {
  return !node.attribute(name) || flag(node, name);
}

bool IsoMapCreatorFromXML::hiddenUnlessSet(const pugi::xml_node& node, const char* name) { return flag(node, name); }

// The list runs top, right, bottom, left, and the caller supplies the centre. "1,0,0,1" with
// centre 0 blocks the top and left edges; a fifth value in the list has no effect.
MaskDirection IsoMapCreatorFromXML::maskBits4(std::string_view list, std::uint32_t center) {
  auto v = listValues(list);
  return MaskDirection(v[0], v[1], v[2], v[3], center);
}

// Here the fifth value is the centre: "0,0,0,0,1" blocks the centre alone, and a list of four
// leaves it open.
MaskDirection IsoMapCreatorFromXML::maskBits5(std::string_view list) {
  auto v = listValues(list);
  return MaskDirection(v[0], v[1], v[2], v[3], v[4]);
}

CameraData IsoMapCreatorFromXML::addCamera(const pugi::xml_node& element) {
  // A missing camera or data element gives a null node, so the move then has zeros for its target
  // and times.
  pugi::xml_node data = element.child("camera").child("data");
  return CameraData(Point(0, 0), Point(real(data, "destX"), real(data, "destY")), real(data, "delay"),
                    real(data, "time"), real(data, "pause"));
}

// Every constructor argument is passed, so the defaults declared in TweenData do not apply; absent
// attributes arrive as 0, false or empty text.
TweenData IsoMapCreatorFromXML::readTween(const pugi::xml_node& t) {
  return TweenData(real(t, "offsetX"), real(t, "offsetY"), real(t, "scaleTo"), real(t, "rotateTo"), real(t, "alpha"),
                   real(t, "time"), real(t, "delay"), text(t, "transition"), flag(t, "reverse"), real(t, "repeat"));
}

std::string IsoMapCreatorFromXML::withScaleFactor(std::string path) {
  return GameAssetManager::withScaleFactor(std::move(path), ASSET_SCALE_FACTOR);
}

bool IsoMapCreatorFromXML::isSafeAppPath(std::string_view path) { return platform::paths::isConfinedRelative(path); }

CollisionGrid IsoMapCreatorFromXML::readCollisionRows(const pugi::xml_node& collisionArr) {
  std::vector<std::string> rows;
  // An empty row still adds an empty string, so the rows after it keep their index.
  for (pugi::xml_node row : collisionArr.children("row")) rows.emplace_back(row.text().get());
  return CollisionGrid::fromRowTexts(rows);
}

std::vector<pugi::xml_node> IsoMapCreatorFromXML::children(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : node.children(name)) out.push_back(c);
  return out;
}

// Finds matches at every depth, in document order and without the node itself, whereas children()
// looks one level down.
std::vector<pugi::xml_node> IsoMapCreatorFromXML::descendants(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> out;
  const std::string_view wanted(name);
  forEachDescendant(node, [&](const pugi::xml_node& n) {
    if (wanted == n.name()) out.push_back(n);
  });
  return out;
}

// ---- Content steps ----

void IsoMapCreatorFromXML::addPlainPicture(IsoDisplayObject& o, const pugi::xml_node& picture) {
  o.addImageAsContent(text(picture, "textureName"), Point(real(picture, "offsetX"), real(picture, "offsetY")));
}

void IsoMapCreatorFromXML::addParticles(IsoDisplayObject& o, const pugi::xml_node& p) const {
  if (particlesOff_) return;
  o.addParticles(text(p, "id"), Point(real(p, "offsetX"), real(p, "offsetY")), text(p, "className"));
}

void IsoMapCreatorFromXML::addParticlesBelow(IsoDisplayObject& o, const pugi::xml_node& element) const {
  // addParticles() tests the flag as well; testing it here saves the walk below the element.
  if (particlesOff_) return;
  for (const auto& p : descendants(element, "particles")) addParticles(o, p);
}

void IsoMapCreatorFromXML::addObjectTween(IsoDisplayObject& o, const pugi::xml_node& tween) {
  // Going through TweenData gives the offsets as whole numbers and the repeat count as unsigned,
  // as for the tweens of state pictures.
  TweenData t = readTween(tween);
  o.addTween(t.x, t.y, t.scale, t.rotate, t.alpha, t.time, t.delay, t.transition, t.reverse, t.repeat);
}

void IsoMapCreatorFromXML::addSound(IsoDisplayObject& o, const pugi::xml_node& content) {
  pugi::xml_node sound = content.child("sound");
  if (sound) o.addSoundContent(text(sound, "soundName"));
}

void IsoMapCreatorFromXML::addGlow(Tile& tile, const pugi::xml_node& glow) {
  // Lets a caller pass the result of a child lookup untested; without a glow element the tile is
  // left as it is.
  if (!glow) return;
  for (pugi::xml_node img : glow.children("image"))
    tile.addGlowContent(text(img, "textureName"), Point(real(img, "offsetX"), real(img, "offsetY")));
  tile.setupGlow(real(glow, "time"), real(glow, "delay"), real(glow, "alphaBegin"), real(glow, "alphaDest"));
}

// ---- Building ----

bool IsoMapCreatorFromXML::create(const pugi::xml_node& xml) { return create(xml, *IsoEngine::instance()); }

bool IsoMapCreatorFromXML::create(const pugi::xml_node& xml, IsoEngine& engine) {
  addedScenes_.clear();
  madeLayers_.clear();
  madeObjects_.clear();
  // Read once per build: a change of the setting applies from the next build.
  particlesOff_ = Globals::getInstance().particles();
  // Both budgets cover the whole level, so layers of all its scenes draw on the same amounts.
  cellsLeft_ = MAX_LEVEL_CELLS;
  gridFillLeft_ = MAX_GRID_FILL_CELLS;
  // Counting comes before the first scene is made, so a refusal leaves the engine as it was and
  // needs no tearDown(). A level with exactly MAX_LEVEL_OBJECTS still passes.
  if (const std::int64_t objects = countObjects(rootOf(xml)); objects > MAX_LEVEL_OBJECTS) {
    platform::logError("IsoMapCreatorFromXML : create - level refused: %lld objects, more than %lld",
                       static_cast<long long>(objects), static_cast<long long>(MAX_LEVEL_OBJECTS));
    return false;
  }
  bool ok = true;
  try {
    for (const auto& sceneNode : descendants(rootOf(xml), "scene")) buildScene(sceneNode, engine);
  } catch (const std::exception& e) {
    platform::logError("IsoMapCreatorFromXML : create - build stopped: %s", e.what());
    // Must run before the lists are cleared below, since they are its only record of what was
    // built.
    tearDown(engine);
    ok = false;
  }
  addedScenes_.clear();
  madeLayers_.clear();
  madeObjects_.clear();
  return ok;
}

// Nested elements count separately: a tile holding an element of another known kind counts as two,
// while names outside the kind list, such as "objects", add nothing.
std::int64_t IsoMapCreatorFromXML::countObjects(const pugi::xml_node& root) {
  // The elements the build below would make an object of, walked as it walks them.
  const auto& table = builders();
  std::int64_t n = 0;
  for (const auto& sceneNode : descendants(root, "scene"))
    for (pugi::xml_node layerNode : sceneNode.children("layer"))
      forEachDescendant(layerNode, [&](const pugi::xml_node& e) {
        const int k = kindIndex(e.name());
        if (k >= 0 && table[static_cast<std::size_t>(k)]) ++n;
      });
  return n;
}

void IsoMapCreatorFromXML::tearDown(IsoEngine& engine) {
  // Timers, framework tweens and frame animations of what was built go first, so that nothing
  // of the abandoned level runs on after its scenes are gone.
  for (auto& w : madeObjects_) {
    auto o = w.lock();
    if (!o) continue;
    Timers::instance().clearTimeoutsOf(o.get());
    FrameClock::main().removeTweens(o.get());
    for (auto& mc : o->movieclips())
      if (mc) FrameClock::main().remove(mc.get());
  }
  for (auto& w : madeLayers_)
    if (auto l = w.lock()) {
      Timers::instance().clearTimeoutsOf(l.get());
      l->dispose();
    }
  for (const auto& id : addedScenes_) engine.removeScene(id);
}

// Held weakly, so tracking does not prolong an object's life; tearDown() skips those already gone
// and reaches only objects recorded here.
void IsoMapCreatorFromXML::track(const IsoDisplayObjectPtr& o) { madeObjects_.push_back(o); }

void IsoMapCreatorFromXML::buildScene(const pugi::xml_node& s, IsoEngine& engine) {
  // Range: x and y keep their fraction; width and height come from the values cut to integers.
  const double x = real(s, "rangeX"), y = real(s, "rangeY");
  // The width is rangeX minus rangeWidth: 100.5 and 40 give x 100.5 and width 60. Subtracting as
  // doubles keeps extreme integers from overflowing.
  const double w = static_cast<double>(int32(s, "rangeX")) - int32(s, "rangeWidth");
  const double h = static_cast<double>(int32(s, "rangeY")) - int32(s, "rangeHeight");
  auto scene = make<IsoScene>(text(s, "id"), real(s, "bkgnColor"), Rectangle(x, y, w, h), real(s, "maxCameraZoomOut"));
  scene->music = text(s, "music");
  engine.addScene(scene);
  // Recorded before the layers are built, so that a builder that throws still leaves tearDown()
  // the id to remove.
  addedScenes_.push_back(scene->id());

  for (pugi::xml_node layerNode : s.children("layer")) buildLayer(layerNode, scene);

  for (pugi::xml_node c : s.children("collisionArr")) scene->setCollisionArr(readCollisionRows(c));
}

void IsoMapCreatorFromXML::buildLayer(const pugi::xml_node& l, const IsoScenePtr& scene) {
  int rows = int32(l, "rows"), cols = int32(l, "cols");
  // Widened before multiplying, as 100000 by 100000 would overflow an int. A zero or negative side
  // counts as no cells.
  const std::int64_t cells = rows > 0 && cols > 0 ? static_cast<std::int64_t>(rows) * cols : 0;
  if (cells > cellsLeft_) {
    platform::logWarning("IsoMapCreatorFromXML : buildLayer - grid of %lld cells over the level's budget, made empty",
                         static_cast<long long>(cells));
    // The layer is still made and its objects are still built, only without a grid. The budget is
    // not charged, so a smaller layer later on may still fit.
    rows = cols = 0;
  } else {
    cellsLeft_ -= cells;
  }
  auto layer = IsoLayer::create(text(l, "id"), rows, cols, int32(l, "width"), int32(l, "height"), scene,
                                real(l, "scale") / ASSET_SCALE_FACTOR);
  madeLayers_.push_back(layer);
  layer->zoomRatio = real(l, "zoomRatio");
  layer->moveRatio = real(l, "moveRatio");
  if (flag(l, "showGrid")) {
    // Taken from the layer itself rather than from the attributes, and charged to a budget
    // separate from that of the grid cells.
    const std::int64_t fill = static_cast<std::int64_t>(layer->rows()) * layer->cols();
    if (fill == 0) {
      // Nothing to fill (a grid of no columns may still claim a vast number of rows).
    } else if (fill <= gridFillLeft_) {
      gridFillLeft_ -= fill;
      layer->fillByGrid();
    } else {
      platform::logWarning("IsoMapCreatorFromXML : buildLayer - grid of %lld cells not filled",
                           static_cast<long long>(fill));
    }
  }
  // Comes before buildKinds(), so the builders receive a layer that has already been added to its
  // scene.
  scene->addLayer(layer);

  buildKinds(l, layer);

  if (flag(l, "sorted")) layer->setIsSorted(true);
  // Freezing waits until the layer's objects have been built and sorting has been set.
  if (flag(l, "flatten")) layer->freeze();
  // This one delayed sort is the default; only a preSorted attribute that reads 0 turns it off.
  if (!l.attribute("preSorted") || flag(l, "preSorted")) {
    // The timer must not keep the layer alive, hence the weak pointer. The layer is also named as
    // the timer's owner, which lets tearDown() cancel it.
    std::weak_ptr<IsoLayer> weak = layer;
    setTimeout(
        [weak] {
          auto layer = weak.lock();
          if (layer && !layer->isDisposed()) layer->sort();
        },
        FIRST_SORT_DELAY_MS, layer.get());
  }
}

void IsoMapCreatorFromXML::buildKinds(const pugi::xml_node& layerNode, const IsoLayerPtr& layer) {
  // One walk sorts the layer's elements into their kinds, each kind keeping document order.
  std::array<std::vector<pugi::xml_node>, KIND_COUNT> byKind;
  const auto& table = builders();
  forEachDescendant(layerNode, [&](const pugi::xml_node& n) {
    // An unknown name is skipped, but the walk still goes below it, so objects inside grouping
    // elements are found.
    int k = kindIndex(n.name());
    if (k >= 0 && table[static_cast<std::size_t>(k)]) byKind[static_cast<std::size_t>(k)].push_back(n);
  });
  // Kind order goes before document order: a tile, a hero and a second tile are built as hero,
  // first tile, second tile.
  for (std::size_t k = 0; k < KIND_COUNT; ++k)
    for (const auto& e : byKind[k]) table[k](*this, e, layer);
}

}  // namespace orv

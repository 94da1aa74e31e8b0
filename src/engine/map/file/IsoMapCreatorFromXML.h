#pragma once
// The level reader: builds a level's scenes, layers, placed objects and collision grids into the
// engine from a parsed level document, layer by layer and kind by kind in a fixed order. It also
// holds the attribute conventions that every element kind shares.
#include <array>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "GameFwd.h"
#include "engine/data/CameraData.h"
#include "engine/data/MaskDirection.h"
#include "engine/data/TweenData.h"
#include "engine/map/file/ElementKinds.h"
#include "engine/scene/CollisionGrid.h"
#include "platform/events/EventDispatcher.h"

namespace orv {

class IsoMapCreatorFromXML : public platform::EventDispatcher {
 public:
  static constexpr std::size_t KIND_COUNT = ELEMENT_KINDS.size();
  // What "{0}" stands for in paths named by a level file.
  static constexpr unsigned ASSET_SCALE_FACTOR = 2;
  // Budgets of one level, so that a few bytes of a level file cannot ask for gigabytes: tile
  // cells over all layers (a layer beyond it gets an empty grid, as a single oversized layer
  // does) and debug-grid cells filled with an object (a layer beyond it is left unfilled).
  static constexpr std::int64_t MAX_LEVEL_CELLS = 4'000'000;
  static constexpr std::int64_t MAX_GRID_FILL_CELLS = 16384;
  // Objects of one level (the largest chapter has fewer than 200): a level with more is refused
  // whole, before anything is built, so that its load cannot hold the game for seconds.
  static constexpr std::int64_t MAX_LEVEL_OBJECTS = 200'000;

  // Element names in the order a layer builds them (ElementKinds.h).
  static constexpr const std::array<const char*, KIND_COUNT>& kindOrder() { return ELEMENT_KINDS; }
  // Position of an element name in that order; -1 for a name that is no kind.
  static int kindIndex(std::string_view elementName);

  IsoMapCreatorFromXML() = default;
  ~IsoMapCreatorFromXML() override = default;

  // Builds the level into IsoEngine::instance(), freshly initialised by the caller. Returns false
  // when a registry error (an empty or repeated scene or layer id) or another failure stopped the
  // build; everything this call had built is then taken out of the engine again, so no part of
  // a half-built level keeps running.
  bool create(const pugi::xml_node& xml);
  bool create(const pugi::xml_node& xml, IsoEngine& engine);

  // The element a document stands for: a document node means its root element, which itself
  // is never one of the elements searched for.
  static pugi::xml_node rootOf(const pugi::xml_node& xml);

  // ---- Attribute conventions shared by all kinds ----
  // Text, "" when absent.
  static std::string text(const pugi::xml_node& node, const char* name);
  // A real number: absent 0, text that is not a number NaN ("0x.." hexadecimal accepted).
  static double real(const pugi::xml_node& node, const char* name);
  // Integers wrap like the dynamic language's conversions; absent or not a number: 0.
  static std::int32_t int32(const pugi::xml_node& node, const char* name);
  static std::uint32_t uint32(const pugi::xml_node& node, const char* name);
  // Unsigned integer reading, non-zero is true: "1" true; "0", "" and "true" false.
  static bool flag(const pugi::xml_node& node, const char* name);
  // Visibility forms: absent shows, present reads as a flag / absent hides, present a flag.
  static bool shownUnlessZero(const pugi::xml_node& node, const char* name = "visible");
  static bool hiddenUnlessSet(const pugi::xml_node& node, const char* name = "visible");
  // Mask-bit lists "top,right,bottom,left" (centre given by the kind) and
  // "top,right,bottom,left,centre"; a value missing from the list reads 0.
  static MaskDirection maskBits4(std::string_view list, std::uint32_t center);
  static MaskDirection maskBits5(std::string_view list);
  // The `camera`/`data` child of an element: from (0, 0), to (destX, destY), delay, time, pause.
  // All zeros when the element has none.
  static CameraData addCamera(const pugi::xml_node& element);
  // A `tween` element: offsetX/offsetY cut to integers, scaleTo, rotateTo, alpha, time, delay,
  // transition ("" when absent), reverse (flag), repeat (unsigned).
  static TweenData readTween(const pugi::xml_node& tween);
  // Replaces every "{0}" by the asset scale factor.
  static std::string withScaleFactor(std::string path);
  // A path from a level file must stay inside the application folder: relative, no "..",
  // no backslash, no NUL, not empty.
  static bool isSafeAppPath(std::string_view path);
  // The rows of a `collisionArr` element: each direct `row` child's text split at every comma.
  static CollisionGrid readCollisionRows(const pugi::xml_node& collisionArr);

  // ---- Content steps shared by the kinds ----
  // A plain picture: addImageAsContent(textureName, (offsetX, offsetY)).
  static void addPlainPicture(IsoDisplayObject& o, const pugi::xml_node& picture);
  // One particle effect, made only while the particles setting (read at the start of create)
  // is false.
  void addParticles(IsoDisplayObject& o, const pugi::xml_node& particlesNode) const;
  // Every `particles` element at any depth below the element.
  void addParticlesBelow(IsoDisplayObject& o, const pugi::xml_node& element) const;
  // A tween of the whole object (the display base's addTween).
  static void addObjectTween(IsoDisplayObject& o, const pugi::xml_node& tween);
  // The `sound` child of a `content` element: the object's custom sound.
  static void addSound(IsoDisplayObject& o, const pugi::xml_node& content);
  // A `glow` element: its `image` children as glow pictures, then setupGlow(time, delay,
  // alphaBegin, alphaDest).
  static void addGlow(Tile& tile, const pugi::xml_node& glow);

  // Elements of a name, in document order: among the direct children / at any depth below.
  static std::vector<pugi::xml_node> children(const pugi::xml_node& node, const char* name);
  static std::vector<pugi::xml_node> descendants(const pugi::xml_node& node, const char* name);
  // The number of objects a build of the document would make.
  static std::int64_t countObjects(const pugi::xml_node& root);

  // The particles setting as this build read it (true: no effects).
  bool particlesOff() const { return particlesOff_; }

  // Remembers an object the running build made, so that a failed build can stop it again.
  void track(const IsoDisplayObjectPtr& o);

  // Builds one element of a kind onto a layer. Each family of kinds fills its entries of the
  // table from a file of its own (ElementBuilders.h).
  using Builder = void (*)(IsoMapCreatorFromXML&, const pugi::xml_node&, const IsoLayerPtr&);
  using BuilderTable = std::array<Builder, KIND_COUNT>;

 private:
  static const BuilderTable& builders();

  void buildScene(const pugi::xml_node& sceneNode, IsoEngine& engine);
  void buildLayer(const pugi::xml_node& layerNode, const IsoScenePtr& scene);
  void buildKinds(const pugi::xml_node& layerNode, const IsoLayerPtr& layer);
  void tearDown(IsoEngine& engine);

  bool particlesOff_ = false;
  std::int64_t cellsLeft_ = MAX_LEVEL_CELLS, gridFillLeft_ = MAX_GRID_FILL_CELLS;
  // What the running create call has made, for the tear-down after a failure.
  std::vector<std::string> addedScenes_;
  std::vector<std::weak_ptr<IsoLayer>> madeLayers_;
  std::vector<std::weak_ptr<IsoDisplayObject>> madeObjects_;
};

}  // namespace orv

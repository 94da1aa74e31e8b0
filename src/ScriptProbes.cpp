/*
 * Lets a headless script read the running game and aim at its board. scriptProbes() builds named
 * functions that answer in text, and scriptTileLocator() turns a tile and a part of it into a
 * stage point. Both look up the active scene, and the engine where needed, afresh on each call;
 * they hold no game objects and so keep working across scene changes. Where the thing asked about
 * is absent, a probe answers with a placeholder such as "-" or "none", and the locator returns
 * nothing.
 */
#include "ScriptProbes.h"

#include "Root.h"
#include "engine/IsoEngine.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/superObjects/totem/Block.h"
#include "engine/objects/superObjects/totem/Totem.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Quad.h"
#include "view/misc/MovieClipExtended.h"
#include "view/popups/PopupDescription.h"
#include "view/popups/PopupHint.h"
#include "view/popups/PopupLoading.h"
#include "view/popups/PopupPause.h"
#include "view/popups/PopupSettings.h"
#include "view/popups/PopupVideo.h"
#include "view/scenes/MovieScene.h"
#include "view/scenes/gameScene/GameScene.h"
#include "view/scenes/gameScene/LoadFailurePanel.h"
#include "view/scenes/menuScene/MenuScene.h"

namespace orv {

namespace {

GameScenePtr gameScene() { return std::dynamic_pointer_cast<GameScene>(Root::activeScene()); }

HeroPtr hero() {
  auto game = gameScene();
  // The engine is asked only while the game scene has it on stage; before that, or with no object
  // "hero", the result is null.
  if (!game || !game->engineOnScene()) return nullptr;
  return std::dynamic_pointer_cast<Hero>(IsoEngine::instance()->getObject("hero"));
}

// Scripts compare with these words, so changing one breaks the scripts that use it. An empty
// result means "not a popup" and makes topPopupIn() look further.
std::string popupName(const platform::DisplayObjectPtr& p) {
  if (std::dynamic_pointer_cast<LoadFailurePanel>(p)) return "failure";
  if (std::dynamic_pointer_cast<PopupLoading>(p)) return "loading";
  if (std::dynamic_pointer_cast<PopupPause>(p)) return "pause";
  if (std::dynamic_pointer_cast<PopupSettings>(p)) return "settings";
  if (std::dynamic_pointer_cast<PopupHint>(p)) return "hint";
  if (std::dynamic_pointer_cast<PopupDescription>(p)) return "caption";
  if (std::dynamic_pointer_cast<PopupVideo>(p)) return "video";
  return "";
}

// The last popup among the children of `c`, top first.
std::string topPopupIn(const platform::DisplayObjectContainer& c) {
  // Later children are drawn above earlier ones, hence the reverse walk: with a pause popup
  // followed by a settings popup the answer is "settings". Only direct children are examined.
  const auto& kids = c.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (auto name = popupName(*it); !name.empty()) return name;
  return "";
}

std::string stateName(GameScene::State s) {
  switch (s) {
    case GameScene::State::Idle:
      return "idle";
    case GameScene::State::Movie:
      return "movie";
    case GameScene::State::Loading:
      return "loading";
    case GameScene::State::Starting:
      return "starting";
    case GameScene::State::Started:
      return "started";
    case GameScene::State::Fading:
      return "fading";
    case GameScene::State::GameOver:
      return "gameover";
    case GameScene::State::LoadFailed:
      return "loadfailed";
  }
  // Reached only by a value outside the cases above.
  return "?";
}

}  // namespace

HeadlessScript::Probes scriptProbes() {
  HeadlessScript::Probes p;
  p["scene"] = [] {
    auto scene = Root::activeScene();
    if (!scene) return std::string("none");
    // The casts accept derived classes too, so a scene subclassing MenuScene still reads "menu".
    if (std::dynamic_pointer_cast<MenuScene>(scene)) return std::string("menu");
    if (std::dynamic_pointer_cast<GameScene>(scene)) return std::string("game");
    if (std::dynamic_pointer_cast<MovieScene>(scene)) return std::string("movie");
    return std::string("other");
  };
  p["state"] = [] {
    auto game = gameScene();
    return game ? stateName(game->state()) : std::string("-");
  };
  p["popup"] = [] {
    auto scene = Root::activeScene();
    if (!scene) return std::string("none");
    std::string name;
    // Popups in the game scene's own container win; the scene's direct children are searched only
    // if that gave no name.
    if (auto game = gameScene(); game && game->popupsContainer()) name = topPopupIn(*game->popupsContainer());
    if (name.empty()) name = topPopupIn(*scene);
    return name.empty() ? std::string("none") : name;
  };
  p["chapter"] = [] {
    auto game = gameScene();
    return game ? std::to_string(game->levelNo()) : std::string("-");
  };
  p["hero"] = [] {
    auto h = hero();
    if (!h) return std::string("-");
    // Any state but WALKING reads as "standing".
    return std::string(h->state() == WalkableObject::WALKING ? "walking" : "standing");
  };
  p["hero-tile"] = [] {
    auto h = hero();
    if (!h) return std::string("-");
    // Written without a space, so tile (3, 4) reads "3,4"; a fractional index is cut towards zero.
    return std::to_string(static_cast<int>(h->tileIndices().x)) + "," +
           std::to_string(static_cast<int>(h->tileIndices().y));
  };
  p["focus"] = [] {
    auto menu = std::dynamic_pointer_cast<MenuScene>(Root::activeScene());
    // The sign is flipped: a script expects the negated scrolling position.
    return menu ? std::to_string(-menu->scrollingPos()) : std::string("-");
  };
  return p;
}

HeadlessScript::TileLocator scriptTileLocator() {
  using Part = HeadlessScript::TilePart;
  using Found = std::optional<std::pair<double, double>>;
  // Gives the centre of the bounds: a box at (100, 40) sized 60 x 20 yields (130, 50). An empty
  // box yields nothing, so a tap is not aimed at something without an area.
  auto middle = [](const platform::DisplayObject& d) -> Found {
    auto b = d.getBounds(nullptr);
    if (!(b.width > 0 && b.height > 0)) return std::nullopt;
    return std::make_pair(b.x + b.width / 2, b.y + b.height / 2);
  };
  return [middle](double x, double y, Part part, int index) -> Found {
    auto game = gameScene();
    if (!game || !game->engineOnScene()) return std::nullopt;
    auto scene = IsoEngine::instance()->activeScene();
    auto layer = scene ? scene->getLayerById("bkgn") : nullptr;
    // Indices run from 0 to one less than the size: with 10 columns x = 9 passes and x = 10 does
    // not. This holds for Cell as well, even though that part needs no tile.
    if (!layer || x < 0 || y < 0 || x >= layer->cols() || y >= layer->rows()) return std::nullopt;
    if (part == Part::Cell) {
      // Where the layer places an object of that cell at height 0, at the asset scale.
      const double sf = Root::assets() ? Root::assets()->scaleFactor() : 2;
      // Computed from the grid alone, so a cell without a tile still has a point. The layer's
      // units are multiplied by the asset scale before the container's transform: (30, 15) at
      // scale 2 becomes (60, 30).
      const Point3 iso = layer->convertCartToIso(layer->getCartFromTileIndices({x, y}));
      auto p = layer->container()->localToGlobal({iso.x * sf, iso.y * sf});
      return std::make_pair(p.x, p.y);
    }
    // May be null; the Button branch then returns nothing, while the Object search goes on without
    // a floor tile to leave out.
    auto tile = std::dynamic_pointer_cast<Tile>(layer->getTile(static_cast<int>(x), static_cast<int>(y)));
    if (part == Part::Tile) {
      if (!tile || !tile->touchArea() || tile->touchArea()->numChildren() == 0) return std::nullopt;
      // The first quad of the touch area is the top face.
      auto top = std::dynamic_pointer_cast<platform::Quad>(tile->touchArea()->getChildAt(0));
      if (!top) return std::nullopt;
      // The middle is taken in the quad's own coordinates, so localToGlobal() brings in the
      // position and scale of its parents.
      auto p = top->localToGlobal({top->quadWidth() / 2, top->quadHeight() / 2});
      return std::make_pair(p.x, p.y);
    }
    if (part == Part::Button) {
      auto sw = std::dynamic_pointer_cast<Switch>(tile);
      // The button can be hit only while its tooltip is open, so a script has to open the switch
      // first.
      if (!sw || !sw->isTooltipOpen() || !sw->tooltipClip()) return std::nullopt;
      return middle(*sw->tooltipClip());
    }
    // An object standing on the tile, on any layer of the scene, other than the floor there.
    for (const auto& l : scene->layers()) {
      for (const auto& o : l->objects()) {
        // Indices are compared with x and y as given, not cut to whole numbers as for getTile()
        // above. Layers are searched in their order and the first fitting object wins.
        if (!o || o == tile || o->tileIndices() != platform::Point(x, y)) continue;
        if (auto totem = std::dynamic_pointer_cast<Totem>(o)) {
          // `index` matters only for totems: one with three blocks takes 0 to 2, and another value
          // ends the search with nothing.
          if (index < 0 || index >= static_cast<int>(totem->blocks().size())) return std::nullopt;
          auto& block = totem->blocks()[static_cast<std::size_t>(index)];
          if (!block || !block->anim()) return std::nullopt;
          return middle(*block->anim());
        }
        // A bell takes taps on its bell, not on the runes above it.
        if (auto bell = std::dynamic_pointer_cast<Bell>(o); bell && bell->bellAnim()) return middle(*bell->bellAnim());
        // An object that takes no touches is passed over, so a touchable one on the same tile can
        // still be found.
        if (o->touchable()) return middle(*o);
      }
    }
    return std::nullopt;
  };
}

}  // namespace orv

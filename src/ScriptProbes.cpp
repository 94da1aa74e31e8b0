#include "ScriptProbes.h"

#include <algorithm>
#include <cmath>

#include "Root.h"
#include "engine/IsoEngine.h"
#include "engine/consts/GameObjectsName.h"
#include "engine/consts/LayerName.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/superObjects/totem/Block.h"
#include "engine/objects/superObjects/totem/Totem.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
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
  if (!game || !game->engineOnScene()) return nullptr;
  return std::dynamic_pointer_cast<Hero>(IsoEngine::instance()->getObject(std::string(GameObjectsName::HERO)));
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

namespace {

using Found = std::optional<std::pair<double, double>>;

// Grows `into` by the stage rectangle of what `d` draws: the pictures under it that are shown
// (visible, not fully transparent), each by the part of its frame its texture covers. An
// invisible touch area, a hidden state picture or the transparent margin of a frame adds nothing.
void addDrawn(const platform::DisplayObject& d, std::optional<platform::Rectangle>& into) {
  if (!d.visible() || d.alpha() <= 0) return;
  if (const auto* quad = dynamic_cast<const platform::Quad*>(&d)) {
    double l = 0, t = 0, r = quad->quadWidth(), b = quad->quadHeight();
    if (const auto* img = dynamic_cast<const platform::Image*>(&d); img && img->texture()) {
      const auto& tex = *img->texture();
      if (const auto& f = tex.frame()) {
        const double sx = tex.width() > 0 ? r / tex.width() : 1, sy = tex.height() > 0 ? b / tex.height() : 1;
        l = -f->x * sx;
        t = -f->y * sy;
        r = l + tex.region().width * sx;
        b = t + tex.region().height * sy;
      }
    }
    if (r <= l || b <= t) return;
    for (const platform::Point& corner :
         {platform::Point(l, t), platform::Point(r, t), platform::Point(l, b), platform::Point(r, b)}) {
      const platform::Point g = d.localToGlobal(corner);
      if (!into) {
        into = platform::Rectangle(g.x, g.y, 0, 0);
        continue;
      }
      const double x0 = std::min(into->x, g.x), y0 = std::min(into->y, g.y);
      const double x1 = std::max(into->right(), g.x), y1 = std::max(into->bottom(), g.y);
      *into = platform::Rectangle(x0, y0, x1 - x0, y1 - y0);
    }
    return;
  }
  if (const auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&d))
    for (const auto& child : c->children())
      if (child) addDrawn(*child, into);
}

std::optional<platform::Rectangle> drawnBounds(const platform::DisplayObject& d) {
  std::optional<platform::Rectangle> r;
  addDrawn(d, r);
  if (r && !(r->width > 0 && r->height > 0)) return std::nullopt;
  return r;
}

Found middle(const platform::DisplayObject& d) {
  auto b = drawnBounds(d);
  if (!b) return std::nullopt;
  return std::make_pair(b->x + b->width / 2, b->y + b->height / 2);
}

// The middle of the top face of a tile's drawn floor picture: its widest shown picture (the
// floor is as wide as the tile; state marks, arrows and the like are narrower or drawn on it),
// whose top face is the diamond half as high as it is wide at its top. The touch area, the dot,
// the tutorial marker and a switch's button are not the tile's picture.
std::optional<platform::Rectangle> floorPicture(const Tile& tile) {
  std::optional<platform::Rectangle> best;
  const auto* sw = dynamic_cast<const Switch*>(&tile);
  for (const auto& child : tile.children()) {
    if (!child || child == tile.touchArea() || child == tile.dot() || child == tile.markerContainer()) continue;
    if (sw && child == sw->tooltipContainer()) continue;
    auto b = drawnBounds(*child);
    if (b && (!best || b->width > best->width + 0.5)) best = b;
  }
  return best;
}

// The tile a player sees at a cell: the topmost shown tile there whose floor picture is as wide
// as a tile (a platform or a locking block over the floor tile, not a crystal or a totem's block
// standing on it), that takes taps yet (its touch area comes 100 ms after it is shown).
Found topFaceMiddle(const IsoLayer& layer, const platform::Point& cell) {
  const platform::Point o = layer.container()->localToGlobal({0, 0});
  const platform::Point w = layer.container()->localToGlobal({2.0 * 2 * layer.tileWidth(), 0});
  const double tileWidth = std::hypot(w.x - o.x, w.y - o.y);
  const auto& tiles = layer.tilesArr();
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
    auto tile = std::dynamic_pointer_cast<Tile>(*it);
    // The dot is made right after the touch area (a locking tile's own area included).
    if (!tile || tile->tileIndices() != cell || !tile->visible() || !tile->dot()) continue;
    auto b = floorPicture(*tile);
    if (!b || b->width < 0.9 * tileWidth) continue;
    return std::make_pair(b->x + b->width / 2, b->y + b->width / 4);
  }
  return std::nullopt;
}

}  // namespace

HeadlessScript::TileLocator scriptTileLocator() {
  using Part = HeadlessScript::TilePart;
  return [](double x, double y, Part part, int index) -> Found {
    auto game = gameScene();
    if (!game || !game->engineOnScene()) return std::nullopt;
    auto scene = IsoEngine::instance()->activeScene();
    auto layer = scene ? scene->getLayerById(std::string(LayerName::OBJECTS)) : nullptr;
    if (!layer || x < 0 || y < 0 || x >= layer->cols() || y >= layer->rows()) return std::nullopt;
    if (part == Part::Cell) {
      // Where the layer places an object of that cell at height 0, at the asset scale.
      const double sf = Root::assets() ? Root::assets()->scaleFactor() : 2;
      const Point3 iso = layer->convertCartToIso(layer->getCartFromTileIndices({x, y}));
      auto p = layer->container()->localToGlobal({iso.x * sf, iso.y * sf});
      return std::make_pair(p.x, p.y);
    }
    auto tile = std::dynamic_pointer_cast<Tile>(layer->getTile(static_cast<int>(x), static_cast<int>(y)));
    if (part == Part::Tile) return topFaceMiddle(*layer, platform::Point(x, y));
    if (part == Part::Button) {
      auto sw = std::dynamic_pointer_cast<Switch>(tile);
      if (!sw || !sw->isTooltipOpen() || !sw->tooltipClip()) return std::nullopt;
      return middle(*sw->tooltipClip());
    }
    // An object standing on the tile, on any layer of the scene, other than the floor there.
    for (const auto& l : scene->layers()) {
      for (const auto& o : l->objects()) {
        if (!o || o == tile || o->tileIndices() != platform::Point(x, y)) continue;
        if (auto totem = std::dynamic_pointer_cast<Totem>(o)) {
          if (index < 0 || index >= static_cast<int>(totem->blocks().size())) return std::nullopt;
          auto& block = totem->blocks()[static_cast<std::size_t>(index)];
          if (!block || !block->anim()) return std::nullopt;
          return middle(*block->anim());
        }
        // A bell takes taps on its bell, not on the runes above it.
        if (auto bell = std::dynamic_pointer_cast<Bell>(o); bell && bell->bellAnim()) return middle(*bell->bellAnim());
        if (o->touchable()) return middle(*o);
      }
    }
    return std::nullopt;
  };
}

}  // namespace orv

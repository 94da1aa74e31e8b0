#pragma once
// The rules of play of one chapter: every message a mate sends arrives here and the order it
// names is carried out (walking the hero to a tapped tile, collision rewrites, camera moves,
// energy, scene swaps, markers, captions and hints, used-up objects, the crystal pick).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameFwd.h"
#include "engine/data/DescriptionData.h"
#include "engine/data/HintData.h"
#include "engine/data/MarkerData.h"
#include "engine/mediator/Mediator.h"
#include "platform/display/Geom.h"

namespace orv {

class GameMediator : public Mediator {
 public:
  static constexpr const char* MAP_COMPLETE = "game mediator map completed";
  static constexpr const char* SHOW_HINT_POPUP = "game mediator show popup hint";
  static constexpr const char* SHOW_DESCRIPTION_POPUP = "game mediator show popup description";
  static constexpr const char* CLOSE_POPUPS = "game mediator close popups";
  static constexpr const char* SWAP_SCENES = "game mediator swap scenes";
  static constexpr const char* HERO_WALKING_FINISHED = "game mediator hero walking finished";
  static constexpr const char* SHOW_INFO_POPUP = "game mediator show popup info";

  // Timings of the rules, milliseconds.
  static constexpr double SWAP_DELAY_MS = 1000;
  static constexpr double SWAP_SHOW_HERO_MS = 880;
  static constexpr double MAP_COMPLETE_DELAY_MS = 2000;

  // Listens to the engine's path reports from now until dispose (or destruction).
  GameMediator();
  ~GameMediator() override;

  void recive(const std::string& id, Message& msg) override;
  void addMate(const IsoDisplayObjectPtr& mate) override;
  void removeMate(const IsoDisplayObject* mate) override;

  void addTrap(const IsoDisplayObjectPtr& mate);
  void removeTrap(const IsoDisplayObject* mate);
  void addOpponent(const IsoDisplayObjectPtr& mate);
  void removeOpponent(const IsoDisplayObject* mate);
  void addListenerToTraps(const IsoDisplayObjectPtr& object);
  void addListenerToOpponents(const IsoDisplayObjectPtr& object);

  // Stops listening, cancels every pending timer of the rules, forgets all mates.
  void dispose() override;

  bool isStoped() const { return isStoped_; }
  std::vector<IsoDisplayObjectPtr> traps_arr() const;
  std::vector<IsoDisplayObjectPtr> opponents_arr() const;

  // The bodies of the orders whose data lives on a sender class of its own (the hint switch,
  // the tutorial trigger): the order table calls them with that sender's records.
  void showHintPopup(const HintData& hintData);
  void showMarkers(const std::vector<MarkerData>& markers);
  void showDescriptions(const std::vector<DescriptionData>& descriptions);

  // The joystick word for one step from the hero's tile: "up", "down", "left", "right", "null".
  static std::string directionWord(platform::Point d);
  // "scene2" for "scene1", "scene1" for any other.
  static std::string otherSceneId(const std::string& sceneId);

  // Read-outs for the screen and tests.
  bool isPathPending() const { return makePath_; }
  TilePtr makePathDestTile() const { return makePathDestTile_.lock(); }
  std::vector<TilePtr> markers() const;

 private:
  // One order being handled: the sender's id, the message and the sender (a live mate).
  struct Order {
    const std::string& id;
    Message& msg;
    IsoDisplayObjectPtr sender;
  };
  using Handler = void (GameMediator::*)(Order&);
  static const std::map<std::string_view, Handler, std::less<>>& orderTable();

  // Orders.
  void flashScreen(Order& o);
  void changeArrayCollision(Order& o);
  void clearPathOrder(Order& o);
  void makePathOrder(Order& o);
  void fillEnergy(Order& o);
  void unfillEnergy(Order& o);
  void changeHeroState(Order& o);
  void cameraMoveToPointAndBack(Order& o);
  void cameraMoveToPoint(Order& o);
  void triggerShowMarkers(Order& o);
  void triggerShowDescriptions(Order& o);
  void meteorCheckFall(Order& o);
  void hideMarkers(Order& o);
  void showHintOrder(Order& o);
  void swapScene(Order& o);
  void platformChangedState(Order& o);
  void walkableChangedState(Order& o);
  void pickCrystal(Order& o);
  void removeListenerOrder(Order& o);

  // Walking.
  void pathFoundHandler();
  void heroWalkingFinished();
  void autoControllerHandler();
  void heroMovingCallbackFunction(const std::string& direction);
  void requestPathTo(const Tile& destination);

  // The engine's active scene, its "bkgn" layer and the hero (each may be missing).
  IsoScenePtr activeScene() const;
  IsoLayerPtr activeLayer() const;
  HeroPtr hero() const { return hero_.lock(); }
  void clearPath();
  // The tile's five cells rewritten in its scene's grid, only when its centre cell is inside.
  static void overwriteCells(IsoScene& scene, platform::Point tileIndices, const MaskDirection& mask);
  void stopHeroForTutorial();

  // The mate "hero", looked up again at the start of every message.
  std::weak_ptr<Hero> hero_;
  bool makePath_ = false;
  std::weak_ptr<Tile> makePathDestTile_;
  std::vector<std::weak_ptr<Tile>> markers_arr_;
  bool isStoped_ = false;
  std::map<std::string, std::weak_ptr<IsoDisplayObject>> traps_dict_;
  std::vector<std::weak_ptr<IsoDisplayObject>> traps_arr_;
  std::map<std::string, std::weak_ptr<IsoDisplayObject>> opponents_dict_;
  std::vector<std::weak_ptr<IsoDisplayObject>> opponents_arr_;
  std::weak_ptr<IsoEngine> isoEngine_;
};

}  // namespace orv

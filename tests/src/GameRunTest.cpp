// The game's part of a run's end: the holders the game reaches through static accessors are new
// in the next run, with nothing of the first run's listeners, controllers or draws.
#include <gtest/gtest.h>

#include <random>

#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "core/SoundController.h"
#include "engine/IsoEngine.h"
#include "engine/objects/anims/RandomSource.h"
#include "events/InputEvent.h"
#include "input/Input.h"
#include "platform/display/Sprite.h"
#include "support/CleanRun.h"

namespace orv {
namespace {

// Puts state into the game's static holders, calls CleanRun::reset() and checks that what the
// accessors return afterwards carries none of it. The holders are fetched again after the reset,
// and what is needed for comparison is kept in locals that outlive it. Controller lets a test call
// report() as an input device would.
struct Controller : InputController {
  void say(const std::string& word) const { report(word); }
};

TEST(GameRun, ASecondRunStartsWithNewInputAssetHolderAndRandomEngine) {
  int heard = 0;
  auto controller = std::make_shared<Controller>();
  {
    Input& input = Input::instance();
    input.addController(controller);
    // Spoken before the CHANGE listener is added, so this word cannot count in heard, which must
    // still be 0 at the end.
    controller->say("left");
    input.addEventListener(InputEvent::CHANGE, [&](platform::Event&) { ++heard; });
    GameAssetManager::instance().addEventListener("loaded", [&](platform::Event&) { ++heard; });
  }
  std::mt19937& engine = runRandomEngine();
  engine.discard(3);
  // A copy, because the comparison comes after the reset. Without the three draws above, an engine
  // started again from the same seed would equal it.
  const std::mt19937 firstRuns = engine;

  test::CleanRun::reset();

  Input& input = Input::instance();
  EXPECT_EQ(input.controllerCount(), 0u);
  EXPECT_EQ(input.directionState, "null") << "the first run's last word";
  input.inputHandler("right", true);
  GameAssetManager::instance().dispatchEventWith("loaded");
  EXPECT_EQ(heard, 0) << "a listener of the first run heard the second";
  EXPECT_FALSE(GameAssetManager::instance().hasEventListener("loaded"));
  EXPECT_NE(runRandomEngine(), firstRuns) << "the second run draws on where the first stopped";
}

TEST(GameRun, ASecondRunHasANewEngineOffTheFirstsStageAndNoneOfItsScreenNorMusic) {
  auto stage = platform::make<platform::Sprite>();
  // Held across the reset, so the old engine can still be asked for its parent and compared with
  // the new one.
  const IsoEnginePtr first = IsoEngine::instance();
  stage->addChild(first);
  StageInfo screen;
  screen.fullScreenWidth = 960;
  screen.fullScreenHeight = 640;
  Globals::init(screen);
  // Shows that the width was really set; otherwise the check for 0 after the reset would prove
  // nothing.
  ASSERT_EQ(Globals::screenWidth(), 960u);
  SoundController::playMusic("music_menu", false);
  ASSERT_EQ(SoundController::lastMusicSoundId(), "music_menu");

  test::CleanRun::reset();

  // The local stage is still alive here, so a null parent means the reset itself took the engine
  // off it.
  EXPECT_EQ(first->parent(), nullptr) << "the first run's engine stayed on its stage";
  EXPECT_NE(IsoEngine::instance(), first);
  EXPECT_EQ(Globals::screenWidth(), 0u);
  EXPECT_EQ(Globals::scaleFactor(), 1);
  EXPECT_TRUE(SoundController::lastMusicSoundId().empty());
}

}  // namespace
}  // namespace orv

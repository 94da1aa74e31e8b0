// The hero's character file comes from the run's one application folder, as the level files do,
// whether or not the folder was given on the command line.
#include "platform/runtime/Runtime.h"
#include "support/WalkFixture.h"

using namespace walktest;
using orv::platform::AppConfig;
using orv::platform::Application;
using orv::platform::Runtime;

TEST(CharacterFolder, CharacterIsReadFromTheRuntimeApplicationFolder) {
  const std::string saved = Runtime::applicationDirectory();
  for (bool given : {false, true}) {
    AppConfig config;
    config.headless = true;
    if (given) {
      config.appDir = ORV_TEST_APP_DIR;
      Runtime::setApplicationDirectory("/nowhere");  // the option wins
    } else {
      Runtime::setApplicationDirectory(ORV_TEST_APP_DIR);  // the default folder, no option
    }
    Application::create(config);
    EXPECT_EQ(Runtime::applicationDirectory(), ORV_TEST_APP_DIR);
    {
      Board b(3, 3);
      auto hero = b.addHero({0, 0});
      hero->addWalkableObject("assets/anims/hero.zip");
      orv::platform::Timers::instance().advanceBy(1);
      orv::platform::Timers::instance().advanceBy(1);
      EXPECT_NE(hero->armature(), nullptr) << (given ? "--assets given" : "default folder");
    }
    CleanRun::reset();  // each case a run of its own
  }
  Runtime::setApplicationDirectory(saved);
}

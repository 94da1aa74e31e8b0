// The video popup on movies made here with the ffmpeg tool: the skip button from the first frame
// on, the fit to the screen, and one close for the end, the skip, a missing, cut-off or corrupt
// file and a device without video; the movie screen asks for the menu once.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/display/Stage.h"
#include "src/view/ViewFixture.h"
#include "view/popups/PopupVideo.h"
#include "view/scenes/MovieScene.h"

namespace orv::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

class Video : public ViewFixture {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("orv_popupvideo_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    auto movie = [](const char* size, int frames, const char* name, const char* extra) {
      const std::string cmd = std::string("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=") + size +
                              ":rate=25 -frames:v " + std::to_string(frames) + " -c:v libx264 -pix_fmt yuv420p " +
                              extra + " " + (dir_ / name).string();
      return std::system(cmd.c_str()) == 0;
    };
    ok_ = movie("160x48", 10, "wide.mp4", "") && movie("48x160", 10, "narrow.mp4", "") &&
          movie("160x48", 50, "long.mp4", "-movflags +faststart");
    // The index first, so that the cut loses frame data: a file that opens, shows its first
    // frames and then fails.
    if (ok_) {
      std::ifstream in(dir_ / "long.mp4", std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
      std::ofstream cut(dir_ / "cut.mp4", std::ios::binary);
      cut.write(bytes.data(), std::streamsize(bytes.size() * 2 / 3));
    }
    std::mt19937 rng(11);
    std::ofstream junk(dir_ / "junk.mp4", std::ios::binary);
    for (int i = 0; i < 20000; ++i) junk.put(char(rng() & 0xff));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    ViewFixture::SetUp();
    Runtime::setApplicationDirectory(dir_.string());
    holder->addEventListener(PopupAbstract::CLOSE, [this](Event&) { ++closed; });
  }
  // Frames until the popup has closed (or a bound); the number of frames it took.
  int runUntilClosed(int bound = 200) {
    for (int i = 1; i <= bound; ++i) {
      frames(1);
      if (closed) return i;
    }
    return -1;
  }

  static fs::path dir_;
  static bool ok_;
  int closed = 0;
};
fs::path Video::dir_;
bool Video::ok_ = false;

struct NoVideo : PopupVideo {
  using PopupVideo::PopupVideo;
  bool isVideoSupported() const override { return false; }
};

TEST_F(Video, EveryWayToTheEndClosesOnce) {
  ASSERT_TRUE(ok_) << "ffmpeg could not make the test movies";
  enum class Way { PlayToEnd, SkipButton, Missing, CutOff, Corrupt, NoSupport };
  struct Case {
    Way way;
    const char* file;
    bool firstFrame;
  } cases[] = {
      {Way::PlayToEnd, "wide.mp4", true}, {Way::SkipButton, "wide.mp4", true}, {Way::Missing, "missing.mp4", false},
      {Way::CutOff, "cut.mp4", true},     {Way::Corrupt, "junk.mp4", false},   {Way::NoSupport, "wide.mp4", false},
  };
  for (const Case& c : cases) {
    closed = 0;
    PopupVideoPtr p = c.way == Way::NoSupport ? make<NoVideo>(c.file) : make<PopupVideo>(c.file);
    holder->addChild(p);
    EXPECT_FALSE(p->skipButton()) << "no skip button before the first frame";
    EXPECT_EQ(closed, 0) << "never within the set-up";
    // Taps before the first frame do nothing, and never reach what lies under the popup.
    tapAt(470, 10);
    EXPECT_EQ(closed, 0);
    bool sawFirstFrame = false;
    if (c.way == Way::SkipButton) {
      frames(1);
      ASSERT_TRUE(p->skipButton());
      ASSERT_TRUE(p->videoContainer());
      EXPECT_EQ(p->getChildIndex(p->videoContainer().get()), 0) << "the movie lies below everything";
      sawFirstFrame = true;
      frames(26);
      tapOn(p->skipButton());
      EXPECT_EQ(closed, 1);
    } else {
      for (int i = 0; i < 200 && !closed; ++i) {
        frames(1);
        sawFirstFrame |= p->skipButton() != nullptr;
      }
    }
    frames(50);
    EXPECT_EQ(closed, 1) << int(c.way);
    EXPECT_EQ(sawFirstFrame, c.firstFrame) << int(c.way);
    EXPECT_TRUE(p->isDisposed()) << int(c.way);
    EXPECT_FALSE(p->parent());
    EXPECT_FALSE(p->stream()) << "the stream goes with the popup";
    EXPECT_FALSE(p->videoContainer());
  }
}

TEST_F(Video, PlaysToItsEndInTime) {
  ASSERT_TRUE(ok_);
  auto p = make<PopupVideo>("wide.mp4");
  holder->addChild(p);
  // 10 frames at 25 per second: the last one stays up until 0.4 s.
  const int n = runUntilClosed();
  EXPECT_GE(n, 19);
  EXPECT_LE(n, 22);
}

// The movie fills the screen in one direction; bars in the stage colour show in the other.
TEST_F(Video, FitsTheScreenKeepingItsProportions) {
  ASSERT_TRUE(ok_);
  struct Case {
    const char* file;
    double w, h;
    bool barsAboveAndBelow;
  } cases[] = {{"wide.mp4", 160, 48, true}, {"narrow.mp4", 48, 160, false}};
  for (const Case& c : cases) {
    closed = 0;
    auto p = make<PopupVideo>(c.file);
    holder->addChild(p);
    frames(1);
    ASSERT_TRUE(p->videoContainer()) << c.file;
    const Rectangle b = p->videoContainer()->getBounds(nullptr);
    const double s = std::min(480 / c.w, 800 / c.h);
    EXPECT_NEAR(b.width, c.w * s, 1e-6) << c.file;
    EXPECT_NEAR(b.height, c.h * s, 1e-6) << c.file;
    EXPECT_NEAR(b.x + b.width / 2, 240, 1e-6);
    EXPECT_NEAR(b.y + b.height / 2, 400, 1e-6);
    if (c.barsAboveAndBelow)
      EXPECT_NEAR(b.width, 480, 1e-6);
    else
      EXPECT_NEAR(b.height, 800, 1e-6);
    // The skip button: its top right corner 20 root units inside the right edge, 10 below the top.
    const Rectangle k = p->skipButton()->getBounds(nullptr);
    EXPECT_NEAR(k.x + k.width, 480 - 20 * 0.4, 1e-6);
    EXPECT_NEAR(k.y, 10 * 0.4, 1e-6);
    EXPECT_DOUBLE_EQ(p->skipButton()->scale(), 2);
    p->removeFromParent(true);
  }
  EXPECT_EQ(closed, 0) << "an opener removing the popup raises nothing";
}

TEST_F(Video, MovieSceneTurnsTheStageBlackAndAsksForTheMenuOnce) {
  ASSERT_TRUE(ok_);
  for (const char* file : {"narrow.mp4", "missing.mp4"}) {
    app->stage().setColor(0x221318);
    int menu = 0;
    auto id = holder->addEventListener("popup click menu", [&](Event&) { ++menu; });
    auto scene = make<MovieScene>(file);
    holder->addChild(scene);
    EXPECT_EQ(app->stage().color(), 0u);
    ASSERT_TRUE(scene->popup());
    for (int i = 0; i < 100 && !menu; ++i) frames(1);
    frames(20);
    EXPECT_EQ(menu, 1) << file;
    EXPECT_EQ(closed, 1) << file;
    EXPECT_FALSE(scene->popup());
    EXPECT_EQ(scene->numChildren(), 0);
    holder->removeEventListener("popup click menu", id);
    scene->removeFromParent(true);
    closed = 0;
  }
}

}  // namespace
}  // namespace orv::test

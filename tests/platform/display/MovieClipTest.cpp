// Frame animation: frames at a rate, looping, one "complete" at the end of a run that does not loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/display/MovieClip.h"

using namespace orv::platform;

namespace {

// The tests step clips by hand through advanceTime, with no stage or frame clock, and read back
// the current frame, the play state and the complete event. The helper builds n small textures,
// each filled with its own index as colour, so a clip has distinct pictures to show. Expected
// frames follow from the time summed so far multiplied by the rate, rounded down.
std::vector<TexturePtr> frames(int n) {
  std::vector<TexturePtr> v;
  for (int i = 0; i < n; ++i) v.push_back(Texture::fromColor(10, 10, 0xFF000000u | static_cast<unsigned>(i)));
  return v;
}

}  // namespace

TEST(MovieClip, AdvancesFramesAtItsRateInFrameClockSteps) {
  auto textures = frames(4);
  auto mc = make<MovieClip>(textures, 12);
  // The run lasts 4/12 s, about 0.333 s, so it ends at the 17th tick (0.34 s). The last four
  // entries therefore show the clip resting on frame 3, where a looping clip would be back at 0.
  mc->setLoop(false);
  std::vector<int> shown;
  for (int tick = 0; tick < 20; ++tick) {  // 50 ticks a second
    mc->advanceTime(0.02);
    shown.push_back(mc->currentFrame());
  }
  // Frame k starts at k/12 s: ticks at 0.02..0.40 s.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(mc->texture(), textures[3]);
}

TEST(MovieClip, RunWithoutLoopCompletesOnceAndRestsOnTheLastFrame) {
  struct Case {
    const char* name;
    std::vector<double> steps;
  };
  // The run must end once whether the steps creep past 0.5 s, land on it exactly (0.25 + 0.25) or
  // leap over it. Each case goes on stepping after the end, so a second event would be counted.
  const Case cases[] = {
      {"small steps", std::vector<double>(60, 0.02)},
      {"exactly the run", {0.25, 0.25, 0.5, 1.0}},
      {"one long step", {100.0, 0.02}},
  };
  for (const Case& c : cases) {
    auto mc = make<MovieClip>(frames(6), 12);  // a run of 0.5 s
    mc->setLoop(false);
    int completes = 0;
    mc->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; });
    for (double s : c.steps) mc->advanceTime(s);
    EXPECT_EQ(completes, 1) << c.name;
    EXPECT_EQ(mc->currentFrame(), 5) << c.name;
    EXPECT_TRUE(mc->isComplete()) << c.name;
    EXPECT_FALSE(mc->isPlaying()) << c.name;
  }
}

TEST(MovieClip, LoopWrapsAndLongStepsSkipFrames) {
  auto mc = make<MovieClip>(frames(4), 10);  // 0.4 s a run
  mc->advanceTime(0.25);
  EXPECT_EQ(mc->currentFrame(), 2);
  mc->advanceTime(0.2);  // 0.45 s: past the end, into frame 0 again
  EXPECT_EQ(mc->currentFrame(), 0);
  // The clip stands 0.05 s into its run. The 4.0 s are ten whole runs, and 0.05 + 0.31 = 0.36 s
  // falls in frame 3.
  mc->advanceTime(4.0 + 0.31);  // ten runs and a bit: still sane
  EXPECT_EQ(mc->currentFrame(), 3);
  EXPECT_TRUE(mc->isPlaying());
  EXPECT_FALSE(mc->isComplete());
}

TEST(MovieClip, PlayPauseStopAndSetFrame) {
  auto mc = make<MovieClip>(frames(5), 10);
  mc->advanceTime(0.25);
  EXPECT_EQ(mc->currentFrame(), 2);
  // Time passed while paused is not made up later: the clip resumes from 0.25 s, and 0.1 s more
  // gives 0.35 s, frame 3.
  mc->pause();
  mc->advanceTime(1);
  EXPECT_EQ(mc->currentFrame(), 2);
  mc->play();
  mc->advanceTime(0.1);
  EXPECT_EQ(mc->currentFrame(), 3);
  mc->stop();
  EXPECT_EQ(mc->currentFrame(), 0);
  EXPECT_FALSE(mc->isPlaying());
  // Frames out of range are clamped to the ends, here 4 and 0.
  mc->setCurrentFrame(99);
  EXPECT_EQ(mc->currentFrame(), 4);
  mc->setCurrentFrame(-3);
  EXPECT_EQ(mc->currentFrame(), 0);

  // Jumping back from the end of a finished run plays again from there.
  mc->setLoop(false);
  mc->play();
  mc->advanceTime(10);
  ASSERT_TRUE(mc->isComplete());
  // No new play() is needed. The clip stands at 0.2 s again, so 0.1 s more reaches frame 3.
  mc->setCurrentFrame(2);
  EXPECT_FALSE(mc->isComplete());
  mc->advanceTime(0.1);
  EXPECT_EQ(mc->currentFrame(), 3);
}

TEST(MovieClip, CompleteHandlerMayDropTheClip) {
  auto mc = make<MovieClip>(frames(2), 10);
  mc->setLoop(false);
  std::weak_ptr<MovieClip> weak = mc;
  // The handler drops the only owning pointer while advanceTime is still running, so the call goes
  // through a raw pointer and the clip has to live until it returns.
  MovieClip* raw = mc.get();
  mc->addEventListener(Event::COMPLETE, [&](Event&) {
    raw->dispose();
    mc.reset();
  });
  raw->advanceTime(1);
  EXPECT_TRUE(weak.expired());
}

TEST(MovieClip, DegenerateInputs) {
  auto empty = make<MovieClip>(std::vector<TexturePtr>{}, 12);
  EXPECT_EQ(empty->numFrames(), 0);
  EXPECT_EQ(empty->texture(), Texture::empty());
  empty->advanceTime(1);
  empty->setCurrentFrame(3);
  EXPECT_EQ(empty->currentFrame(), 0);

  // A rate that is not positive and finite becomes 1 frame a second, so 1.5 s lands on frame 1.
  for (double fps : {0.0, -5.0, std::nan(""), double(INFINITY)}) {
    auto mc = make<MovieClip>(frames(3), fps);
    EXPECT_EQ(mc->fps(), 1) << fps;
    mc->advanceTime(1.5);
    EXPECT_EQ(mc->currentFrame(), 1) << fps;
  }
  auto mc = make<MovieClip>(frames(3), 10);
  // Steps that are not a number, negative or infinite leave the clip where it was.
  mc->advanceTime(std::nan(""));
  mc->advanceTime(-1);
  mc->advanceTime(INFINITY);
  EXPECT_EQ(mc->currentFrame(), 0);
  mc->setFps(0);
  EXPECT_EQ(mc->fps(), 1);
}

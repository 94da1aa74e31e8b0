// Sound manager semantics on SDL's dummy audio driver (real time, nothing heard), and without any
// device at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoundManager.h"

using orv::platform::SoundManager;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of a sine tone lasting `seconds`.
void writeWav(const fs::path& path, double seconds, int rate = 22050) {
  const auto frames = std::uint32_t(seconds * rate);
  std::vector<std::int16_t> samples(frames);
  for (std::uint32_t i = 0; i < frames; ++i) samples[i] = std::int16_t((i % 50) * 400 - 10000);
  const std::uint32_t dataBytes = frames * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  f.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

class SoundManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("orv_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    writeWav(dir_ / "short.wav", 0.25);
    writeWav(dir_ / "long.wav", 3.0);
    std::ofstream(dir_ / "broken.wav") << "not a sound";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static std::string file(const char* name) { return (dir_ / name).string(); }
  static fs::path dir_;
};
fs::path SoundManagerTest::dir_;

}  // namespace

TEST_F(SoundManagerTest, DummyDriverOpensDevice) {
  SoundManager m;
  EXPECT_TRUE(SoundManager::deviceOpen());
}

TEST_F(SoundManagerTest, DecodedSoundsKeepTheirLengthAtAnyFileRate) {
  // Whatever the device's rate, a converted sound lasts as long as its file: same pitch, same
  // length (to a sample of the file).
  struct Case {
    double seconds;
    int rate;
  };
  for (Case c : {Case{0.25, 22050}, Case{0.5, 44100}, Case{1.0, 11025}}) {
    const auto path = dir_ / ("len_" + std::to_string(c.rate) + ".wav");
    writeWav(path, c.seconds, c.rate);
    SoundManager m;
    ASSERT_TRUE(m.addSound("s", path.string()));
    EXPECT_NEAR(m.lengthSeconds("s"), c.seconds, 1.5 / c.rate) << c.rate;
  }
  SoundManager m;
  EXPECT_EQ(m.lengthSeconds("unknown"), 0);
}

TEST_F(SoundManagerTest, SoundsDecodedOnFirstPlayKeepTheirLength) {
  // A WAV file is converted for the device when it first plays: the converted samples last as
  // long as the file, and a second manager of the same path shares them.
  struct Case {
    double seconds;
    int rate;
  };
  for (Case c : {Case{0.25, 22050}, Case{0.5, 44100}, Case{1.0, 11025}}) {
    const auto path = dir_ / ("played_" + std::to_string(c.rate) + ".wav");
    writeWav(path, c.seconds, c.rate);
    SoundManager m, other;
    ASSERT_TRUE(m.addSound("s", path.string()));
    ASSERT_TRUE(other.addSound("t", path.string()));
    m.play("s");
    EXPECT_TRUE(m.isPlaying("s")) << c.rate;
    EXPECT_NEAR(m.lengthSeconds("s"), c.seconds, 1.5 / c.rate) << c.rate;
    EXPECT_NEAR(other.lengthSeconds("t"), c.seconds, 1.5 / c.rate) << c.rate;
    other.play("t");
    EXPECT_TRUE(other.isPlaying("t")) << c.rate;
    m.stopAll();
    other.stopAll();
  }
}

TEST_F(SoundManagerTest, PlayStopAndListIds) {
  SoundManager m;
  ASSERT_TRUE(m.addSound("a", file("long.wav")));
  ASSERT_TRUE(m.addSound("b", file("long.wav")));
  EXPECT_FALSE(m.addSound("missing", file("nope.wav")));
  EXPECT_FALSE(m.addSound("broken", file("broken.wav")));
  EXPECT_FALSE(m.hasSound("missing"));

  m.play("unknown");  // ignored
  EXPECT_FALSE(m.isPlaying("unknown"));
  m.play("b", 0.5);
  m.play("a");
  EXPECT_TRUE(m.isPlaying("a"));
  EXPECT_TRUE(m.isPlaying("b"));
  EXPECT_EQ(m.playingIds(), (std::vector<std::string>{"a", "b"}));
  EXPECT_NEAR(m.audibleVolume("b"), 0.5, 0.01);

  m.stop("a");
  EXPECT_FALSE(m.isPlaying("a"));
  EXPECT_EQ(m.playingIds(), (std::vector<std::string>{"b"}));
  m.stop("a");  // stopping twice is harmless
  m.stopAll();
  EXPECT_TRUE(m.playingIds().empty());
  EXPECT_EQ(m.audibleVolume("b"), 0);
}

TEST_F(SoundManagerTest, RepeatCountIsNumberOfPlays) {
  // 0.25 s per play; look at 0.5 s (between one and three plays) and at 1.2 s (after three).
  struct Case {
    int repeat;
    bool at0_5, at1_2;
  };
  const Case cases[] = {{0, false, false}, {1, false, false}, {-4, false, false}, {3, true, false}, {999, true, true}};
  SoundManager m;
  for (const auto& c : cases) m.addSound("r" + std::to_string(c.repeat), file("short.wav"));
  for (const auto& c : cases) m.play("r" + std::to_string(c.repeat), 1, c.repeat);
  sleepSeconds(0.5);
  SoundManager::pumpAll();
  for (const auto& c : cases) EXPECT_EQ(m.isPlaying("r" + std::to_string(c.repeat)), c.at0_5) << c.repeat;
  sleepSeconds(0.7);
  SoundManager::pumpAll();
  for (const auto& c : cases) EXPECT_EQ(m.isPlaying("r" + std::to_string(c.repeat)), c.at1_2) << c.repeat;
  EXPECT_EQ(m.playingIds(), (std::vector<std::string>{"r999"}));
}

TEST_F(SoundManagerTest, MuteCoversSoundsStartedLaterAndUnmuteMakesThemHeard) {
  SoundManager m;
  m.addSound("before", file("long.wav"));
  m.addSound("after", file("long.wav"));
  m.setVolume(0.8);
  m.play("before", 0.5);
  m.setMuted(true);
  EXPECT_TRUE(m.muted());
  EXPECT_EQ(m.audibleVolume("before"), 0);
  EXPECT_TRUE(m.isPlaying("before"));  // muting does not stop

  m.play("after", 1);
  EXPECT_TRUE(m.isPlaying("after"));  // a muted manager still plays, silently
  EXPECT_EQ(m.audibleVolume("after"), 0);

  m.setMuted(false);
  EXPECT_NEAR(m.audibleVolume("before"), 0.4, 0.01);
  EXPECT_NEAR(m.audibleVolume("after"), 0.8, 0.01);
  m.setVolume(0.25);
  EXPECT_NEAR(m.audibleVolume("after"), 0.25, 0.01);
}

TEST_F(SoundManagerTest, PlayingAnIdAgainRestartsItOnce) {
  SoundManager m;
  m.addSound("s", file("short.wav"));
  // The mixer runs in real time: on a loaded machine a sleep may overshoot the 0.25 s sound, which
  // makes a round inconclusive rather than failed, so a few rounds are tried.
  using Clock = std::chrono::steady_clock;
  bool conclusive = false;
  for (int round = 0; round < 5 && !conclusive; ++round) {
    const auto first = Clock::now();
    m.play("s");
    sleepSeconds(0.15);
    const auto again = Clock::now();
    m.play("s");  // from the beginning: still playing after the first play would have ended
    sleepSeconds(0.12);
    const bool playing = m.isPlaying("s");
    const auto size = m.playingIds().size();
    const double sinceAgain = std::chrono::duration<double>(Clock::now() - again).count();
    const double sinceFirst = std::chrono::duration<double>(Clock::now() - first).count();
    m.stop("s");
    EXPECT_FALSE(m.isPlaying("s"));  // no stray copy keeps playing
    if (sinceFirst <= 0.25 || sinceAgain >= 0.22) continue;
    conclusive = true;
    EXPECT_TRUE(playing);
    EXPECT_EQ(size, 1u);
  }
  EXPECT_TRUE(conclusive) << "every round overshot its sleeps";
}

TEST_F(SoundManagerTest, ManagersShareTheMixerButNotTheirState) {
  SoundManager fx, voice;
  fx.addSound("sEnergyGive", file("long.wav"));
  voice.addSound("sEnergyGive", file("long.wav"));
  fx.play("sEnergyGive");
  voice.play("sEnergyGive");
  fx.setMuted(true);
  EXPECT_NEAR(voice.audibleVolume("sEnergyGive"), 1, 0.01);
  fx.stop("sEnergyGive");
  EXPECT_FALSE(fx.isPlaying("sEnergyGive"));
  EXPECT_TRUE(voice.isPlaying("sEnergyGive"));
  {
    SoundManager third;  // one more manager coming and going leaves the device open
    third.addSound("x", file("short.wav"));
  }
  EXPECT_TRUE(SoundManager::deviceOpen());
  EXPECT_TRUE(voice.isPlaying("sEnergyGive"));
}

TEST_F(SoundManagerTest, ManyChannelsAtOnce) {
  SoundManager m;
  for (int i = 0; i < 40; ++i) m.addSound("s" + std::to_string(i), file("long.wav"));
  for (int i = 0; i < 40; ++i) m.play("s" + std::to_string(i));
  EXPECT_EQ(m.playingIds().size(), 40u);
}

TEST_F(SoundManagerTest, WithoutDeviceEverythingWorksSilently) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    SoundManager m;
    EXPECT_FALSE(SoundManager::deviceOpen());
    ASSERT_TRUE(m.addSound("s", file("short.wav")));
    EXPECT_FALSE(m.addSound("missing", file("nope.wav")));
    m.setMuted(true);
    m.play("s", 1, 2);  // two plays: 0.5 s
    EXPECT_TRUE(m.isPlaying("s"));
    EXPECT_EQ(m.audibleVolume("s"), 0);
    m.setMuted(false);
    EXPECT_NEAR(m.audibleVolume("s"), 1, 0.01);
    sleepSeconds(0.3);
    SoundManager::pumpAll();
    EXPECT_TRUE(m.isPlaying("s"));
    sleepSeconds(0.35);
    SoundManager::pumpAll();
    EXPECT_FALSE(m.isPlaying("s"));
    m.play("s");
    m.stop("s");
    EXPECT_TRUE(m.playingIds().empty());
  }
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  SoundManager again;
  EXPECT_TRUE(SoundManager::deviceOpen());
}

// Decoded WAV samples stay within the budget: the sound not played for longest gives its samples
// back and plays again in full later; sounds that play now are never taken.
TEST_F(SoundManagerTest, DecodedSoundsStayWithinTheBudget) {
  // Six of 10 s: each about 0.84 MiB once converted to the device's stereo, 5 MiB in all.
  SoundManager m;
  ASSERT_TRUE(SoundManager::deviceOpen());
  const std::vector<std::string> ids = {"a", "b", "c", "d", "e", "f"};
  for (const auto& id : ids) {
    const auto path = dir_ / ("budget_" + id + ".wav");
    writeWav(path, 10.0);
    ASSERT_TRUE(m.addSound(id, path.string()));
  }
  const std::size_t before = SoundManager::decodedBytes();
  for (const auto& id : ids) {
    m.play(id);
    m.stop(id);
    EXPECT_LE(SoundManager::decodedBytes(), before + SoundManager::kDecodedBudget) << id;
  }
  EXPECT_GT(SoundManager::decodedBytes(), before + SoundManager::kDecodedBudget / 2);
  const std::size_t full = SoundManager::decodedBytes();
  m.play("a");  // it went first: decoded again, something else goes
  EXPECT_TRUE(m.isPlaying("a"));
  EXPECT_NEAR(m.lengthSeconds("a"), 10.0, 1e-3);
  EXPECT_EQ(SoundManager::decodedBytes(), full);

  // All six at once: none of them is taken while it plays, and the budget gives way.
  for (const auto& id : ids) m.play(id);
  for (const auto& id : ids) EXPECT_TRUE(m.isPlaying(id)) << id;
  EXPECT_GT(SoundManager::decodedBytes(), before + SoundManager::kDecodedBudget);
  m.stopAll();
}

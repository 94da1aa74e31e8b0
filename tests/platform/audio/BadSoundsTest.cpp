// Sound files that are not what they claim: each is refused or kept with a sane length, and
// playing its id is harmless; nothing crashes or blocks (a FIFO among the sounds is never
// opened, as the asset manager hands on regular files only).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/AssetManager.h"
#include "platform/audio/SoundManager.h"
#include "support/LogCapture.h"

using namespace orv::platform;
namespace fs = std::filesystem;

namespace {

// A WAV header (PCM) with the given fields, followed by `dataBytes` bytes of silence (the header
// may claim more).
std::string wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t claimed,
                std::size_t dataBytes) {
  std::string s;
  auto u32 = [&](std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  s += "RIFF";
  u32(36 + claimed);
  s += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * bits / 8);
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(bits);
  s += "data";
  u32(claimed);
  s.append(dataBytes, '\0');
  return s;
}

TEST(BadSounds, EachIsRefusedOrKeptSaneAndPlayingItIsHarmless) {
  const fs::path dir = fs::temp_directory_path() / ("orv_bad_sounds_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"riff_only", "RIFF"},
      {"cut_header", wav(1, 22050, 16, 100, 0).substr(0, 30)},
      {"claims_4gb", wav(1, 22050, 16, 0xFFFFFF00u, 64)},
      {"no_channels", wav(0, 22050, 16, 64, 64)},
      {"rate_zero", wav(1, 0, 16, 64, 64)},
      {"odd_bits", wav(1, 22050, 7, 64, 64)},
      {"huge_rate", wav(2, 0xFFFFFFF0u, 16, 64, 64)},
      {"ogg_garbage", std::string("OggS\0\x02", 6) + std::string(200, 'x')},
      {"text", "not a sound at all"},
  };
  for (const auto& c : cases) std::ofstream(dir / (std::string(c.name) + ".wav"), std::ios::binary) << c.bytes;
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.wav");

  SoundManager sounds;
  AssetManager am(2);
  std::vector<std::string> handed;
  am.onSoundLoaded = [&](const std::string& name, const std::string& path) {
    handed.push_back(name);
    if (sounds.addSound(name, path)) {
      const double s = sounds.lengthSeconds(name);
      EXPECT_TRUE(std::isfinite(s) && s >= 0 && s < 60) << name << ": " << s;
    }
    sounds.play(name);
    sounds.stop(name);
  };
  am.enqueue(dir.string());
  am.loadQueueSync();
  // Every file came through but the FIFO and the folder.
  EXPECT_EQ(handed.size(), cases.size());
  EXPECT_EQ(std::count(handed.begin(), handed.end(), "pipe"), 0);
  sounds.stopAll();
  SoundManager::pumpAll();
  fs::remove_all(dir);
}

// A sound is read only from a regular file within the cap: a FIFO, a device, a folder or a file
// past the cap handed straight to the sound manager is refused at once, in one line each.
TEST(SoundFiles, OnlyRegularFilesWithinTheCapAreReadAndEachRefusalIsOneLine) {
  const fs::path dir = fs::temp_directory_path() / ("orv_sound_cap_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A whole WAV past the cap (sparse: silence that takes no room on disk), and one just within.
  for (auto [name, bytes] :
       {std::pair{"huge", SoundManager::kMaxSoundFileBytes + 1}, std::pair{"fits", std::size_t{4410}}}) {
    const fs::path p = dir / (std::string(name) + ".wav");
    std::ofstream(p, std::ios::binary) << wav(1, 22050, 16, static_cast<std::uint32_t>(bytes - 44), 0);
    fs::resize_file(p, bytes);
  }
  ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0600), 0);  // no writer: opening it would wait for ever
  fs::create_symlink("/dev/zero", dir / "zero.wav");
  fs::create_directories(dir / "folder.wav");

  SoundManager sounds;
  orv::test::LogCapture log;
  EXPECT_TRUE(sounds.addSound("fits", (dir / "fits.wav").string()));
  struct Case {
    const char* name;
    const char* why;
  } refused[] = {{"huge", "more than the cap"},
                 {"pipe", "not a regular file"},
                 {"zero", "not a regular file"},
                 {"folder", "not a regular file"},
                 {"missing", "not found"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_FALSE(sounds.addSound(c.name, (dir / (std::string(c.name) + ".wav")).string()));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(c.why), 1u);
    sounds.play(c.name);  // harmless
  }
  sounds.stopAll();
  SoundManager::pumpAll();
  fs::remove_all(dir);
}

}  // namespace

// Movie files that are not movies, or only start like one: each ends in a report (not found, or
// stopped) within a few frames, shows no picture and never blocks (a FIFO is not opened).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/VideoStream.h"

using namespace orv::platform;
namespace fs = std::filesystem;

namespace {

// An ISO box: 32-bit size, four-letter type, payload.
std::string box(std::uint32_t size, const char* type, const std::string& payload = "") {
  std::string s;
  for (int i = 3; i >= 0; --i) s += static_cast<char>((size >> (8 * i)) & 0xFF);
  return s + std::string(type, 4) + payload;
}

TEST(BadMovies, EachEndsInAReportWithoutAPicture) {
  const fs::path dir = fs::temp_directory_path() / ("orv_bad_movies_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty.mp4", ""},
      {"text.mp4", "this is not a movie"},
      {"ftyp_only.mp4", box(20, "ftyp", "isom\0\0\0\0isom")},
      {"box_claims_4gb.mp4", box(20, "ftyp", "isom\0\0\0\0isom") + box(0xFFFFFFF0u, "moov", std::string(64, '\0'))},
      {"box_size_zero_loops.mp4", box(20, "ftyp", "isom\0\0\0\0isom") + box(0, "free") + box(8, "mdat")},
      {"nested_boxes.mp4",
       [] {
         std::string s;
         for (int i = 0; i < 2000; ++i) s = box(static_cast<std::uint32_t>(8 + s.size()), "moov", s);
         return box(20, "ftyp", "isom\0\0\0\0isom") + s;
       }()},
  };
  for (const auto& c : cases) std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
  ASSERT_EQ(mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.mp4");
  std::vector<std::string> names = {"pipe.mp4", "folder.mp4", "missing.mp4"};
  for (const auto& c : cases) names.push_back(c.name);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    VideoStream v;
    std::vector<VideoStatus> seen;
    v.setStatusHandler([&](VideoStatus s) { seen.push_back(s); });
    v.play((dir / name).string());
    for (int i = 0; i < 50 && (i == 0 || !v.isStopped()); ++i) v.advance(0.02);  // reports come from advance
    v.setStatusHandler({});
    EXPECT_TRUE(v.isStopped());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back() == VideoStatus::Stopped || seen.back() == VideoStatus::StreamNotFound);
    EXPECT_FALSE(v.textureData());
  }
  fs::remove_all(dir);
}

}  // namespace

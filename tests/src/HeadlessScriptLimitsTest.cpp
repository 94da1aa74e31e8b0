// The --script file and the run's end: only a regular file within the cap is read (a FIFO or a
// device never blocks or fills memory), and a quit request (SIGINT, SIGTERM) ends a script run
// at once, as a failure, whatever command it is in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "HeadlessScript.h"
#include "platform/app/Application.h"
#include "support/CleanRun.h"

namespace orv::test {
namespace {

using namespace platform;
namespace fs = std::filesystem;

TEST(HeadlessScriptFile, OnlyARegularFileWithinTheCapIsRead) {
  const fs::path dir = fs::temp_directory_path() / ("orv_script_file_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "ok.script") << "wait 1\ntap 1 2\n";
  std::ofstream(dir / "huge.script") << "wait 1\n";
  fs::resize_file(dir / "huge.script", HeadlessScript::MAX_FILE_BYTES + 1);
  ASSERT_EQ(mkfifo((dir / "pipe.script").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.script");
  fs::create_directories(dir / "folder.script");
  std::string error;
  auto ok = HeadlessScript::load((dir / "ok.script").string(), &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->commands().size(), 2u);
  struct Case {
    const char* file;
    const char* why;
  } cases[] = {{"huge.script", "more than the cap"},
               {"pipe.script", "not a regular file"},
               {"zero.script", "not a regular file"},
               {"folder.script", "not a regular file"},
               {"missing.script", "not found"}};
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(HeadlessScript::load((dir / c.file).string(), &error)) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.file << ": " << error;
  }
  fs::remove_all(dir);
}

TEST(HeadlessScriptQuit, SigtermOrSigintEndsTheRunInTheCommandUnderWay) {
  struct Case {
    int signal;
    const char* script;
  } cases[] = {
      {SIGTERM, "wait 1000\nexpect count 0\n"},
      {SIGINT, "until count never 1000\n"},
      {SIGTERM, "frames 100000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 32;
    cfg.height = 32;
    Application* app = &Application::create(cfg);
    ASSERT_TRUE(app->init());
    int frames = 0;
    app->stage().addEventListener(Event::ENTER_FRAME, [&](Event&) {
      if (++frames == 3) std::raise(c.signal);
    });
    HeadlessScript::Probes probes{{"count", [&] { return std::to_string(frames); }}};
    std::FILE* log = std::tmpfile();
    EXPECT_EQ(HeadlessScript::parse(c.script, nullptr)->run(*app, probes, log), 1);
    EXPECT_LE(frames, 5);  // the request arrives with the next frame's events
    std::rewind(log);
    char said[256] = {};
    const std::size_t n = std::fread(said, 1, sizeof said - 1, log);
    EXPECT_NE(std::string(said, n).find("quit request"), std::string::npos) << said;
    std::fclose(log);
    CleanRun::reset();  // each case a run of its own
  }
}

}  // namespace
}  // namespace orv::test

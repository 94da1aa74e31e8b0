#pragma once
// A script of touches and waits for a headless run of the game, one command a line ('#' starts
// a comment). Points are stage pixels, times seconds; every frame is 20 ms and drawn.
//   wait S                 run S seconds of frames
//   frames N               run N frames
//   tap X Y                touch began, one frame, touch ended, one frame
//   down X Y | move X Y | up X Y     one touch phase, then one frame
//   swipe X1 Y1 X2 Y2 [N]  began, N moves (default 8) along the line, ended; a frame each
//   back                   the device's back key, then one frame
//   shot FILE              write what the screen shows now as a PNG
//   expect NAME VALUE      fail unless the probe NAME reads VALUE now
//   until NAME VALUE [S]   run frames until the probe reads VALUE, fail after S seconds (10)
//   print NAME             write what the probe reads now
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

namespace platform {
class Application;
}

class HeadlessScript {
 public:
  struct Command {
    int line = 0;
    std::string name;
    std::vector<double> numbers;
    std::vector<std::string> words;
  };
  // Named read-outs of the running game that `expect` and `until` compare with.
  using Probes = std::map<std::string, std::function<std::string()>>;
  static constexpr double FRAME_SECONDS = 0.02;

  // Nothing (and a message naming the line) when a line is not a known command.
  static std::optional<HeadlessScript> parse(const std::string& text, std::string* error);
  static std::optional<HeadlessScript> load(const std::string& path, std::string* error);

  // Runs the commands in order; 0 when every one held, 1 at the first that did not.
  int run(platform::Application& app, const Probes& probes, std::FILE* log = stderr) const;

  const std::vector<Command>& commands() const { return commands_; }
  // Frames the script runs at most (waits in full, untils to their time-out).
  long maxFrames() const;

 private:
  std::vector<Command> commands_;
};

}  // namespace orv

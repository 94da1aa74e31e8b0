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
//   tap-tile X Y           a tap at the stage point where the tile (X, Y) of the board is shown now
//   tap-button X Y         a tap on the opened button of the switch on the tile (X, Y)
//   tap-object X Y [N]     a tap on the object standing on the tile (X, Y): its N-th part (a
//                          totem's block from the bottom, 0 by default)
//   drag-tile X1 Y1 X2 Y2 [N]  a touch on the tile (X1, Y1) held 0.3 s, then N moves (8) as far
//                          as the cell (X2, Y2) lies from it, and its end
//   swipe-object X Y N DX [M]  a swipe from the N-th part of the object on the tile (X, Y), DX
//                          pixels to the right in M moves (8)
//   tap-if NAME VALUE X Y  a tap at the stage point, only while the probe NAME reads VALUE
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformFwd.h"

namespace orv {

namespace platform {}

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
  // What a tile command touches on the board's tile (x, y).
  // Cell: the middle of the cell on the board's plane, tile or none (only differences count).
  enum class TilePart { Tile, Button, Object, Cell };
  // The stage point at which a tap reaches that part (`index`: which one of an object's parts),
  // nothing when the board shown has none.
  using TileLocator =
      std::function<std::optional<std::pair<double, double>>(double x, double y, TilePart part, int index)>;
  static constexpr double FRAME_SECONDS = 0.02;
  static constexpr long DRAG_HOLD_FRAMES = 15;

  // Nothing (and a message naming the line) when a line is not a known command.
  static std::optional<HeadlessScript> parse(const std::string& text, std::string* error);
  // A regular file of at most MAX_FILE_BYTES (a script of every chapter is a few kilobytes).
  static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;
  static std::optional<HeadlessScript> load(const std::string& path, std::string* error);

  // Runs the commands in order; 0 when every one held, 1 at the first that did not, and 1 when
  // a quit request (SIGINT, SIGTERM) ends it early.
  // Tile commands fail when there is no locator or it finds no tile.
  int run(platform::Application& app, const Probes& probes, std::FILE* log = stderr,
          const TileLocator& tiles = {}) const;

  const std::vector<Command>& commands() const { return commands_; }
  // Frames the script runs at most (waits in full, untils to their time-out).
  long maxFrames() const;

 private:
  std::vector<Command> commands_;
};

}  // namespace orv

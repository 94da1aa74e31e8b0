#pragma once
// A script of touches and waits for a headless run of the game, one command a line ('#' starts
// a comment). Points are stage pixels, times seconds; every frame is 20 ms and drawn. The
// commands are those of commandTable().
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

  // What a command runs against: the application, the probes, the locator and the log.
  class Runner;
  // One command: the one list of them. The parser, the runner and the README's list (checked by
  // a test) go by it.
  struct CommandSpec {
    const char* name;  // "swipe"
    // What follows the name: the words (NAME, VALUE, FILE) first, then the numbers; a number in
    // brackets may be left out ("X1 Y1 X2 Y2 [N]").
    const char* arguments;
    const char* help;  // one line, as the README lists it
    // Runs the command; false when it did not hold (the script fails there, the reason logged).
    bool (*run)(Runner& r, const Command& c);
  };
  // Every command, in the order the README lists them.
  static const std::vector<CommandSpec>& commandTable();

 private:
  std::vector<Command> commands_;
};

}  // namespace orv

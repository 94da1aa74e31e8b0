/*
 * Reads a text script of touches, waits and checks and plays it against an Application one frame
 * at a time. parse turns the lines into Commands, checking each against the argument column of
 * commandTable, so a malformed script is refused before anything runs. run then looks up each
 * command's row and calls its function with a Runner, which holds the steps the commands share:
 * running frames, injecting touches, reading probes and locating tiles. A function that returns
 * false ends the run with status 1, and so does a quit request.
 */
#include "HeadlessScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/core/RegularFile.h"
#include "platform/display/Touch.h"

namespace orv {

using namespace platform;

namespace {

// How many words and numbers a command takes. The words come first on the line, and the numbers
// after them may vary between the two limits.
struct Shape {
  std::size_t minNumbers = 0, maxNumbers = 0, words = 0;
};

// The shape a command's arguments spell: NAME, VALUE and FILE are words, the rest numbers.
Shape shapeOf(const char* arguments) {
  // "X1 Y1 X2 Y2 [N]" gives no words and 4 to 5 numbers; "NAME VALUE [S]" gives 2 words and 0 to 1
  // numbers. Any other placeholder counts as a number, so a new kind of word argument has to be
  // added to the test below.
  Shape s;
  std::istringstream in(arguments);
  for (std::string a; in >> a;) {
    if (a == "NAME" || a == "VALUE" || a == "FILE")
      ++s.words;
    else if (a.front() == '[')
      ++s.maxNumbers;
    else
      ++s.minNumbers, ++s.maxNumbers;
  }
  return s;
}

// The whole word must convert: "12px" leaves `end` at the 'p' and fails. strtod also reads "nan"
// and "inf", which isfinite refuses, and the bound of 1e7 keeps the later casts to int and long in
// range. `out` is overwritten even when the result is false.
bool toNumber(const std::string& word, double& out) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && !word.empty() && std::isfinite(out) && std::abs(out) < 1e7;
}

// Rounds up, so a wait is never shorter than asked: with frames of 0.02 s, 0.03 s becomes 2
// frames. The 1e-9 keeps a quotient that lands a rounding error above a whole number from costing
// one frame more.
long framesFor(double seconds) {
  return seconds > 0 ? static_cast<long>(std::ceil(seconds / HeadlessScript::FRAME_SECONDS - 1e-9)) : 0;
}

}  // namespace

std::optional<HeadlessScript> HeadlessScript::parse(const std::string& text, std::string* error) {
  HeadlessScript script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) -> std::optional<HeadlessScript> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + msg;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' starts a comment wherever it stands, even inside a word, so no name, value or file in
    // a script can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;
    const auto& table = commandTable();
    auto entry = std::find_if(table.begin(), table.end(), [&](const CommandSpec& t) { return parts[0] == t.name; });
    if (entry == table.end()) return fail("unknown command \"" + parts[0] + "\"");
    Command c;
    c.line = lineNo;
    c.name = parts[0];
    const Shape s = shapeOf(entry->arguments);
    // The command's own name is parts[0], hence the minus one. For "NAME VALUE [S]" 2 or 3
    // arguments pass. The functions in the table index words and numbers without checking, relying
    // on this test.
    if (parts.size() - 1 < s.words + s.minNumbers || parts.size() - 1 > s.words + s.maxNumbers)
      return fail(c.name + " takes " + std::to_string(s.words) + " word(s) and " + std::to_string(s.minNumbers) +
                  (s.maxNumbers != s.minNumbers ? " to " + std::to_string(s.maxNumbers) : "") + " number(s)");
    for (std::size_t i = 1; i <= s.words; ++i) c.words.push_back(parts[i]);
    for (std::size_t i = 1 + s.words; i < parts.size(); ++i) {
      double v = 0;
      if (!toNumber(parts[i], v)) return fail("\"" + parts[i] + "\" is not a number");
      // Refused for every command, so frame counts and block numbers cannot be negative, and
      // swipe-object can only go to the right.
      if (v < 0) return fail("\"" + parts[i] + "\" is negative");
      c.numbers.push_back(v);
    }
    script.commands_.push_back(std::move(c));
  }
  // A script of blank lines and comments is valid: it has no commands, and run has nothing to do.
  return script;
}

std::optional<HeadlessScript> HeadlessScript::load(const std::string& path, std::string* error) {
  std::string text, why;
  if (files::readWhole(path, {MAX_FILE_BYTES, true}, text, &why) != files::ReadResult::Read) {
    if (error) *error = "cannot read " + path + " (" + why + ")";
    return std::nullopt;
  }
  return parse(text, error);
}

// The commands' common steps. After a quit request no frame runs: the command under way ends at
// once, the next one stops.
class HeadlessScript::Runner {
 public:
  // Keeps references to the probes and the tile locator, so both must outlive the Runner; run
  // makes it as a local, within the life of its own arguments.
  Runner(Application& app, const Probes& probes, std::FILE* log, const TileLocator& tiles)
      : app(app), log(log), probes_(probes), tiles_(tiles) {}

  Application& app;
  std::FILE* const log;

  void frame() {
    if (!app.quitRequested()) app.step(FRAME_SECONDS, true);
  }
  void frames(long count) {
    for (long i = 0; i < count; ++i) frame();
  }
  // Every touch has the same id, 1, so a script has one finger, and down, move and up can build a
  // gesture over several commands. The frame after each phase gives the application a step to
  // handle it before the next one is injected.
  void touch(TouchPhase phase, double x, double y) {
    app.injectTouch(1, phase, x, y);
    frame();
  }
  void tap(double x, double y) {
    touch(TouchPhase::Began, x, y);
    touch(TouchPhase::Ended, x, y);
  }
  // The moves divide the line evenly and the last lands on its end: from x 100 to 180 in 8 steps
  // they go to 110, 120 and so on up to 180. The end of the touch then repeats that point.
  void swipe(double x1, double y1, double x2, double y2, int steps) {
    touch(TouchPhase::Began, x1, y1);
    for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    touch(TouchPhase::Ended, x2, y2);
  }
  // The moves of a swipe or a drag: its fifth number, 8 when it has none.
  static int steps(const Command& c) { return c.numbers.size() > 4 ? std::max(1, static_cast<int>(c.numbers[4])) : 8; }

  std::optional<std::string> probe(const std::string& name) const {
    auto p = probes_.find(name);
    if (p == probes_.end() || !p->second) return std::nullopt;
    return p->second();
  }
  // The probe the command names first; nothing (logged) when there is none.
  std::optional<std::string> read(const Command& c) const {
    auto value = probe(c.words[0]);
    if (!value) std::fprintf(log, "script line %d: no probe \"%s\"\n", c.line, c.words[0].c_str());
    return value;
  }
  // The tile commands find their points when they run: the camera moves between commands.
  std::optional<std::pair<double, double>> locate(const Command& c, double x, double y, TilePart part,
                                                  int index = 0) const {
    // Without a locator the tile commands fail here in the same way as for a tile that has nothing
    // to touch.
    auto point = tiles_ ? tiles_(x, y, part, index) : std::nullopt;
    if (!point) std::fprintf(log, "script line %d: nothing to touch at the tile %g,%g\n", c.line, x, y);
    return point;
  }
  // tap-tile, tap-button, tap-object: a tap at the part located.
  bool tapOn(const Command& c, TilePart part, int index) {
    const auto& n = c.numbers;
    auto at = locate(c, n[0], n[1], part, index);
    if (!at) return false;
    std::fprintf(log, "script line %d: %s %g,%g at %.0f,%.0f\n", c.line, c.name.c_str(), n[0], n[1], at->first,
                 at->second);
    tap(at->first, at->second);
    return true;
  }
  // expect and until: the probe reads the command's value (waiting at most `seconds`).
  bool check(const Command& c, std::optional<double> seconds) {
    auto value = read(c);
    if (!value) return false;
    const std::string& want = c.words[1];
    // The value was read before any frame, so an `until` that already holds costs no time, and one
    // with 0 seconds acts like `expect`. The probe is read again after each frame, and a quit
    // request ends the wait early.
    if (seconds) {
      const long limit = framesFor(*seconds);
      for (long i = 0; i < limit && *value != want && !app.quitRequested(); ++i) {
        frame();
        value = probe(c.words[0]);
      }
    }
    // Tested before the plain mismatch, so that the log names the quit as the cause and not the
    // value. A value that does match passes here even after a quit.
    if (*value != want && app.quitRequested()) {
      std::fprintf(log, "script line %d: ended by a quit request\n", c.line);
      return false;
    }
    if (*value != want) {
      std::fprintf(log, "script line %d: %s is \"%s\", expected \"%s\"\n", c.line, c.words[0].c_str(), value->c_str(),
                   want.c_str());
      return false;
    }
    std::fprintf(log, "script line %d: %s is %s\n", c.line, c.words[0].c_str(), value->c_str());
    return true;
  }

 private:
  const Probes& probes_;
  const TileLocator& tiles_;
};

// The arguments column is more than help: parse derives the accepted counts from it, so it must
// agree with the indexes the row's function reads. Returning true goes on to the next command,
// false ends the script; a function that fails logs its reason first.
const std::vector<HeadlessScript::CommandSpec>& HeadlessScript::commandTable() {
  using R = Runner;
  using C = Command;
  static const std::vector<CommandSpec> table = {
      {"wait", "S", "runs S seconds of frames",
       [](R& r, const C& c) {
         r.frames(framesFor(c.numbers[0]));
         return true;
       }},
      {"frames", "N", "runs N frames",
       [](R& r, const C& c) {
         // A fraction is cut off, so 2.7 runs 2 frames.
         r.frames(static_cast<long>(c.numbers[0]));
         return true;
       }},
      {"tap", "X Y", "a touch begins and ends at the point, a frame after each",
       [](R& r, const C& c) {
         r.tap(c.numbers[0], c.numbers[1]);
         return true;
       }},
      {"down", "X Y", "a touch begins at the point, then a frame",
       [](R& r, const C& c) {
         r.touch(TouchPhase::Began, c.numbers[0], c.numbers[1]);
         return true;
       }},
      {"move", "X Y", "the touch moves to the point, then a frame",
       [](R& r, const C& c) {
         r.touch(TouchPhase::Moved, c.numbers[0], c.numbers[1]);
         return true;
       }},
      {"up", "X Y", "the touch ends at the point, then a frame",
       [](R& r, const C& c) {
         r.touch(TouchPhase::Ended, c.numbers[0], c.numbers[1]);
         return true;
       }},
      {"swipe", "X1 Y1 X2 Y2 [N]",
       "a touch begins, makes N moves (8 by default) along the line and ends; a frame after each",
       [](R& r, const C& c) {
         const auto& n = c.numbers;
         r.swipe(n[0], n[1], n[2], n[3], R::steps(c));
         return true;
       }},
      {"back", "", "the device's back key, then a frame",
       [](R& r, const C&) {
         r.app.injectBackKey();
         r.frame();
         return true;
       }},
      // Through the application, as the system's background and foreground events go.
      {"deactivate", "", "the game goes to the background, as the system's event goes, then a frame",
       [](R& r, const C&) {
         r.app.injectActivation(false);
         r.frame();
         return true;
       }},
      {"activate", "", "the game comes back to the foreground, then a frame",
       [](R& r, const C&) {
         r.app.injectActivation(true);
         r.frame();
         return true;
       }},
      {"shot", "FILE", "writes what the screen shows now as a PNG",
       [](R& r, const C& c) {
         // No frame runs first, so the picture is the state the previous command left.
         if (!r.app.saveScreenshot(c.words[0])) {
           std::fprintf(r.log, "script line %d: cannot write %s\n", c.line, c.words[0].c_str());
           return false;
         }
         std::fprintf(r.log, "script line %d: screenshot %s\n", c.line, c.words[0].c_str());
         return true;
       }},
      {"print", "NAME", "writes what the probe NAME reads now",
       [](R& r, const C& c) {
         // Goes through probe and not read, because an unknown name is only noted in the log here
         // and does not end the script.
         auto value = r.probe(c.words[0]);
         std::fprintf(r.log, "script line %d: %s is %s\n", c.line, c.words[0].c_str(),
                      value ? value->c_str() : "(no probe)");
         return true;
       }},
      {"expect", "NAME VALUE", "fails unless the probe NAME reads VALUE now",
       [](R& r, const C& c) { return r.check(c, std::nullopt); }},
      {"until", "NAME VALUE [S]",
       "runs frames until the probe NAME reads VALUE, failing after S seconds (10 by default)",
       [](R& r, const C& c) { return r.check(c, c.numbers.empty() ? 10 : c.numbers[0]); }},
      {"tap-if", "NAME VALUE X Y", "a tap at the point, only while the probe NAME reads VALUE",
       [](R& r, const C& c) {
         auto value = r.read(c);
         if (!value) return false;
         // Another value is no failure: the tap is left out, no frame runs, and the script goes
         // on. Only a missing probe fails.
         if (*value == c.words[1]) r.tap(c.numbers[0], c.numbers[1]);
         return true;
       }},
      {"tap-tile", "X Y",
       "a tap at the middle of the top face of the drawn floor picture at column X, row Y (where a platform or a "
       "locking block lies over the floor, at its picture)",
       [](R& r, const C& c) { return r.tapOn(c, TilePart::Tile, 0); }},
      {"tap-button", "X Y", "a tap at the middle of the drawn button, open, of the switch on the tile (X, Y)",
       [](R& r, const C& c) { return r.tapOn(c, TilePart::Button, 0); }},
      {"tap-object", "X Y [N]",
       "a tap at the middle of the drawn object standing on the tile (X, Y): of a totem, its block N from the "
       "bottom (0 by default)",
       [](R& r, const C& c) {
         return r.tapOn(c, TilePart::Object, c.numbers.size() > 2 ? static_cast<int>(c.numbers[2]) : 0);
       }},
      {"swipe-object", "X Y N DX [M]",
       "a swipe from the part N of the drawn object on the tile (X, Y), DX pixels to the right in M moves (8 by "
       "default)",
       [](R& r, const C& c) {
         // The numbers are X, Y, N, DX and M, so M is the fifth, where steps looks for the count
         // of moves.
         const auto& n = c.numbers;
         auto from = r.locate(c, n[0], n[1], TilePart::Object, static_cast<int>(n[2]));
         if (!from) return false;
         r.swipe(from->first, from->second, from->first + n[3], from->second, R::steps(c));
         return true;
       }},
      {"drag-tile", "X1 Y1 X2 Y2 [N]",
       "a touch on the drawn top face of the tile (X1, Y1) held 0.3 s, then N moves (8 by default) as far as the "
       "cell (X2, Y2) lies from it, and its end",
       [](R& r, const C& c) {
         const auto& n = c.numbers;
         // A drag starts on the tile and goes as far as the cells lie apart, whether or not the
         // cell it ends on holds a tile (a dragged platform fills a gap).
         auto from = r.locate(c, n[0], n[1], TilePart::Tile);
         if (!from) return false;
         // The finger goes down at the Tile point; the two Cell points only give the distance. All
         // three are found before the touch begins, as the frames run after that could move the
         // camera.
         auto a = r.locate(c, n[0], n[1], TilePart::Cell), b = r.locate(c, n[2], n[3], TilePart::Cell);
         if (!a || !b) return false;
         // With the touch at 400,300 and the cells at 400,310 and 464,342, the drag ends at
         // 464,332: the start moved by 64,32.
         const std::pair<double, double> to{from->first + b->first - a->first, from->second + b->second - a->second};
         std::fprintf(r.log, "script line %d: drag-tile %g,%g from %.0f,%.0f to %.0f,%.0f\n", c.line, n[0], n[1],
                      from->first, from->second, to.first, to.second);
         // Pressed and held first, as a player takes hold of a platform.
         r.touch(TouchPhase::Began, from->first, from->second);
         // One less, because the Began touch has already run the first held frame.
         r.frames(DRAG_HOLD_FRAMES - 1);
         const int steps = R::steps(c);
         for (int i = 1; i <= steps; ++i)
           r.touch(TouchPhase::Moved, from->first + (to.first - from->first) * i / steps,
                   from->second + (to.second - from->second) * i / steps);
         r.touch(TouchPhase::Ended, to.first, to.second);
         return true;
       }},
  };
  return table;
}

// Gives 0 when all commands succeeded and no quit was requested, else 1. The commands are not
// changed, so the same script can be run again.
int HeadlessScript::run(Application& app, const Probes& probes, std::FILE* log, const TileLocator& tiles) const {
  Runner runner(app, probes, log, tiles);
  const auto& table = commandTable();
  for (const Command& c : commands_) {
    if (app.quitRequested()) {
      std::fprintf(log, "script line %d: not run, the run ended by a quit request\n", c.line);
      return 1;
    }
    // parse has already refused unknown names; the row is looked up again because a Command keeps
    // only its name, not its function.
    auto entry = std::find_if(table.begin(), table.end(), [&](const CommandSpec& t) { return c.name == t.name; });
    if (entry == table.end() || !entry->run(runner, c)) return 1;
  }
  // Catches a quit requested during the last command, which the test at the top of the loop no
  // longer sees. Commands such as wait return true even when a quit cut them short.
  if (app.quitRequested()) {
    std::fprintf(log, "script: ended by a quit request\n");
    return 1;
  }
  return 0;
}

}  // namespace orv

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

struct Shape {
  std::size_t minNumbers, maxNumbers, words;
};

// Numbers and words each command takes.
const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> s{
      {"wait", {1, 1, 0}},         {"frames", {1, 1, 0}},     {"tap", {2, 2, 0}},        {"down", {2, 2, 0}},
      {"move", {2, 2, 0}},         {"up", {2, 2, 0}},         {"swipe", {4, 5, 0}},      {"back", {0, 0, 0}},
      {"shot", {0, 0, 1}},         {"expect", {0, 0, 2}},     {"until", {0, 1, 2}},      {"print", {0, 0, 1}},
      {"tap-tile", {2, 2, 0}},     {"tap-button", {2, 2, 0}}, {"tap-object", {2, 3, 0}}, {"drag-tile", {4, 5, 0}},
      {"swipe-object", {4, 5, 0}}, {"tap-if", {2, 2, 2}},     {"deactivate", {0, 0, 0}}, {"activate", {0, 0, 0}},
  };
  return s;
}

bool toNumber(const std::string& word, double& out) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && !word.empty() && std::isfinite(out) && std::abs(out) < 1e7;
}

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
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty()) continue;
    auto shape = shapes().find(parts[0]);
    if (shape == shapes().end()) return fail("unknown command \"" + parts[0] + "\"");
    Command c;
    c.line = lineNo;
    c.name = parts[0];
    const Shape& s = shape->second;
    if (parts.size() - 1 < s.words + s.minNumbers || parts.size() - 1 > s.words + s.maxNumbers)
      return fail(c.name + " takes " + std::to_string(s.words) + " word(s) and " + std::to_string(s.minNumbers) +
                  (s.maxNumbers != s.minNumbers ? " to " + std::to_string(s.maxNumbers) : "") + " number(s)");
    for (std::size_t i = 1; i <= s.words; ++i) c.words.push_back(parts[i]);
    for (std::size_t i = 1 + s.words; i < parts.size(); ++i) {
      double v = 0;
      if (!toNumber(parts[i], v)) return fail("\"" + parts[i] + "\" is not a number");
      if (v < 0) return fail("\"" + parts[i] + "\" is negative");
      c.numbers.push_back(v);
    }
    script.commands_.push_back(std::move(c));
  }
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

long HeadlessScript::maxFrames() const {
  long n = 0;
  for (auto& c : commands_) {
    if (c.name == "wait")
      n += framesFor(c.numbers[0]);
    else if (c.name == "frames")
      n += static_cast<long>(c.numbers[0]);
    else if (c.name == "tap" || c.name == "tap-tile" || c.name == "tap-button" || c.name == "tap-object" ||
             c.name == "tap-if")
      n += 2;
    else if (c.name == "swipe" || c.name == "drag-tile" || c.name == "swipe-object")
      n += 2 + (c.numbers.size() > 4 ? static_cast<long>(c.numbers[4]) : 8) +
           (c.name == "drag-tile" ? DRAG_HOLD_FRAMES - 1 : 0);
    else if (c.name == "until")
      n += framesFor(c.numbers.empty() ? 10 : c.numbers[0]);
    else if (c.name != "shot" && c.name != "expect" && c.name != "print")
      n += 1;
  }
  return n;
}

int HeadlessScript::run(Application& app, const Probes& probes, std::FILE* log, const TileLocator& tiles) const {
  // After a quit request no frame runs: the command under way ends at once, the next one stops.
  auto frame = [&app] {
    if (!app.quitRequested()) app.step(FRAME_SECONDS, true);
  };
  auto read = [&probes](const std::string& name) -> std::optional<std::string> {
    auto p = probes.find(name);
    if (p == probes.end() || !p->second) return std::nullopt;
    return p->second();
  };
  auto touch = [&](TouchPhase phase, double x, double y) {
    app.injectTouch(1, phase, x, y);
    frame();
  };
  auto swipe = [&](double x1, double y1, double x2, double y2, int steps) {
    touch(TouchPhase::Began, x1, y1);
    for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    touch(TouchPhase::Ended, x2, y2);
  };
  for (const Command& c : commands_) {
    if (app.quitRequested()) {
      std::fprintf(log, "script line %d: not run, the run ended by a quit request\n", c.line);
      return 1;
    }
    const auto& n = c.numbers;
    const int steps = n.size() > 4 ? std::max(1, static_cast<int>(n[4])) : 8;
    // The tile commands find their points when they run: the camera moves between commands.
    std::optional<std::pair<double, double>> from, to;
    const bool onObject = c.name == "tap-object" || c.name == "swipe-object";
    if (c.name == "tap-tile" || c.name == "tap-button" || onObject || c.name == "drag-tile") {
      const auto part = c.name == "tap-button" ? TilePart::Button : onObject ? TilePart::Object : TilePart::Tile;
      const int index = onObject && n.size() > 2 ? static_cast<int>(n[2]) : 0;
      // A drag starts on the tile and goes as far as the cells lie apart, whether or not the
      // cell it ends on holds a tile (a dragged platform fills a gap).
      auto locate = [&](double x, double y, TilePart p) {
        auto point = tiles ? tiles(x, y, p, index) : std::nullopt;
        if (!point) std::fprintf(log, "script line %d: nothing to touch at the tile %g,%g\n", c.line, x, y);
        return point;
      };
      from = locate(n[0], n[1], part);
      if (!from) return 1;
      if (c.name == "drag-tile") {
        auto a = locate(n[0], n[1], TilePart::Cell), b = locate(n[2], n[3], TilePart::Cell);
        if (!a || !b) return 1;
        to = std::make_pair(from->first + b->first - a->first, from->second + b->second - a->second);
      }
    }
    if (c.name == "wait" || c.name == "frames") {
      const long count = c.name == "wait" ? framesFor(n[0]) : static_cast<long>(n[0]);
      for (long i = 0; i < count; ++i) frame();
    } else if (c.name == "tap") {
      touch(TouchPhase::Began, n[0], n[1]);
      touch(TouchPhase::Ended, n[0], n[1]);
    } else if (c.name == "down") {
      touch(TouchPhase::Began, n[0], n[1]);
    } else if (c.name == "move") {
      touch(TouchPhase::Moved, n[0], n[1]);
    } else if (c.name == "up") {
      touch(TouchPhase::Ended, n[0], n[1]);
    } else if (c.name == "swipe") {
      swipe(n[0], n[1], n[2], n[3], steps);
    } else if (c.name == "tap-tile" || c.name == "tap-button" || c.name == "tap-object") {
      std::fprintf(log, "script line %d: %s %g,%g at %.0f,%.0f\n", c.line, c.name.c_str(), n[0], n[1], from->first,
                   from->second);
      touch(TouchPhase::Began, from->first, from->second);
      touch(TouchPhase::Ended, from->first, from->second);
    } else if (c.name == "drag-tile") {
      std::fprintf(log, "script line %d: drag-tile %g,%g from %.0f,%.0f to %.0f,%.0f\n", c.line, n[0], n[1],
                   from->first, from->second, to->first, to->second);
      // Pressed and held first, as a player takes hold of a platform.
      touch(TouchPhase::Began, from->first, from->second);
      for (long i = 1; i < DRAG_HOLD_FRAMES; ++i) frame();
      for (int i = 1; i <= steps; ++i)
        touch(TouchPhase::Moved, from->first + (to->first - from->first) * i / steps,
              from->second + (to->second - from->second) * i / steps);
      touch(TouchPhase::Ended, to->first, to->second);
    } else if (c.name == "swipe-object") {
      swipe(from->first, from->second, from->first + n[3], from->second, steps);
    } else if (c.name == "tap-if") {
      auto value = read(c.words[0]);
      if (!value) {
        std::fprintf(log, "script line %d: no probe \"%s\"\n", c.line, c.words[0].c_str());
        return 1;
      }
      if (*value == c.words[1]) {
        touch(TouchPhase::Began, n[0], n[1]);
        touch(TouchPhase::Ended, n[0], n[1]);
      }
    } else if (c.name == "back") {
      app.injectBackKey();
      frame();
    } else if (c.name == "deactivate" || c.name == "activate") {
      // Through the application, as the system's background and foreground events go.
      app.injectActivation(c.name == "activate");
      frame();
    } else if (c.name == "shot") {
      if (!app.saveScreenshot(c.words[0])) {
        std::fprintf(log, "script line %d: cannot write %s\n", c.line, c.words[0].c_str());
        return 1;
      }
      std::fprintf(log, "script line %d: screenshot %s\n", c.line, c.words[0].c_str());
    } else if (c.name == "print") {
      auto value = read(c.words[0]);
      std::fprintf(log, "script line %d: %s is %s\n", c.line, c.words[0].c_str(),
                   value ? value->c_str() : "(no probe)");
    } else if (c.name == "expect" || c.name == "until") {
      auto value = read(c.words[0]);
      if (!value) {
        std::fprintf(log, "script line %d: no probe \"%s\"\n", c.line, c.words[0].c_str());
        return 1;
      }
      if (c.name == "until") {
        const long limit = framesFor(n.empty() ? 10 : n[0]);
        for (long i = 0; i < limit && *value != c.words[1] && !app.quitRequested(); ++i) {
          frame();
          value = read(c.words[0]);
        }
      }
      if (*value != c.words[1] && app.quitRequested()) {
        std::fprintf(log, "script line %d: ended by a quit request\n", c.line);
        return 1;
      }
      if (*value != c.words[1]) {
        std::fprintf(log, "script line %d: %s is \"%s\", expected \"%s\"\n", c.line, c.words[0].c_str(), value->c_str(),
                     c.words[1].c_str());
        return 1;
      }
      std::fprintf(log, "script line %d: %s is %s\n", c.line, c.words[0].c_str(), value->c_str());
    }
  }
  if (app.quitRequested()) {
    std::fprintf(log, "script: ended by a quit request\n");
    return 1;
  }
  return 0;
}

}  // namespace orv

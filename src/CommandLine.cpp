/*
 * Turns argv into a CommandLine by way of one static table, whose rows pair an option's name and
 * help with a function that checks the value and stores it. parseCommandLine finds the row for a
 * word, takes the next word too when the row names a value, and lets the row's function judge it;
 * commandLineHelp prints the same rows. Parsing ends at the first error, and what earlier options
 * stored stays in the output.
 */
#include "CommandLine.h"

#include <charconv>

namespace orv {

namespace {

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, and the
// test of the end pointer refuses trailing text, so "12px" fails. `out` is written only on
// success, so a default outlives a bad value.
bool parseInt(std::string_view s, int& out, int lo, int hi) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool nonEmpty(std::string& out, std::string_view v) {
  if (v.empty()) return false;
  out = v;
  return true;
}

}  // namespace

const std::vector<CommandLineOption>& commandLineOptions() {
  using C = CommandLine;
  using V = std::string_view;
  static const std::vector<CommandLineOption> options = {
      {"--data", "DIR", "where the store lives (default: the system's folder for the game's data)",
       [](C& c, V v) { return nonEmpty(c.app.dataDir, v); }},
      {"--assets", "DIR", "the application folder, with assets/ and maps/",
       [](C& c, V v) { return nonEmpty(c.app.appDir, v); }},
      {"--size", "WxH", "the window's (headless: the stage's) size in pixels, e.g. 960x640",
       [](C& c, V v) {
         auto x = v.find('x');
         int w = 0, h = 0;
         // Split at the first 'x': "960x640" gives 960 and 640, while "960x" and "1x2x3" fail on
         // their second half. Both sides are checked before either is stored.
         if (x == V::npos || !parseInt(v.substr(0, x), w, 1, 16384) || !parseInt(v.substr(x + 1), h, 1, 16384))
           return false;
         c.app.width = w;
         c.app.height = h;
         return true;
       }},
      {"--headless", "", "no window: runs --frames frames or a --script, 20 ms each",
       [](C& c, V) { return c.app.headless = true; }},
      {"--frames", "N", "headless: the frames to run (0: until quit)",
       [](C& c, V v) { return parseInt(v, c.app.frames, 0, 100000000); }},
      {"--screenshot", "FILE", "headless: the last frame written as a PNG",
       [](C& c, V v) { return nonEmpty(c.app.screenshot, v); }},
      {"--screenshot-at", "K", "headless: frame K written too, to FILE-K.png",
       [](C& c, V v) { return parseInt(v, c.screenshotAt, 1, 100000000); }},
      {"--script", "FILE", "headless: a script of touches, waits and checks; status 1 at the first failed check",
       [](C& c, V v) { return nonEmpty(c.scriptPath, v); }},
      {"--help", "", "prints these options", [](C& c, V) { return c.help = true; }},
  };
  return options;
}

bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  const auto& options = commandLineOptions();
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i] ? argv[i] : "";
    const CommandLineOption* option = nullptr;
    for (const auto& o : options)
      if (a == o.name) option = &o;
    if (!option) {
      error = std::string(a.substr(0, 1) == "-" ? "unknown option " : "unexpected argument ") + std::string(a) +
              " (--help lists the options)";
      return false;
    }
    std::string_view v;
    const bool takesValue = *option->value != '\0';
    if (takesValue) {
      if (i + 1 >= argc || !argv[i + 1]) {
        error = std::string(option->name) + " needs " + option->value;
        return false;
      }
      // The next word is taken whatever it looks like: "--data --headless" makes "--headless" the
      // folder.
      v = argv[++i];
    }
    if (!option->apply(out, v)) {
      error = std::string(option->name) + " needs " + option->value + ", not \"" + std::string(v) + "\"";
      return false;
    }
  }
  return true;
}

std::string commandLineHelp() {
  std::string s = "usage: orrinvale [options]\n";
  for (const auto& o : commandLineOptions()) {
    std::string head = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : std::string());
    if (head.size() < 22) head.resize(22, ' ');
    s += head + "  " + o.help + "\n";
  }
  return s;
}

}  // namespace orv

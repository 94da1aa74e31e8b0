#pragma once
// The program's command line, read in one place: the application's settings, the headless
// script and the extra screenshot. An unknown option or a malformed value is an error.
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"

namespace orv {

struct CommandLine {
  platform::AppConfig app;
  std::string scriptPath;  // --script: a headless script of touches and waits
  int screenshotAt = -1;   // --screenshot-at: a frame also written beside the last one
  bool help = false;       // --help: print the options and stop
};

// One option: its name, what follows it, its line of help and what it sets. The one list of the
// options: the parser, --help and the README's list (checked by a test) go by it.
struct CommandLineOption {
  const char* name;   // "--size"
  const char* value;  // what follows it ("WxH"), "" for a flag
  const char* help;   // one line
  // Takes the value ("" for a flag); false when it is malformed.
  bool (*apply)(CommandLine& out, std::string_view value);
};

// Every option, in the order --help lists them.
const std::vector<CommandLineOption>& commandLineOptions();

// Parses argv[1..]; false with a one-line message in `error` (without the program's name) for an
// unknown option, a missing or malformed value, or a word that is no option.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

// What --help prints: a usage line and the options, one a line.
std::string commandLineHelp();

}  // namespace orv

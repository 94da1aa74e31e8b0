// The command line: each option sets what it names, anything else is refused with one line, and
// --help and the README's list name the same options as the parser's table.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "CommandLine.h"

namespace orv {
namespace {

// Feeds argument lists to parseCommandLine and checks the verdict, the error text and the fields
// that come back, then compares the option table with the help text and the README. The helper
// parse() puts a program name in front, since the parser's first argument is not an option: the
// empty list is accepted while "stray" is refused. The pointers in argv borrow from args, so args
// must not change once they are taken.
bool parse(std::vector<std::string> args, CommandLine& out, std::string& error) {
  args.insert(args.begin(), "orrinvale");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CommandLine, ParsesOptionsAndRejectsMalformedOrUnknownOnes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  const Case cases[] = {
      {{}, true},
      {{"--headless", "--size", "960x640", "--frames", "10", "--screenshot", "a.png"}, true},
      {{"--data", "/tmp/d", "--assets", "app"}, true},
      {{"--headless", "--script", "s.txt", "--screenshot-at", "3"}, true},
      {{"--help"}, true},
      {{"--data", "/tmp/d", "--unknown"}, false},
      {{"-h"}, false},
      {{"stray"}, false},
      {{"--size", "960"}, false},
      {{"--size", "0x10"}, false},
      {{"--size", "10x-3"}, false},
      {{"--size", "12ax4"}, false},
      {{"--frames", "-1"}, false},
      {{"--frames", "ten"}, false},
      {{"--frames"}, false},
      {{"--screenshot"}, false},
      {{"--screenshot", ""}, false},
      {{"--screenshot-at", "0"}, false},
      {{"--script"}, false},
      {{"--data", ""}, false},
  };
  for (const auto& c : cases) {
    // A new CommandLine and error for each case, so nothing set by an earlier list can make a
    // later one pass.
    CommandLine cl;
    std::string err;
    // The last argument labels a failing case; back() on an empty vector is undefined, hence the
    // "(none)".
    const std::string shown = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(parse(c.args, cl, err), c.ok) << shown;
    if (!c.ok) {
      EXPECT_FALSE(err.empty()) << shown;
      EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
  }
  CommandLine cl;
  std::string err;
  ASSERT_TRUE(parse({"--headless", "--size", "960x640", "--frames", "10", "--data", "/tmp/d", "--assets", "app",
                     "--screenshot", "a.png", "--screenshot-at", "4", "--script", "s.txt"},
                    cl, err))
      << err;
  EXPECT_TRUE(cl.app.headless);
  EXPECT_EQ(cl.app.width, 960);
  EXPECT_EQ(cl.app.height, 640);
  EXPECT_EQ(cl.app.frames, 10);
  EXPECT_EQ(cl.app.dataDir, "/tmp/d");
  EXPECT_EQ(cl.app.appDir, "app");
  EXPECT_EQ(cl.app.screenshot, "a.png");
  EXPECT_EQ(cl.screenshotAt, 4);
  EXPECT_EQ(cl.scriptPath, "s.txt");
  EXPECT_FALSE(cl.help);
  // A value that looks like an option is still the value.
  CommandLine dash;
  ASSERT_TRUE(parse({"--data", "--headless"}, dash, err)) << err;
  EXPECT_EQ(dash.app.dataDir, "--headless");
  EXPECT_FALSE(dash.app.headless);
}

TEST(CommandLine, HelpAndTheReadmeListEveryOptionOfTheTable) {
  std::set<std::string> table;
  for (const auto& o : commandLineOptions()) {
    // The set would swallow a repeated name and the comparison at the end would still hold, so a
    // duplicate has to be caught on insertion.
    EXPECT_TRUE(table.insert(o.name).second) << "twice: " << o.name;
    // An option with a value must be followed by a space in the help, so "--screenshot" is not
    // found merely inside "--screenshot-at". The value text is empty, not null, for an option that
    // takes none.
    EXPECT_NE(commandLineHelp().find(std::string("  ") + o.name + (*o.value ? " " : "")), std::string::npos) << o.name;
  }
  std::ifstream in(std::filesystem::path(ORV_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const auto begin = readme.find("\n## Options\n");
  ASSERT_NE(begin, std::string::npos);
  // The search starts one past the heading so that it does not find itself. With no later "## "
  // heading, the huge count is clamped and the section runs to the end of the text.
  const std::string section = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
  // Every "--word" that starts a word of the section.
  std::set<std::string> documented;
  for (std::size_t at = section.find("--"); at != std::string::npos; at = section.find("--", at + 2)) {
    // Dashes inside a word are passed over; a space, a backtick or an opening bracket may come
    // before an option. The casts are needed because isspace is undefined for negative chars, such
    // as UTF-8 bytes may give.
    if (at > 0 && !std::isspace(static_cast<unsigned char>(section[at - 1])) && section[at - 1] != '`' &&
        section[at - 1] != '(')
      continue;
    std::size_t end = at + 2;
    while (end < section.size() && (std::islower(static_cast<unsigned char>(section[end])) || section[end] == '-'))
      ++end;
    // From "`--size 960x640`" this takes "--size", stopping at the space; a bare "--" adds
    // nothing.
    if (end > at + 2) documented.insert(section.substr(at, end - at));
  }
  EXPECT_EQ(documented, table);
}

}  // namespace
}  // namespace orv

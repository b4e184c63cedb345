// The command line as a Linux user types it, read as GNU programs read
// theirs: options abbreviated and anywhere, "--" ending them; a mistyped
// option is a usage error and never a file name; arguments after FILE are
// ignored.
#include "scrmeter/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrmeter {
namespace {

using Action = CommandLine::Action;

CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "scrmeter");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  CommandLine cl = parseCommandLine(static_cast<int>(args.size()), argv.data());
  // outName and ignored point into args, which ends here: keep copies for
  // the checks.
  static std::string name;
  static std::vector<std::string> ignored;
  name = cl.outName ? cl.outName : "(none)";
  cl.outName = name.c_str();
  ignored.assign(cl.ignored.begin(), cl.ignored.end());
  cl.ignored.clear();
  for (const std::string& arg : ignored) cl.ignored.push_back(arg.c_str());
  return cl;
}

std::vector<std::string> ignoredOf(const CommandLine& cl) {
  return {cl.ignored.begin(), cl.ignored.end()};
}

TEST(CommandLine, ArgumentsAndWhatTheyMean) {
  struct {
    std::vector<std::string> args;
    Action action;
    bool full;
    std::string outName;
    std::vector<std::string> ignored = {};
  } cases[] = {
      {{}, Action::run, false, "(none)"},
      {{"out.txt"}, Action::run, false, "out.txt"},
      {{"--full"}, Action::run, true, "(none)"},
      {{"--full", "out.txt"}, Action::run, true, "out.txt"},
      {{"out.txt", "--full"}, Action::run, true, "out.txt"},
      {{"./-h"}, Action::run, false, "./-h"},
      {{"--", "-h"}, Action::run, false, "-h"},
      {{"--help"}, Action::help, false, "(none)"},
      {{"--full", "--help"}, Action::help, true, "(none)"},
      {{"--version"}, Action::version, false, "(none)"},
      {{"-h"}, Action::usageError, false, "(none)"},
      {{"-"}, Action::usageError, false, "(none)"},
      {{"-help"}, Action::usageError, false, "(none)"},
      {{"--full=yes"}, Action::usageError, false, "(none)"},
      {{"--fuller"}, Action::usageError, false, "(none)"},
      // GNU abbreviations: any unambiguous start of an option's name.
      {{"--ful"}, Action::run, true, "(none)"},
      {{"--f", "out.txt"}, Action::run, true, "out.txt"},
      {{"--h"}, Action::help, false, "(none)"},
      {{"--vers"}, Action::version, false, "(none)"},
      {{"out.txt", "-v"}, Action::usageError, false, "out.txt"},
      // Arguments after FILE are ignored, options among them still count,
      // and a mistyped option is still a usage error.
      {{"a", "b"}, Action::run, false, "a", {"b"}},
      {{"a", "b", "c"}, Action::run, false, "a", {"b", "c"}},
      {{"a", "b", "--full"}, Action::run, true, "a", {"b"}},
      {{"--full", "a", "b"}, Action::run, true, "a", {"b"}},
      {{"--", "a", "-b"}, Action::run, false, "a", {"-b"}},
      {{"a", "--", "--full"}, Action::run, false, "a", {"--full"}},
      {{"a", "b", "-x"}, Action::usageError, false, "a", {"b"}},
      {{"a", "b", "--help"}, Action::help, false, "a", {"b"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    CommandLine cl = parse(c.args);
    EXPECT_EQ(cl.action, c.action) << shown;
    EXPECT_EQ(cl.full, c.full) << shown;
    EXPECT_EQ(cl.outName, c.outName) << shown;
    EXPECT_EQ(ignoredOf(cl), c.ignored) << shown;
    EXPECT_EQ(cl.error.empty(), c.action != Action::usageError) << shown;
  }
}

TEST(CommandLine, AUsageErrorIsOneLineNamingTheArgument) {
  struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-h"}, "unknown option '-h' (a file of that name is given as ./-h; see --help)"},
      {{"a", "-xy"}, "unknown option '-xy' (a file of that name is given as ./-xy; see --help)"},
      {{"--nope"},
       "unknown option '--nope' (a file of that name is given as ./--nope; see --help)"},
      {{"--full=1"}, "option '--full' takes no value (see --help)"},
  };
  for (const auto& c : cases) {
    CommandLine cl = parse(c.args);
    EXPECT_EQ(cl.error, c.error);
  }
}

TEST(CommandLine, EachReadingStartsAfresh) {
  // getopt_long keeps its place between calls; a second command line must
  // not start where the first one ended.
  EXPECT_EQ(parse({"a", "b", "c"}).ignored.size(), 2u);
  CommandLine cl = parse({"--full", "x"});
  EXPECT_TRUE(cl.full);
  EXPECT_STREQ(cl.outName, "x");
}

TEST(CommandLine, TheNoteNamesEachIgnoredArgumentOnOneLine) {
  struct {
    std::vector<std::string> args;
    std::string note;
  } cases[] = {
      {{}, ""},
      {{"a"}, ""},
      {{"--full", "a"}, ""},
      {{"a", "b"}, "ignored the argument after FILE: 'b'"},
      {{"a", "b", "--full", "--", "-c d"}, "ignored the arguments after FILE: 'b' '-c d'"},
      {{"a", ""}, "ignored the argument after FILE: ''"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    CommandLine cl = parse(c.args);
    EXPECT_EQ(ignoredArgumentsNote(cl), c.note) << shown;
  }
}

}  // namespace
}  // namespace scrmeter

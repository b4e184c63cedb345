// The command line as a Linux user types it: a mistyped option is a usage
// error and never a file name.
#include "scrmeter/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrmeter {
namespace {

using Action = CommandLine::Action;

// Builds the argument vector a program's main receives, with the program name first and a null
// pointer after the last argument. The list is taken by value, since the insertion changes it.
CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "scrmeter");
  std::vector<char*> argv;
  // These pointers go into the strings' own buffers, so args must not grow or change from here
  // until the parser has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The count includes the program name but not the closing null: for {"a", "b"} it is 3, while
  // argv holds four entries.
  CommandLine cl = parseCommandLine(static_cast<int>(args.size()), argv.data());
  // outName points into args, which ends here: keep a copy for the checks.
  static std::string name;
  // One static string serves all calls, so a result's outName is good only until the next parse().
  // "(none)" stands for a null outName, which could not be compared as a string.
  name = cl.outName ? cl.outName : "(none)";
  cl.outName = name.c_str();
  return cl;
}

TEST(CommandLine, ArgumentsAndWhatTheyMean) {
  struct {
    std::vector<std::string> args;
    Action action;
    bool full;
    std::string outName;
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
      {{"--ful"}, Action::usageError, false, "(none)"},
      {{"-help"}, Action::usageError, false, "(none)"},
      {{"out.txt", "-v"}, Action::usageError, false, "out.txt"},
      {{"a", "b"}, Action::usageError, false, "a"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    CommandLine cl = parse(c.args);
    EXPECT_EQ(cl.action, c.action) << shown;
    // Checked for usage errors too: {"a", "b"} must still leave "a" as outName.
    EXPECT_EQ(cl.full, c.full) << shown;
    EXPECT_EQ(cl.outName, c.outName) << shown;
    // Holds both ways: a usage error must carry a message, and the other actions must leave it
    // empty.
    EXPECT_EQ(cl.error.empty(), c.action != Action::usageError) << shown;
  }
}

TEST(CommandLine, AUsageErrorIsOneLineNamingTheArgument) {
  CommandLine cl = parse({"-h"});
  EXPECT_NE(cl.error.find("'-h'"), std::string::npos) << cl.error;
  // The message must also offer the spelling that the table above accepts as a file name.
  EXPECT_NE(cl.error.find("./-h"), std::string::npos) << cl.error;
  EXPECT_EQ(cl.error.find('\n'), std::string::npos) << cl.error;
  cl = parse({"a", "b"});
  EXPECT_NE(cl.error.find("'b'"), std::string::npos) << cl.error;
}

}  // namespace
}  // namespace scrmeter

// A command line of long options as getopt_long reads it: abbreviations,
// values after "=" or in the next argument, operands in their places, "--",
// and every kind of refusal naming the argument.
#include "base/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

// "lim" and "list" share a beginning; "end" is the whole of one option and
// the beginning of another.
enum Code { kList = 256, kLimit, kBegin, kEnd, kEnding };
constexpr LongOption kTable[] = {
    {"list", kList, ""}, {"limit", kLimit, "a number"}, {"begin", kBegin, "CHARS"},
    {"end", kEnd, ""},   {"ending", kEnding, ""},
};

// What was read, one word for each argument: "=CODE:value" for an option,
// "operand" text, "!message" for a refusal.
std::vector<std::string> read(const std::vector<std::string>& args) {
  std::vector<std::string> seen;
  for (const GivenArgument& given : readLongOptions(args, kTable, "thing")) {
    switch (given.kind) {
      case GivenArgument::Kind::option: seen.push_back(given.name + "=" + given.value); break;
      case GivenArgument::Kind::operand: seen.push_back(given.value); break;
      case GivenArgument::Kind::refused: seen.push_back("!" + given.value); break;
    }
  }
  return seen;
}

struct Case {
  std::vector<std::string> args;
  std::vector<std::string> seen;
};

TEST(LongOptions, ReadAsGnuProgramsReadThem) {
  const std::vector<Case> cases = {
      {{}, {}},
      // Abbreviations: any beginning that names one option alone; a whole
      // name is never ambiguous.
      {{"--lis", "--lim", "5", "--b=("}, {"--list=", "--limit=5", "--begin=("}},
      {{"--end", "--endi"}, {"--end=", "--ending="}},
      {{"--li"}, {"!option '--li' is ambiguous: --list or --limit"}},
      {{"--li=3"}, {"!option '--li' is ambiguous: --list or --limit"}},
      // A value after "=" or in the next argument, taken as it stands.
      {{"--begin", "-", "--begin", "--", "--begin="}, {"--begin=-", "--begin=--", "--begin="}},
      {{"--limit", "--list"}, {"--limit=--list"}},
      // Operands keep their order wherever the options stand; "-" is one.
      {{"a", "--list", "-", "b"}, {"a", "--list=", "-", "b"}},
      // "--" ends the options.
      {{"a", "--", "--list", "-x"}, {"a", "--list", "-x"}},
      {{"--", "--"}, {"--"}},
      // Refusals, each naming its argument; the reading goes on past them.
      {{"--bogus", "a"}, {"!unrecognised thing '--bogus'", "a"}},
      {{"-x"}, {"!unrecognised thing '-x'"}},
      {{"-xy", "--list"}, {"!unrecognised thing '-xy'", "--list="}},
      {{"--=x"}, {"!unrecognised thing '--=x'"}},
      {{"--lis=yes"}, {"!option '--list' takes no value"}},
      {{"a", "--lim"}, {"a", "!option '--limit' needs a number"}},
      {{"--begin"}, {"!option '--begin' needs CHARS"}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& arg : c.args) name += arg + " ";
    EXPECT_EQ(read(c.args), c.seen) << name;
  }
}

TEST(LongOptions, EveryReadingStartsAfresh) {
  // A reading left inside a cluster of letters, or after "--", leaves
  // nothing to the next.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(read({"-xyz"}), std::vector<std::string>{"!unrecognised thing '-xyz'"});
    EXPECT_EQ(read({"--", "a"}), std::vector<std::string>{"a"});
    EXPECT_EQ(read({"--list", "b"}), (std::vector<std::string>{"--list=", "b"}));
  }
}

TEST(LongOptions, TheArgumentAsWritten) {
  const std::vector<GivenArgument> given =
      readLongOptions({"--lim=4", "--beg", "(", "file"}, kTable, "thing");
  ASSERT_EQ(given.size(), 3u);
  EXPECT_EQ(given[0].argument, "--lim=4");
  EXPECT_EQ(given[0].code, kLimit);
  EXPECT_EQ(given[1].argument, "--beg");
  EXPECT_EQ(given[1].code, kBegin);
  EXPECT_EQ(given[2].argument, "file");
}

// The refusal of an abbreviation of several options, for a caller that
// asks about an argument another reading did not take.
TEST(LongOptions, AmbiguityTold) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--li", "option '--li' is ambiguous: --list or --limit"},
      {"--l=3", "option '--l' is ambiguous: --list or --limit"},
      {"--lis", ""},  // one alone
      {"--end", ""},  // a whole name, though it begins --ending
      {"--x", ""},    // none
      {"--", ""},     // begins them all, and names none
      {"-l", ""},     // a letter, no long option
      {"list", ""},
  };
  for (const auto& [argument, told] : cases)
    EXPECT_EQ(ambiguity(argument, kTable), told) << argument;
}

}  // namespace
}  // namespace base

// The interactive program's command line and the file name typed at its
// prompt.
#include "lexomat/screens/command_line.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "lexomat/listing/list_options.h"
#include "lexomat/screens/file_name.h"

namespace lexomat {
namespace {

struct ParseCase {
  std::vector<std::string> args;
  std::string problem;  // a part of the message; empty when accepted
  bool unicode;
  int capacity;
  std::string file;  // "" when none is given
  int threads = 0;   // 0: one per core
};

TEST(InteractiveOptions, ParsedOrRefusedWithTheArgumentNamed) {
  const std::vector<ParseCase> cases = {
      {{}, "", false, 2900, ""},
      {{"report.txt"}, "", false, 2900, "report.txt"},
      {{"--unicode", "r.txt"}, "", true, 2900, "r.txt"},
      {{"--capacity", "0", "r.txt"}, "", false, 0, "r.txt"},
      {{"r.txt", "--capacity=50000"}, "", false, 50000, "r.txt"},
      {{"--", "--unicode"}, "", false, 2900, "--unicode"},
      {{"-"}, "", false, 2900, "-"},
      {{"--capacity"}, "needs a number", false, 2900, ""},
      {{"--capacity", "many"}, "'many' is not a number", false, 2900, ""},
      {{"--capacity", "99999999999"}, "more than", false, 2900, ""},
      {{"--bogus"}, "'--bogus'", false, 2900, ""},
      {{"-h"}, "'-h'", false, 2900, ""},
      {{"--threads", "1", "r.txt"}, "", false, 2900, "r.txt", 1},
      {{"--threads=6", "--capacity", "0"}, "", false, 0, "", 6},
      {{"--threads"}, "needs a number", false, 2900, ""},
      {{"--threads", "0"}, "'0' is not a number of threads", false, 2900, ""},
      {{"--threads=1025"}, "from 1 to 1024", false, 2900, ""},
      {{"--threads", "two"}, "'two'", false, 2900, ""},
      {{"--threadsx"}, "'--threadsx'", false, 2900, ""},
      {{"a.txt", "b.txt"}, "'b.txt'", false, 2900, ""},
      // GNU abbreviations, "=" or the next argument, "--".
      {{"--uni", "--cap=0", "--thr", "2", "r.txt"}, "", true, 0, "r.txt", 2},
      {{"--u", "--c", "7", "--", "-r.txt"}, "", true, 7, "-r.txt"},
      {{"--", "a.txt", "--capacity"}, "'--capacity' (lexomat analyses one FILE)", false, 2900, ""},
      {{"--unicode=yes"}, "option '--unicode' takes no value", false, 2900, ""},
      {{"--cap"}, "option '--capacity' needs a number", false, 2900, ""},
      {{"--thr=x", "r.txt"}, "--threads: 'x'", false, 2900, ""},
      {{"--list"}, "unrecognised argument '--list'", false, 2900, ""},
      // None of these options, but several of the listing's: told as the
      // listing tells it. One of these alone is taken.
      {{"--m", "x"}, "option '--m' is ambiguous: --merge or --min", false, 2900, ""},
      {{"r.txt", "--n=1"},
       "option '--n' is ambiguous: --no-progress or --no-digits",
       false,
       2900,
       ""},
      {{"--bogus", "--m"}, "unrecognised argument '--bogus'", false, 2900, ""},
      {{"--t", "2", "--c", "5", "r.txt"}, "", false, 5, "r.txt", 2},
      // --help and --version stand alone.
      {{"--help", "extra"}, "unexpected argument 'extra' with --help", false, 2900, ""},
      {{"--unicode", "--vers"}, "unexpected argument '--unicode' with --version", false, 2900, ""},
  };
  for (const ParseCase& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    InteractiveOptions o;
    std::string problem;
    const bool parsed = parseInteractiveOptions(c.args, o, &problem, listOptionNames());
    if (!c.problem.empty()) {
      EXPECT_FALSE(parsed) << name;
      EXPECT_NE(problem.find(c.problem), std::string::npos) << name << problem;
      continue;
    }
    EXPECT_TRUE(parsed) << name;
    EXPECT_EQ(problem, "") << name;
    EXPECT_EQ(o.unicode, c.unicode) << name;
    EXPECT_EQ(o.capacity, c.capacity) << name;
    EXPECT_EQ(o.fileGiven, !c.file.empty()) << name;
    EXPECT_EQ(o.file, c.file) << name;
    EXPECT_EQ(o.threads, c.threads) << name;
    EXPECT_FALSE(o.help || o.version) << name;
  }
}

TEST(InteractiveOptions, HelpAndVersionAloneInAnyForm) {
  for (const auto& [arg, help] : {std::pair<std::string, bool>{"--help", true},
                                  {"--he", true},
                                  {"--version", false},
                                  {"--v", false}}) {
    InteractiveOptions o;
    std::string problem;
    ASSERT_TRUE(parseInteractiveOptions({arg}, o, &problem)) << arg << problem;
    EXPECT_EQ(o.help, help) << arg;
    EXPECT_EQ(o.version, !help) << arg;
  }
}

TEST(InteractiveOptions, CapacityReachesTheWordTable) {
  struct Sized {
    int capacity;
    int tableCapacity;
    TableSearch search;
  };
  // Capacity 0 stands for no limit and becomes INT_MAX. The small tables search by bisection, the
  // 100000 and unlimited ones by hashing; where between 2900 and 100000 the change comes is not
  // pinned here.
  for (const Sized& c :
       {Sized{2900, 2900, TableSearch::bisection}, Sized{10, 10, TableSearch::bisection},
        Sized{0, INT_MAX, TableSearch::hashed}, Sized{100000, 100000, TableSearch::hashed}}) {
    InteractiveOptions o;
    o.capacity = c.capacity;
    o.unicode = true;
    o.fileGiven = true;
    o.file = "doc.txt";
    Analyser a;
    // Options reach the analyser only through this call, so each field set above is checked on the
    // other side.
    applyInteractiveOptions(a, o);
    EXPECT_EQ(a.words.wordTable.tableCapacity, c.tableCapacity) << c.capacity;
    EXPECT_EQ(a.words.wordTable.search, c.search) << c.capacity;
    EXPECT_TRUE(a.words.unicode);
    EXPECT_TRUE(a.fileGiven);
    EXPECT_EQ(a.givenFile, "doc.txt");
  }
}

// HOME set for one test, put back after it.
class HomeSet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because setenv() may invalidate the pointer from getenv(). The comma
    // keeps both assignments under the if.
    if (const char* home = std::getenv("HOME")) saved = home, had = true;
    setenv("HOME", "/home/tester", 1);
  }
  void TearDown() override {
    // The flag tells a HOME that was unset from one that was empty, which saved alone could not.
    if (had)
      setenv("HOME", saved.c_str(), 1);
    else
      unsetenv("HOME");
  }
  std::string saved;
  bool had = false;
};

TEST_F(HomeSet, TildeAsAShellReadsIt) {
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  // Copied at once, as a later password lookup may overwrite the record that getpwuid() returns.
  const std::string myName = me->pw_name;
  const std::string myHome = me->pw_dir;
  // A tilde alone or before a slash takes HOME, while "~name" takes that user's directory from the
  // password database, even for the current user. An unknown name, or a tilde that is not the
  // first character, leaves the text as typed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"~", "/home/tester"},
      {"~/report.txt", "/home/tester/report.txt"},
      {"~/", "/home/tester/"},
      {"~" + myName + "/a/b.txt", myHome + "/a/b.txt"},
      {"~" + myName, myHome},
      {"~no-such-user-here/x.txt", "~no-such-user-here/x.txt"},
      {"report~.txt", "report~.txt"},
      {"./~/x", "./~/x"},
      {"", ""},
  };
  for (const auto& [typed, path] : cases) EXPECT_EQ(expandHome(typed), path) << typed;
}

TEST_F(HomeSet, WithoutHomeThePasswordDatabaseSays) {
  // Undoes what SetUp() set; TearDown() still restores the earlier value.
  unsetenv("HOME");
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(expandHome("~/x"), std::string(me->pw_dir) + "/x");
}

}  // namespace
}  // namespace lexomat

// The listing's command line: which arguments choose it over the
// interactive program, what its options give, what it refuses (by name),
// and the --help and --version it writes.
#include "lexomat/listing/list_options.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/version.h"
#include "lexomat/listing/list_run.h"

namespace lexomat {
namespace {

std::string named(const std::vector<std::string>& args) {
  std::string name;
  for (const std::string& arg : args) name += arg + " ";
  return name;
}

TEST(ListCommandLine, ChosenByListMergeOrPartialAnywhereBeforeTheEndOfOptions) {
  struct Chosen {
    std::vector<std::string> args;
    bool list;
  };
  for (const Chosen& c : std::vector<Chosen>{
           {{"--list", "a.txt"}, true},
           {{"a.txt", "--list"}, true},
           {{"--li", "a.txt"}, true},
           {{"--mer", "a.part"}, true},
           {{"--p", "a.txt"}, true},
           {{"--bogus", "--list", "a.txt"}, true},
           {{"a.txt"}, false},
           {{"--unicode", "a.txt"}, false},
           {{"--", "--list"}, false},
           // An option's value, not an option.
           {{"--begin", "--list", "a.txt"}, false},
           // --m begins --merge and --min.
           {{"--m", "a.part"}, false},
       })
    EXPECT_EQ(wantsList(c.args), c.list) << named(c.args);
}

TEST(ListCommandLine, OptionsTakenInEveryForm) {
  struct Taken {
    std::vector<std::string> args;
    std::vector<std::string> files;
    std::string beginChars;
    int capacity;
    int threads;
    ListOrder order;
    std::uint64_t top;
  };
  const std::vector<Taken> cases = {
      {{"--list", "a.txt"}, {"a.txt"}, "", 0, 0, ListOrder::alphabetical, 0},
      // Abbreviated, with the value after "=" or in the next argument.
      {{"--li", "--cap=7", "--thr", "3", "--ord", "frequency", "--to=2", "a.txt"},
       {"a.txt"},
       "",
       7,
       3,
       ListOrder::frequency,
       2},
      {{"--list", "--beg", "(", "--begin=[", "a.txt"},
       {"a.txt"},
       "([",
       0,
       0,
       ListOrder::alphabetical,
       0},
      // Options after the files, which keep their order.
      {{"b.txt", "--list", "a.txt", "--top", "1"},
       {"b.txt", "a.txt"},
       "",
       0,
       0,
       ListOrder::alphabetical,
       1},
      // A value is taken as it stands, "-" and "--" too.
      {{"--list", "--begin", "-", "--", "--top"}, {"--top"}, "-", 0, 0, ListOrder::alphabetical, 0},
      {{"--list", "--", "-", "--list"}, {"-", "--list"}, "", 0, 0, ListOrder::alphabetical, 0},
  };
  for (const Taken& c : cases) {
    ListOptions options;
    std::string problem;
    const bool parsed = parseListOptions(c.args, options, &problem);
    ASSERT_TRUE(parsed) << named(c.args) << problem;
    EXPECT_EQ(options.files, c.files) << named(c.args);
    EXPECT_EQ(options.file, c.files[0]);
    EXPECT_EQ(options.beginChars, c.beginChars) << named(c.args);
    EXPECT_EQ(options.capacity, c.capacity) << named(c.args);
    EXPECT_EQ(options.capacityGiven, c.capacity != 0) << named(c.args);
    EXPECT_EQ(options.threads, c.threads) << named(c.args);
    EXPECT_EQ(options.order, c.order) << named(c.args);
    EXPECT_EQ(options.top, c.top) << named(c.args);
  }
}

TEST(ListCommandLine, RefusalsNameTheOptionWhole) {
  struct Refused {
    std::vector<std::string> args;
    std::string problem;
  };
  for (const Refused& c : std::vector<Refused>{
           {{"--list", "--bogus", "a.txt"}, "unrecognised option '--bogus'"},
           {{"--list", "-x", "a.txt"}, "unrecognised option '-x'"},
           {{"--list", "--e", "(", "a.txt"}, "option '--e' is ambiguous: --end or --either"},
           {{"--list", "--no-d=yes", "a.txt"}, "option '--no-digits' takes no value"},
           {{"--list", "a.txt", "--beg"}, "option '--begin' needs CHARS"},
           {{"--list", "a.txt", "--for"}, "option '--format' needs a FORMAT (tsv, csv or json)"},
           {{"--list", "--cap", "x", "a.txt"}, "--capacity: 'x' is not a number"},
           {{"--list", "--thr=0", "a.txt"}, "--threads: '0' is not a number of threads"},
           {{"--list", "--end=a", "a.txt"}, "--end: 'a' is not one of the special characters"},
           // Abbreviations are for the names of options, not their values.
           {{"--list", "--ord", "freq", "a.txt"}, "--order: 'freq' is not an order"},
           {{"--merge", "--cap", "5", "a.part"}, "option '--capacity' does not apply to --merge"},
           {{"--merge", "--no-d", "a.part"}, "option '--no-digits' does not apply to --merge"},
           {{"--list", "--"}, "--list needs a FILE"},
           // The first fault in the order given.
           {{"--list", "--top", "0", "--bogus", "a.txt"}, "--top: '0' is not a number"},
       }) {
    ListOptions options;
    std::string problem;
    EXPECT_FALSE(parseListOptions(c.args, options, &problem)) << named(c.args);
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << named(c.args) << problem;
  }
}

// What `lexomat ARGS` writes on standard output, and its status.
std::string standardOutput(const std::vector<std::string>& args, int& status) {
  ListStreams streams;
  streams.in = -1;
  streams.out = memfd_create("out", MFD_CLOEXEC);
  streams.err = memfd_create("err", MFD_CLOEXEC);
  status = runListCommand(args, streams);
  std::string text(1 << 16, '\0');
  const ssize_t n = pread(streams.out, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  close(streams.out);
  close(streams.err);
  return text;
}

TEST(ListCommandLine, HelpAndVersionAreTheProgramsOwn) {
  int status = -1;
  EXPECT_EQ(standardOutput({"--list", "--vers"}, status), base::versionText("lexomat"));
  EXPECT_EQ(status, kListDone);
  EXPECT_EQ(standardOutput({"--merge", "a.part", "--help"}, status), usageText());
  EXPECT_EQ(status, kListDone);
}

}  // namespace
}  // namespace lexomat

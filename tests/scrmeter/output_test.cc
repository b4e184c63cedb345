// The count list, the screen text and the output they make at exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "console/keys.h"
#include "meter_fixture.h"
#include "scrmeter/count_list.h"
#include "scrmeter/output_file.h"
#include "temp_dir.h"

namespace scrmeter::testing {
namespace {

namespace key = console::key;
namespace fs = std::filesystem;

using textkit_test::TempDir;

// How many descriptors the process holds: a write that closes what it
// opened, on every way out, leaves the number as it was.
long openDescriptors() {
  // The iterator's own open directory is counted too. It is there on each call, so the number is
  // good for comparing two calls, not as an exact count.
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MeterTest, RecordedValuesWithBothOrigins) {
  // Count on at (5, 0); then counts 5, 12 and -3 recorded with offset 0 and
  // the same moments with offset 1; each value may stand more than once.
  startMeter(m);
  // From Count on at 0 the three skips give 0 + 5 = 5, 5 + 7 = 12 and 12 - 15 = -3; the last
  // amount answers the minus key.
  m.amounts.pending = "5\n7\n15\n";
  press({key::PgUp,  key::Down,  key::Down,  key::Down,  key::Down,  key::Down,
         keyOf('c'), keyOf('+'), keyOf('w'), keyOf('1'), keyOf('W'), keyOf('0'),
         keyOf('+'), keyOf('w'), keyOf('1'), keyOf('w'), keyOf('0'), keyOf('-'),
         keyOf('w'), keyOf('1'), keyOf('w'), keyOf('w')});
  // The origin in force at the moment of recording is added: 5 then 6, 12 then 13, -3 then -2. A
  // later change of origin does not alter values already in the list.
  EXPECT_EQ(m.state.countList, "5,6,12,13,-3,-2,-2");
}

TEST(CountList, KeepsEveryValue) {
  console::Console con;
  console::useHeadless(con);
  MeterState s;
  // Set by hand because no key is pressed here; with Count off, nothing would be recorded.
  s.counting = true;
  std::string want;
  for (int i = 0; i < 500; ++i) {
    // Each value has five characters, so with the 499 commas the list grows to 2999.
    s.count = static_cast<std::int16_t>(-1000 - i);
    recordCount(s, con);
    want += (i ? "," : "") + std::to_string(-1000 - i);
  }
  EXPECT_EQ(s.countList, want);  // far beyond 200 characters
}

// A view into the screen, not a copy: the screen must outlive it, and later changes to the row
// show through.
std::span<const console::Cell> rowOf(const console::Screen& screen, int r) {
  return {screen.cells[r], static_cast<std::size_t>(screen.cols())};
}

TEST(RowLine, TrailingBlanksGoEverythingElseStays) {
  console::Screen screen = earlierScreen();
  auto set = [&](int r, const std::u32string& text) {
    for (int c = 0; c < console::kCols; ++c)
      screen.cells[r][c].ch = c < static_cast<int>(text.size()) ? text[c] : U' ';
  };
  set(0, U"ABC");
  set(1, U"");
  set(2, std::u32string(79, U'x') + U"y");
  set(3, U"  a  b");
  set(4, std::u32string{U'漢', console::kWideTail, U'z', U'字', console::kWideTail});
  set(5, std::u32string{U'a', 0, U'b', 0x18, U'\n'});  // control codes show as their glyphs
  // Marks follow their character: "café" with a combining acute, a wide
  // character with a diaeresis, and a blank with a mark, which is no
  // trailing blank.
  set(6, U"cafe 漢  ");
  screen.cells[6][3].marks = {0x0301};
  screen.cells[6][5] = console::Cell{U'漢', 0x07, {0x0308, 0x0323}};
  screen.cells[6][6] = console::Cell{console::kWideTail, 0x07};
  screen.cells[6][8].marks = {0x0301};
  EXPECT_EQ(rowLine(rowOf(screen, 0)), "ABC\n");
  EXPECT_EQ(rowLine(rowOf(screen, 1)), "\n");
  EXPECT_EQ(rowLine(rowOf(screen, 2)), std::string(79, 'x') + "y\n");
  EXPECT_EQ(rowLine(rowOf(screen, 3)), "  a  b\n");
  EXPECT_EQ(rowLine(rowOf(screen, 4)), "漢z字\n");
  EXPECT_EQ(rowLine(rowOf(screen, 5)), "a b↑◙\n");
  EXPECT_EQ(rowLine(rowOf(screen, 6)), "cafe\u0301 漢\u0308\u0323  \u0301\n");
}

TEST_F(MeterTest, ScreenTextIsTheWorkAreaOnTheLinesAfterTheList) {
  m.amounts.pending = "100\n";
  MeterRun r = run({keyOf('c'), keyOf('+'), keyOf('w'), keyOf('*'), key::Esc});
  std::string want;
  for (int row = 0; row < 23; ++row)
    want += "row " + std::to_string(row) + ": the quick brown fox\n";
  want += "row 23: the quick brown fox" + std::string(79 - 27, ' ') + "#\n";
  EXPECT_EQ(r.screenText, want);
  EXPECT_EQ(outputText(m.state, r.screenText), "100\n" + want);
}

TEST_F(MeterTest, ListAloneHasNoLineEnd) {
  // No star key is pressed, so the run returns no screen text and the output is the bare list.
  MeterRun r = run({keyOf('c'), key::Right, keyOf('w'), key::Esc});
  EXPECT_EQ(r.screenText, "");
  EXPECT_EQ(outputText(m.state, r.screenText), "1");
}

TEST(WriteOutput, NothingToWriteCreatesNoFileAndKeepsAnExistingOne) {
  const TempDir dir("scrmeter-test");
  // A fresh state has an empty list and no screen to save, which is what counts as nothing to
  // write.
  MeterState s;
  fs::path absent = dir.path() / "absent";
  std::string err;
  EXPECT_TRUE(writeOutput(s, "", absent.c_str(), &err)) << err;
  EXPECT_FALSE(fs::exists(absent));
  fs::path existing = dir.path() / "existing";
  std::ofstream(existing) << "keep me";
  // Success here must not come from opening the file for writing, which could have emptied it.
  EXPECT_TRUE(writeOutput(s, "", existing.c_str(), &err)) << err;
  EXPECT_EQ(slurp(existing), "keep me");
}

TEST(WriteOutput, ReplacesAFilesContent) {
  const TempDir dir("scrmeter-test");
  fs::path file = dir.path() / "out";
  std::ofstream(file) << "an older and much longer content";
  MeterState s;
  s.countList = "1,-2";
  s.saveScreen = true;
  std::string err;
  const long descriptors = openDescriptors();
  EXPECT_TRUE(writeOutput(s, "a\n\nb\n", file.c_str(), &err)) << err;
  EXPECT_EQ(slurp(file), "1,-2\na\n\nb\n");
  EXPECT_EQ(openDescriptors(), descriptors);  // closed again
}

// Whatever cannot take the copy is named with the reason; the caller ends
// with a failure.
TEST(WriteOutput, AnOutputThatCannotBeMadeIsReported) {
  const TempDir dir("scrmeter-test");
  // The first three names fail when the file is opened. /dev/full opens normally and refuses the
  // data, so the error arises only during writing.
  struct {
    std::string name;
    std::string wantInMessage;
  } cases[] = {
      {(dir.path() / "no-such-dir" / "out").string(), "No such file or directory"},
      {dir.path().string(), "Is a directory"},
      {"/proc/version/out", "Not a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& c : cases) {
    MeterState s;
    // Without something to write, writeOutput() would return true and never try the name.
    s.countList = "42";
    std::string message;
    // Taken anew for each case, so that a descriptor left open is charged to the name that caused
    // it.
    const long descriptors = openDescriptors();
    ASSERT_FALSE(writeOutput(s, "", c.name.c_str(), &message)) << c.name;
    EXPECT_NE(message.find(c.name), std::string::npos) << message;
    EXPECT_NE(message.find(c.wantInMessage), std::string::npos) << message;
    EXPECT_EQ(openDescriptors(), descriptors) << c.name;
  }
}

// Standard output as a non-blocking pipe that a slow reader drains: every
// byte still arrives.
TEST(WriteOutput, ANonBlockingStandardOutputGetsEverything) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::fflush(stdout);
  // Keeps the real standard output so that it can be put back before any result is reported.
  int savedStdout = ::dup(STDOUT_FILENO);
  ASSERT_GE(savedStdout, 0);
  // Standard output becomes the writing end. The original descriptor is closed next, so that
  // restoring standard output later closes the last writer.
  ASSERT_EQ(::dup2(p[1], STDOUT_FILENO), STDOUT_FILENO);
  ::close(p[1]);
  ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
  std::string got;
  // Reads at most 4096 bytes after each pause, slower than the writer can produce, so the pipe
  // fills and writes find no room.
  std::thread reader([&] {
    char buf[4096];
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      ssize_t n = ::read(p[0], buf, sizeof buf);
      // The read gives 0 once the last writing end is closed, which is what ends this thread.
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  });
  MeterState s;
  // Makes 228889 bytes, more than the 64 KiB a Linux pipe holds by default, so one write cannot
  // deliver them all.
  for (int i = 0; i < 40000; ++i) s.countList += (i ? "," : "") + std::to_string(i);
  std::string message;
  // Held in a variable instead of checked here, because GoogleTest prints failures to standard
  // output, which is still the pipe.
  const bool written = writeOutput(s, "", nullptr, &message);
  ::dup2(savedStdout, STDOUT_FILENO);  // also closes the pipe's writing end
  ::close(savedStdout);
  // Must follow the restoring of standard output: with a writing end still open the reader would
  // wait for more and the join would never return. After it, the string can be read without a
  // race.
  reader.join();
  ::close(p[0]);
  EXPECT_TRUE(written) << message;
  EXPECT_EQ(got, s.countList);
}

TEST(WriteOutput, AReadOnlyDirectoryIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  const TempDir dir("scrmeter-test");
  // Without the owner's write permission no new file can be made in the directory.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  MeterState s;
  s.saveScreen = true;
  std::string message;
  const bool written = writeOutput(s, "\n", (dir.path() / "out").c_str(), &message);
  // Put back before the assertion, which leaves the test when it fails, so the directory is
  // writable again either way.
  fs::permissions(dir.path(), fs::perms::owner_all);
  ASSERT_FALSE(written);
  EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
}

// ---- The output checked before the start, and never lost at the end ----

TEST(CheckOutputFile, EachFaultIsNamedAndNothingIsMade) {
  const TempDir dir("scrmeter-test");
  const fs::path existing = dir.path() / "existing";
  std::ofstream(existing) << "keep me";
  // The wording depends on what stands at the name: "cannot write" where something exists already,
  // "cannot create" where it does not or its path leads through a plain file. A % stands for the
  // name, since the temporary directory differs from run to run.
  struct {
    std::string name;
    std::string want;  // empty: no fault
  } cases[] = {
      {(dir.path() / "new.txt").string(), ""},
      {existing.string(), ""},
      {"/dev/null", ""},
      {(dir.path() / "no-such-dir" / "out").string(), "cannot create %: No such file or directory"},
      {dir.path().string(), "cannot write %: Is a directory"},
      {(dir.path() / "new-dir/").string(), "cannot create %: Is a directory"},
      {(existing / "out").string(), "cannot create %: Not a directory"},
      {"/proc/version/out", "cannot create %: Not a directory"},
      {"", "cannot create : No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string problem;
    const bool fine = checkOutputFile(c.name.c_str(), &problem);
    if (c.want.empty()) {
      EXPECT_TRUE(fine) << c.name << ": " << problem;
      continue;
    }
    std::string want = c.want;
    // The case with the empty name has no % and is compared as it stands.
    if (auto at = want.find('%'); at != std::string::npos) want.replace(at, 1, c.name);
    EXPECT_FALSE(fine) << c.name;
    EXPECT_EQ(problem, want);
  }
  // Only the file made above stands in the directory, with its content.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(slurp(existing), "keep me");
}

// Standard output as a pipe, read back after the delivery.
struct CapturedOutput {
  // -1 marks an end that is not open, so the destructor leaves it alone.
  int fds[2] = {-1, -1};
  CapturedOutput() {
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  }
  ~CapturedOutput() {
    if (fds[0] >= 0) ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
  }
  // Call it once, after the delivery. The writing end is closed first, as otherwise the read loop
  // would wait forever for more. Nobody reads before that, so the output has to fit into the
  // pipe's buffer.
  std::string take() {
    ::close(fds[1]);
    // Keeps the destructor from closing the same number twice, when it might already belong to
    // another file.
    fds[1] = -1;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
    return got;
  }
};

TEST(DeliverOutput, AFileThatFailsAtTheEndGivesTheOutputOnStandardOutput) {
  const TempDir dir("scrmeter-test");
  struct {
    std::string name;
    std::string reason;
  } cases[] = {
      {"/dev/full", "No space left on device"},
      {(dir.path() / "removed-dir" / "out").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    // The flag alone plays the terminal; the descriptor is a pipe both times.
    for (bool terminal : {false, true}) {
      CapturedOutput out;
      MeterState s;
      s.countList = "3,14";
      OutputPlan plan;
      plan.fileName = c.name.c_str();
      plan.standardOutput = out.fds[1];
      plan.standardOutputIsTerminal = terminal;
      std::vector<std::string> failures;
      const long descriptors = openDescriptors();
      // The result is false even though the output arrived on standard output, so the caller can
      // still end with a failure.
      EXPECT_FALSE(deliverOutput(s, "", plan, &failures));
      EXPECT_EQ(openDescriptors(), descriptors) << c.name;
      // One message covers both facts: the file with its reason, and that the output went to
      // standard output instead.
      ASSERT_EQ(failures.size(), 1u) << c.name;
      EXPECT_NE(failures[0].find(c.name + ": " + c.reason), std::string::npos) << failures[0];
      EXPECT_NE(failures[0].find("standard output"), std::string::npos) << failures[0];
      EXPECT_EQ(out.take(), terminal ? "3,14\n" : "3,14") << c.name;
    }
  }
}

TEST(DeliverOutput, ALineEndOnlyWhereTheOutputMeetsATerminal) {
  const TempDir dir("scrmeter-test");
  const fs::path file = dir.path() / "out";
  struct {
    bool saveScreen;
    bool toFile;
    bool terminal;
    std::string want;
  } cases[] = {
      {false, false, true, "7,8\n"},         // the shell's prompt on its own line
      {false, false, false, "7,8"},          // a pipe gets the format exactly
      {true, false, true, "7,8\na\n\nb\n"},  // already ends in a line end
      {false, true, true, "7,8"},            // a file keeps the format exactly
      {true, true, true, "7,8\na\n\nb\n"},
  };
  for (const auto& c : cases) {
    CapturedOutput out;
    MeterState s;
    s.countList = "7,8";
    s.saveScreen = c.saveScreen;
    OutputPlan plan;
    plan.fileName = c.toFile ? file.c_str() : nullptr;
    plan.standardOutput = out.fds[1];
    plan.standardOutputIsTerminal = c.terminal;
    std::vector<std::string> failures;
    EXPECT_TRUE(deliverOutput(s, "a\n\nb\n", plan, &failures));
    EXPECT_TRUE(failures.empty());
    std::string got = c.toFile ? slurp(file) : out.take();
    EXPECT_EQ(got, c.want) << "file " << c.toFile << " terminal " << c.terminal;
  }
}

TEST(DeliverOutput, NothingToWriteTouchesNothing) {
  const TempDir dir("scrmeter-test");
  const fs::path file = dir.path() / "out";
  CapturedOutput out;
  MeterState s;
  OutputPlan plan;
  plan.fileName = file.c_str();
  plan.standardOutput = out.fds[1];
  // The setting under which a line end could be added: empty output must not turn into a lone
  // "\n".
  plan.standardOutputIsTerminal = true;
  std::vector<std::string> failures;
  EXPECT_TRUE(deliverOutput(s, "", plan, &failures));
  EXPECT_TRUE(failures.empty());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(out.take(), "");
}

// The file as a script reads it back, over the screen `seq 101 130` leaves
// (row 0 begins with a digit) with "café" below it, its accent a combining
// mark. The list is a line of its own when the copy follows, wherever the
// output goes; alone, it ends as it always has.
TEST(OutputFormat, TheListAndTheCopyStayApart) {
  console::Screen shown = earlierScreen();
  const std::u32string rows[] = {U"107", U"cafe", U"-12,3"};
  for (int r = 0; r < console::kRows - 1; ++r)
    for (int c = 0; c < console::kCols; ++c) {
      const std::u32string& text = r < 3 ? rows[r] : U"";
      shown.cells[r][c] = console::Cell{c < static_cast<int>(text.size()) ? text[c] : U' ', 0x07};
    }
  shown.cells[1][3].marks = {0x0301};
  const std::string copy = "107\ncafe\u0301\n-12,3\n" + std::string(21, '\n');

  enum Where { file, pipe, terminal };
  const std::vector<std::uint16_t> oneCount = {key::Down,  keyOf('c'), key::Right,
                                               key::Right, key::Right, keyOf('w')};
  std::vector<std::uint16_t> twoCounts = oneCount;
  twoCounts.insert(twoCounts.end(), 5, key::Left);
  twoCounts.push_back(keyOf('W'));
  const std::vector<std::uint16_t> none;
  struct {
    const char* what;
    const std::vector<std::uint16_t>& keys;
    bool copy;
    Where where;
    std::string want;
  } cases[] = {
      {"list alone, FILE", twoCounts, false, file, "3,-2"},
      {"list alone, pipe", twoCounts, false, pipe, "3,-2"},
      {"list alone, terminal", twoCounts, false, terminal, "3,-2\n"},
      {"copy alone, FILE", none, true, file, copy},
      {"copy alone, pipe", none, true, pipe, copy},
      {"one count and copy, FILE", oneCount, true, file, "3\n" + copy},
      {"list and copy, FILE", twoCounts, true, file, "3,-2\n" + copy},
      {"list and copy, pipe", twoCounts, true, pipe, "3,-2\n" + copy},
      {"list and copy, terminal", twoCounts, true, terminal, "3,-2\n" + copy},
  };
  const TempDir dir("scrmeter-test");
  for (const auto& c : cases) {
    auto meter = std::make_unique<Meter>();
    console::HeadlessBackend& hb = console::useHeadless(meter->con);
    console::adoptScreen(meter->con, shown);
    for (std::uint16_t k : c.keys) console::scriptKeys(hb, {k});
    if (c.copy) console::scriptKeys(hb, {keyOf('*')});
    console::scriptKeys(hb, {key::Esc});
    const MeterRun run = runMeter(*meter);

    const fs::path out = dir.path() / "out";
    CapturedOutput standardOutput;
    OutputPlan plan;
    plan.fileName = c.where == file ? out.c_str() : nullptr;
    plan.standardOutput = standardOutput.fds[1];
    plan.standardOutputIsTerminal = c.where == terminal;
    std::vector<std::string> failures;
    EXPECT_TRUE(deliverOutput(meter->state, run.screenText, plan, &failures)) << c.what;
    EXPECT_TRUE(failures.empty()) << c.what;
    const std::string got = c.where == file ? slurp(out) : standardOutput.take();
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
}  // namespace scrmeter::testing
